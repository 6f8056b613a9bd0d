// Engine start in Debian's Chromium through vorlane-serve: the splash, then the launch scene, the
// canvas size, a quiet console, and the inspection API on window.cc.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { screenshot, waitFor, openSuite, closeSuite, noEngine } from './lib.mjs';

const SPLASH_RGB = [4, 9, 10];
const SCENE_CLEAR_RGB = [48, 48, 48];
// Where the start menu leaves the camera's clear colour uncovered (canvas pixels, y down).
const CLEAR_SPOTS = [[1270, 60], [1270, 710], [640, 560]];
// Warnings that the project's components write on purpose (component messages always reach the
// console); anything else would be an engine warning, which debug mode ERROR must drop.
const COMPONENT_WARNINGS = [/^Layer added: /];

let server, browser, engine;

before(async () => ({ server, browser, engine } = await openSuite()));
after(() => closeSuite({ server, browser }));

/** Opens the page, keeping every console message with its type. */
async function open({ width = 1280, height = 720 } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  page.setDefaultTimeout(15000);
  const messages = [];
  page.on('console', (m) => messages.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => messages.push({ type: 'error', text: `uncaught: ${e.message}` }));
  await page.goto(server.url, { waitUntil: 'load', timeout: 15000 });
  return { page, messages, close: () => context.close() };
}

/** RGBA of screenshot pixels (the composited page, so it works whatever the canvas's buffer mode). */
async function pixels(page, points) {
  const png = await page.screenshot();
  return page.evaluate(async ({ b64, points }) => {
    const blob = await (await fetch(`data:image/png;base64,${b64}`)).blob();
    const bitmap = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = canvas.getContext('2d', { willReadFrequently: true });
    ctx.drawImage(bitmap, 0, 0);
    return points.map(([x, y]) => Array.from(ctx.getImageData(x, y, 1, 1).data));
  }, { b64: png.toString('base64'), points });
}

function near(rgba, rgb, tolerance = 3) {
  return rgb.every((v, i) => Math.abs(rgba[i] - v) <= tolerance);
}

const waitForScene = (page, name, timeoutMs = 6000) =>
  waitFor(`scene ${name}`, () => page.evaluate((n) => window.cc?.director.getScene()?.name === n, name),
    { timeoutMs, intervalMs: 50 });

test('splash first, then the launch scene, on a 1280 x 720 buffer with a quiet console', { timeout: 60000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await open();
  try {
    // The splash: cc is up, no scene yet.
    await waitFor('the splash', () => page.evaluate(() =>
      !!window.cc && window.cc.debug.startupTimes().splashStart > 0 && window.cc.director.getScene() === null),
    { timeoutMs: 10000, intervalMs: 20 });
    const splash = await pixels(page, [[10, 10], [1270, 710]]);
    assert.ok(splash.every((p) => near(p, SPLASH_RGB)), `splash background ${JSON.stringify(splash)}`);
    // Our logo is drawn in the middle: some pixel of its box differs from the background.
    const logoBox = [];
    for (let y = 270; y <= 450; y += 15) for (let x = 580; x <= 700; x += 15) logoBox.push([x, y]);
    const logo = await pixels(page, logoBox);
    assert.ok(logo.some((p) => !near(p, SPLASH_RGB, 10)), 'no logo pixels in the centre of the splash');
    await screenshot(page, 'engine-splash');

    await waitForScene(page, 'scene_START');
    const scene = await pixels(page, CLEAR_SPOTS);
    assert.ok(scene.every((p) => near(p, SCENE_CLEAR_RGB)), `scene clear colour ${JSON.stringify(scene)}`);
    await screenshot(page, 'engine-scene-start');

    const info = await page.evaluate(() => {
      const canvas = document.getElementById('GameCanvas');
      return { w: canvas.width, h: canvas.height, times: window.cc.debug.startupTimes() };
    });
    assert.deepEqual([info.w, info.h], [1280, 720]);
    const splashShown = info.times.firstSceneFrame - info.times.splashStart;
    assert.ok(splashShown >= 2000 && splashShown < 2300, `splash shown for ${splashShown} ms`);
    t.diagnostic(`navigation start → first engine frame (splash start): ${info.times.splashStart.toFixed(0)} ms`);
    t.diagnostic(`navigation start → first scene frame, without the ${info.times.splashTime} ms splash: ` +
      `${(info.times.firstSceneFrame - info.times.splashTime).toFixed(0)} ms`);

    const errors = messages.filter((m) => m.type === 'error');
    assert.deepEqual(errors, [], 'console errors');
    // Chromium's own GPU notes ("[.WebGL-…]") are not the engine's.
    const warnings = messages.filter((m) => m.type === 'warning' && !m.text.startsWith('[.WebGL-') &&
      !COMPONENT_WARNINGS.some((re) => re.test(m.text)));
    assert.deepEqual(warnings, [], 'console warnings');
  } finally {
    await close();
  }
});

test('window.cc inspects nodes and components, and dead handles answer null', { timeout: 60000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, close } = await open();
  try {
    await waitForScene(page, 'scene_START');
    const r = await page.evaluate(() => {
      const cc = window.cc;
      const canvas = cc.find('Canvas');
      const cameraNode = canvas.children.find((c) => c.getComponent('cc.Camera'));
      const camera = cameraNode.getComponent('cc.Camera');
      const out = {
        canvasName: canvas.name,
        canvasLayer: canvas.layer,
        cameraPath: cameraNode.path,
        samePath: cc.find(cameraNode.path).name === cameraNode.name,
        worldPosition: cameraNode.worldPosition,
        colour: camera.get('_color'),
        unknownProperty: camera.get('_noSuchThing'),
        label: cc.find('Canvas/button1/基础组件')?.path,
        missingNode: cc.find('Canvas/no such node/基础组件'),
        missingComponent: canvas.getComponent('NoSuchClass'),
        wrongType: camera.set('_color', 'red'),
      };
      out.setColour = camera.set('_color', { r: 200, g: 10, b: 20, a: 255 });
      out.colourAfter = camera.get('_color');
      window.__oldCanvas = canvas;
      window.__oldCamera = camera;
      return out;
    });
    assert.equal(r.canvasName, 'Canvas');
    assert.equal(r.canvasLayer, 1 << 25);
    assert.ok(r.samePath);
    assert.equal(typeof r.worldPosition.x, 'number');
    assert.deepEqual(r.colour, { r: 48, g: 48, b: 48, a: 255 });
    assert.equal(r.unknownProperty, undefined);
    assert.equal(r.label, 'Canvas/button1/基础组件');
    assert.equal(r.missingNode, null);
    assert.equal(r.missingComponent, null);
    assert.equal(r.wrongType, false);
    assert.equal(r.setColour, true);
    assert.deepEqual(r.colourAfter, { r: 200, g: 10, b: 20, a: 255 });
    await waitFor('the new clear colour', async () => near((await pixels(page, [CLEAR_SPOTS[1]]))[0], [200, 10, 20]),
      { timeoutMs: 3000 });

    // Reloading the scene destroys the old nodes: their handles answer null, nothing crashes.
    const dead = await page.evaluate(async () => {
      window.cc.director.loadScene('scene_START');
      await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
      return {
        name: window.__oldCanvas.name, children: window.__oldCanvas.children, valid: window.__oldCanvas.isValid,
        colour: window.__oldCamera.get('_color'), set: window.__oldCamera.set('_color', { r: 1, g: 2, b: 3 }),
        fresh: window.cc.find('Canvas').name,
      };
    });
    assert.deepEqual(dead, { name: null, children: null, valid: false, colour: null, set: false, fresh: 'Canvas' });

    const stats = await page.evaluate(() => window.cc.debug.frameStats());
    assert.ok(stats.length > 10 && stats.every((ms) => ms >= 0 && ms < 1000), `frame stats ${stats.slice(0, 5)}`);
    const sorted = [...stats].sort((a, b) => a - b);
    t.diagnostic(`CPU time per frame: median ${sorted[sorted.length >> 1].toFixed(3)} ms over ${stats.length} frames`);
  } finally {
    await close();
  }
});

test('the drawing buffer follows the window', { timeout: 60000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, close } = await open();
  try {
    await waitForScene(page, 'scene_START');
    await page.setViewportSize({ width: 1440, height: 720 });
    const size = await waitFor('the canvas to follow', () => page.evaluate(() => {
      const c = document.getElementById('GameCanvas');
      return c.width === 1440 ? { w: c.width, h: c.height } : null;
    }), { timeoutMs: 3000 });
    assert.deepEqual(size, { w: 1440, h: 720 });
    const corner = await pixels(page, [[1430, 10]]);
    assert.ok(near(corner[0], SCENE_CLEAR_RGB), `right edge after resize ${JSON.stringify(corner[0])}`);
  } finally {
    await close();
  }
});
