// What the demo's page tests share: the menu's layout, opening the demo, waiting for scenes and
// frames, real mouse clicks and drags at a node's place on screen, screenshots compared in the
// page, ball tracks, terrain lines and frame-time figures.
//
// Node positions come from the page's inspection bridge (window.cc) in design pixels, y up. The
// screen shows what a camera sees: a design point (x, y) seen by a camera at (cx, cy) is the CSS
// pixel (640 + x - cx, 360 - (y - cy)) at scale 1; for a camera at the design centre that is
// (x, 720 - y).
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync, readFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { waitFor, outputDir } from './lib.mjs';

export const WIDTH = 1280;
export const HEIGHT = 720;
export const MENU = [
  { button: 'button1', caption: '基础地形1', scene: 'scene_BASE1' },
  { button: 'button2', caption: '基础地形2', scene: 'scene_BASE2' },
  { button: 'button3', caption: '登山赛车地形', scene: 'scene_HILLCLIMB' },
  { button: 'button4', caption: '物理绳索渲染', scene: 'scene_ROPE' },
  { button: 'button5', caption: '闭合区域地形', scene: 'scene_CLOSEDAREA' },
];
export const NOTICE_LINES = ['1:需要开启  功能裁剪 => 3D  => 3D基础功能', '2:需要开启  偏好设置 => 实验室  => 保持场景主循环运行'];
export const BACK = 'persistCanvas/backStart';
export const DEBUG_SWITCH = 'persistCanvas/onoffDebug';
export const DEBUG_NODE = 'Canvas/PHYSICS_2D_DEBUG_DRAW';
// The start-up registers two layers on purpose and says so once each ("PERSISIT" first, then the
// overlay's); nothing else may warn.
export const LAYER_ADDED = /^Layer added: (\S+) at index /;

/**
 * Opens the page at 1280 x 720 and waits for the menu; every console message is kept with its type.
 * `prepare(context)` runs before the page is opened (request routes that must see every request).
 */
export async function openDemo(browser, server, { prepare } = {}) {
  const context = await browser.newContext({ viewport: { width: WIDTH, height: HEIGHT }, deviceScaleFactor: 1 });
  if (prepare) await prepare(context);
  const page = await context.newPage();
  page.setDefaultTimeout(20000);
  const messages = [];
  page.on('console', (m) => messages.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => messages.push({ type: 'error', text: `uncaught: ${e.message}` }));
  await page.goto(server.url, { waitUntil: 'load', timeout: 20000 });
  await waitForScene(page, 'scene_START', 30000);
  return { page, messages, close: () => context.close() };
}

/** Console errors, and warnings that are neither expected nor Chromium's own GPU notes. */
export function assertQuietConsole(messages) {
  const errors = messages.filter((m) => m.type === 'error').map((m) => m.text);
  assert.deepEqual(errors, [], 'console errors');
  const warnings = messages.filter((m) => m.type === 'warning' && !m.text.startsWith('[.WebGL-'));
  const layers = warnings.map((m) => LAYER_ADDED.exec(m.text)?.[1]).filter(Boolean);
  assert.equal(layers.length, 2, `layer warnings ${layers}`);
  assert.equal(layers[0], 'PERSISIT');
  assert.notEqual(layers[1], 'PERSISIT');
  assert.deepEqual(warnings.filter((m) => !LAYER_ADDED.test(m.text)).map((m) => m.text), [], 'console warnings');
}

export const sceneName = (page) => page.evaluate(() => window.cc?.director.getScene()?.name ?? null);

export function waitForScene(page, name, timeoutMs = 15000) {
  return waitFor(`scene ${name}`, async () => (await sceneName(page)) === name, { timeoutMs, intervalMs: 50 });
}

/** Waits until `count` more frames have been drawn. */
export function frames(page, count = 2) {
  return page.evaluate((n) => new Promise((done) => {
    const step = () => (--n <= 0 ? done() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), count);
}

/** World position of the node at `path` (design pixels, y up), or null. */
export function worldOf(page, path) {
  return page.evaluate((p) => window.cc.find(p)?.worldPosition ?? null, path);
}

export const toCss = ({ x, y }) => ({ x, y: HEIGHT - y });

/**
 * CSS pixel of the node at `path` as the camera node at `camera` sees it; without `camera`, as a
 * camera at the design centre sees it (the menu, the overlay, the basic scenes).
 */
export async function screenOf(page, path, camera) {
  const at = await page.evaluate(({ path, camera }) => {
    const node = window.cc.find(path)?.worldPosition;
    const eye = camera ? window.cc.find(camera)?.worldPosition : { x: 640, y: 360 };
    return node && eye ? { x: node.x - eye.x, y: node.y - eye.y } : null;
  }, { path, camera }).catch(() => null);
  return at ? { x: WIDTH / 2 + at.x, y: HEIGHT / 2 - at.y } : null;
}

/** A real mouse click on the middle of the node at `path` (seen by `camera`, see screenOf). */
export async function clickNode(page, path, camera) {
  const at = await waitFor(`node ${path}`, () => screenOf(page, path, camera));
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await frames(page, 2);
  await page.mouse.up();
}

/**
 * Drags from the middle of the node at `path` (seen by `camera`) by (dx, dy) CSS pixels in
 * `steps` moves, one per frame.
 */
export async function dragNode(page, path, dx, dy, { steps = 10, camera } = {}) {
  const at = await waitFor(`node ${path}`, () => screenOf(page, path, camera));
  await dragAt(page, at, dx, dy, { steps });
}

/** Drags from the CSS pixel `at` by (dx, dy) CSS pixels in `steps` moves, one per frame. */
export async function dragAt(page, at, dx, dy, { steps = 10 } = {}) {
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await frames(page, 1);
  for (let i = 1; i <= steps; ++i) {
    await page.mouse.move(at.x + (dx * i) / steps, at.y + (dy * i) / steps);
    await frames(page, 1);
  }
  await page.mouse.up();
  await frames(page, 2);
}

/** Loads `scene` through the menu: back to the start scene if needed, then its button. */
export async function enterThroughMenu(page, scene) {
  if ((await sceneName(page)) !== 'scene_START') {
    await clickNode(page, BACK);
    await waitForScene(page, 'scene_START');
  }
  const entry = MENU.find((m) => m.scene === scene);
  await clickNode(page, `Canvas/${entry.button}`);
  await waitForScene(page, scene);
  await frames(page, 3);
}

/** Control points and sampled line of the terrain at `path`. */
export function terrainShape(page, path) {
  return page.evaluate((p) => {
    const terrain = window.cc.find(p)?.getComponent('Vorlane');
    return terrain ? { controlPoints: terrain.get('controlPoints'), vertexesSegment: terrain.get('vertexesSegment') } : null;
  }, path);
}

/** Keeps the decoded pixels of a screenshot in the page as `key` (the comparison runs there too). */
export async function capture(page, key) {
  const png = await page.screenshot();
  await page.evaluate(async ({ b64, key }) => {
    const blob = await (await fetch(`data:image/png;base64,${b64}`)).blob();
    const bitmap = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = canvas.getContext('2d', { willReadFrequently: true });
    ctx.drawImage(bitmap, 0, 0);
    window.__shots = window.__shots ?? {};
    window.__shots[key] = ctx.getImageData(0, 0, bitmap.width, bitmap.height).data;
  }, { b64: png.toString('base64'), key });
}

/** Pixels of two captures whose colour differs by more than `tolerance` in some channel. */
export function differing(page, a, b, tolerance = 24) {
  return page.evaluate(({ a, b, tolerance }) => {
    const x = window.__shots[a];
    const y = window.__shots[b];
    let count = 0;
    for (let i = 0; i < x.length; i += 4) {
      if (Math.abs(x[i] - y[i]) > tolerance || Math.abs(x[i + 1] - y[i + 1]) > tolerance ||
          Math.abs(x[i + 2] - y[i + 2]) > tolerance) ++count;
    }
    return count;
  }, { a, b, tolerance });
}

/** Records the y (design pixels) of the named direct children of "Canvas" for `ms`. */
export function trackBalls(page, names, ms) {
  return page.evaluate(({ names, ms }) => new Promise((done) => {
    const tracks = Object.fromEntries(names.map((n) => [n, []]));
    const end = performance.now() + ms;
    const step = () => {
      for (const n of names) {
        const p = window.cc.find(`Canvas/${n}`)?.worldPosition;
        if (p) tracks[n].push({ x: p.x, y: p.y });
      }
      if (performance.now() < end) requestAnimationFrame(step); else done(tracks);
    };
    requestAnimationFrame(step);
  }), { names, ms });
}

/**
 * Height (design pixels) of the highest of `lines` at `x` that is below `ceiling`: each line is a
 * terrain's sampled line in the terrain node's frame plus that node's world position. null where
 * no such line spans x.
 */
export function highestLineBelow(lines, x, ceiling) {
  let best = null;
  for (const { origin, points } of lines) {
    for (let i = 0; i + 1 < points.length; ++i) {
      const a = { x: points[i].x + origin.x, y: points[i].y + origin.y };
      const b = { x: points[i + 1].x + origin.x, y: points[i + 1].y + origin.y };
      if ((x - a.x) * (x - b.x) > 0 || a.x === b.x) continue;
      const y = a.y + ((b.y - a.y) * (x - a.x)) / (b.x - a.x);
      if (y < ceiling && (best === null || y > best)) best = y;
    }
  }
  return best;
}

export function terrainLines(page, paths) {
  return page.evaluate((paths) => paths.map((p) => {
    const n = window.cc.find(p);
    return { origin: n.worldPosition, points: n.getComponent('Vorlane').get('vertexesSegment') };
  }), paths);
}

export function percentile(sorted, q) {
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

export function saveMetrics(entry) {
  mkdirSync(outputDir, { recursive: true });
  const file = join(outputDir, 'metrics.json');
  let metrics = {};
  if (existsSync(file)) {
    try { metrics = JSON.parse(readFileSync(file, 'utf8')); } catch { metrics = {}; }
  }
  writeFileSync(file, `${JSON.stringify({ ...metrics, ...entry }, null, 2)}\n`);
}

