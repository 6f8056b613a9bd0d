// The page in Debian's Chromium (headless, Playwright) through vorlane-serve. More scene flows can
// be added as tests that use the shared browser and server (see lib.mjs).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, screenshot, waitFor, openSuite, closeSuite, noEngine, loadTestBundle, releaseDir } from './lib.mjs';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

let server, browser, engine;

before(async () => ({ server, browser, engine } = await openSuite({ testBundle: true })));
after(() => closeSuite({ server, browser }));

test('the canvas drawing buffer starts at the window content size', { timeout: 30000 }, async () => {
  const { page, close } = await openPage(browser, server, { width: 1280, height: 720 });
  try {
    const size = await waitFor('index.js to size the canvas', () =>
      page.evaluate(() => {
        const canvas = document.getElementById('GameCanvas');
        return canvas.width === 300 && canvas.height === 150 ? null : { w: canvas.width, h: canvas.height };
      }));
    assert.deepEqual(size, { w: 1280, h: 720 });
    const style = await page.evaluate(() => ({
      background: getComputedStyle(document.body).backgroundColor,
      exactFit: document.getElementById('GameDiv').getAttribute('cc_exact_fit_screen'),
      tabIndex: document.getElementById('GameCanvas').tabIndex,
      title: document.title,
    }));
    assert.deepEqual(style, {
      background: 'rgb(51, 51, 51)', exactFit: 'true', tabIndex: 99, title: 'Cocos Creator | Orbelin_Vorlane2D',
    });
    await screenshot(page, 'page-start');
  } finally {
    await close();
  }
});

test('right click shows no context menu and dragging selects no text', { timeout: 30000 }, async () => {
  const { page, close } = await openPage(browser, server);
  try {
    await page.evaluate(() => {
      window.__contextMenu = [];
      // Capture at the window, read after every handler ran.
      window.addEventListener('contextmenu', (e) => setTimeout(() => window.__contextMenu.push(e.defaultPrevented)), true);
    });
    await page.mouse.click(640, 360, { button: 'right' });
    await page.mouse.click(100, 600, { button: 'right' });
    await waitFor('contextmenu events', () => page.evaluate(() => window.__contextMenu.length === 2));
    assert.deepEqual(await page.evaluate(() => window.__contextMenu), [true, true]);

    await page.mouse.move(100, 100);
    await page.mouse.down();
    await page.mouse.move(900, 500, { steps: 10 });
    await page.mouse.up();
    assert.equal(await page.evaluate(() => String(window.getSelection())), '');
  } finally {
    await close();
  }
});

test('the module start-up imports the engine through the import map', { timeout: 30000 }, async (t) => {
  const { page, errors, close } = await openPage(browser, server);
  try {
    await waitFor('the start-up module', () => page.evaluate(() =>
      typeof System !== 'undefined' && System.has(new URL('./application.js', location.href).href)));
    assert.ok(engine, noEngine);
    await waitFor('window.cc', () => page.evaluate(() => typeof window.cc === 'object'), { timeoutMs: 15000 });
    // Cross-origin isolated (the server's opener and embedder policies): the frame statistics'
    // clock then reads in microseconds.
    assert.equal(await page.evaluate(() => window.crossOriginIsolated), true, 'the page is cross-origin isolated');
    // The map written out in index.html and src/import-map.json send "cc" to the same address.
    const [inPage, inFile] = await page.evaluate(async () => {
      const written = JSON.parse(document.querySelector('script[type="systemjs-importmap"]').textContent);
      const file = new URL('src/import-map.json', location.href);
      const served = await (await fetch(file)).json();
      return [new URL(written.imports.cc, location.href).href, new URL(served.imports.cc, file).href];
    });
    assert.equal(inPage, inFile);
    assert.equal(new URL(inPage).pathname, '/cocos-js/cc.js');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('splash for 2000 ms, then the launch scene, with no console errors', { timeout: 60000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, errors, close } = await openPage(browser, server);
  try {
    const sceneName = () => page.evaluate(() => window.cc?.director?.getScene?.()?.name ?? null);
    const started = await waitFor('the engine', () => page.evaluate(() => (window.cc ? performance.now() : 0)),
      { timeoutMs: 15000 });
    await screenshot(page, 'page-splash');
    const name = await waitFor('the launch scene', async () => ((await sceneName()) === 'scene_START' ? 'scene_START' : null),
      { timeoutMs: 20000 });
    const entered = await page.evaluate(() => performance.now());
    assert.equal(name, 'scene_START');
    assert.ok(entered - started >= 1900, `launch scene after ${Math.round(entered - started)} ms of splash`);
    await screenshot(page, 'page-scene-start');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

/** Paths the page fetched (without the origin), each with its fetch's start on the page's clock. */
function fetchedFiles(page) {
  return page.evaluate(() => performance.getEntriesByType('resource')
    .map((e) => ({ path: new URL(e.name).pathname, start: e.startTime })));
}

const markTime = (page, step) => page.evaluate((s) => performance.getEntriesByName(`vorlane:${s}`)[0]?.startTime ?? null, step);

test('the start fetches what the launch scene needs; the other scenes follow in the background, each file once',
  { timeout: 60000 }, async () => {
    assert.ok(engine, noEngine);
    const config = JSON.parse(readFileSync(join(releaseDir, 'assets/main/config.json'), 'utf8'));
    const scenes = config.files.filter((f) => f.kind === 'scene').map((f) => `/assets/main/${f.path}`);
    const { page, errors, close } = await openPage(browser, server);
    try {
      // The first frame (the splash) waits for no bundle file; the engine reads the bundles right
      // after it (mark "subsystems").
      await waitFor('the bundles read', () => markTime(page, 'subsystems'), { timeoutMs: 15000, intervalMs: 20 });
      const firstFrame = await markTime(page, 'first-frame');
      const subsystems = await markTime(page, 'subsystems');
      assert.ok(firstFrame < subsystems, 'the first frame waited for the bundles');
      const fetched = await fetchedFiles(page);
      assert.ok(fetched.some((f) => f.path === '/cocos-js/vorlane-engine.wasm' && f.start < firstFrame),
        'the engine was fetched before the first frame');
      const early = fetched.filter((f) => f.start < subsystems).map((f) => f.path);
      // Bundle files until the bundles are read: the configs and the catalogue, perhaps already the
      // launch scene and the one image it draws (its buttons are labels on a 1 x 1 white frame).
      const bundleFiles = early.filter((p) => p.startsWith('/assets/'));
      const needed = ['/assets/internal/config.json', '/assets/main/config.json', '/assets/main/catalogue.json'];
      for (const p of needed) assert.ok(bundleFiles.includes(p), `${p} was not fetched before the bundles were read`);
      const images = bundleFiles.filter((p) => p.endsWith('.png'));
      assert.ok(images.length <= 1, `images fetched before the bundles were read: ${images}`);
      assert.deepEqual(bundleFiles.filter((p) => !needed.includes(p) && !images.includes(p) &&
        p !== '/assets/main/scenes/scene_START.json'), [], 'other bundle files fetched before the bundles were read');

      // Once the menu is up, every scene of the main bundle has come in the background, and no file
      // was fetched twice; the tests' bundle was never asked for.
      await waitFor('the launch scene', () => page.evaluate(() => window.cc?.director.getScene()?.name === 'scene_START'),
        { timeoutMs: 20000 });
      await waitFor('the other scenes', async () => {
        const paths = (await fetchedFiles(page)).map((f) => f.path);
        return scenes.every((s) => paths.includes(s));
      }, { timeoutMs: 10000 });
      const all = (await fetchedFiles(page)).map((f) => f.path).filter((p) => p !== '/favicon.ico');
      assert.deepEqual(all.filter((p, i) => all.indexOf(p) !== i), [], 'files fetched more than once');
      assert.deepEqual(all.filter((p) => p.startsWith('/assets/tests/')), [], 'the tests bundle was fetched');
      assert.deepEqual(errors, []);
    } finally {
      await close();
    }
  });

test('a scene whose files have not been fetched loads through cc.director.loadScene', { timeout: 60000 }, async () => {
  assert.ok(engine, noEngine);
  const { page, errors, close } = await openPage(browser, server);
  try {
    await loadTestBundle(page);
    const paths = async () => (await fetchedFiles(page)).map((f) => f.path);
    assert.ok(!(await paths()).includes('/assets/tests/scenes/engine_test.json'), 'fetched before it was asked for');
    // Known: true at once, the scene runs once its files are in, and onLaunched hears of it.
    const launched = page.evaluate(() => new Promise((done) => {
      const accepted = window.cc.director.loadScene('engine_test', (err, scene) => done({ accepted, err, name: scene?.name }));
    }));
    assert.deepEqual(await launched, { accepted: true, err: null, name: 'engine_test' });
    assert.equal(await page.evaluate(() => window.cc.find('Canvas/star')?.getComponent('cc.Sprite') !== null), true);
    assert.ok((await paths()).includes('/assets/tests/scenes/engine_test.json'));
    // Unknown: false, with the engine's message.
    assert.equal(await page.evaluate(() => window.cc.director.loadScene('no_such_scene')), false);
    assert.deepEqual(errors.filter((e) => !e.includes('no_such_scene')), []);
    assert.equal(errors.length, 1, 'one message for the unknown scene');
  } finally {
    await close();
  }
});

// The page makes the canvas's WebGL 2 context before the engine starts (index.html), and the
// engine takes that context as it is: one made with other attributes than the engine's is said.
test('the engine takes the context index.html made, and says so when its attributes are not the engine\'s',
  { timeout: 60000 }, async () => {
    assert.ok(engine, noEngine);
    for (const [what, edit, expectError] of [
      ['as served', (html) => html, false],
      ['with a depth buffer', (html) => html.replace('depth: false', 'depth: true'), true],
    ]) {
      const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
      try {
        await context.route(server.url, async (route) => {
          const response = await route.fetch();
          await route.fulfill({ response, body: edit(await response.text()) });
        });
        const page = await context.newPage();
        const errors = [];
        page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
        await page.goto(server.url, { waitUntil: 'load' });
        await waitFor('the first engine frame', () => markTime(page, 'first-frame'), { timeoutMs: 15000, intervalMs: 20 });
        const attributes = await page.evaluate(() => {
          const a = document.getElementById('GameCanvas').getContext('webgl2').getContextAttributes();
          return { alpha: a.alpha, depth: a.depth, stencil: a.stencil };
        });
        assert.deepEqual(attributes, { alpha: false, depth: expectError, stencil: false }, what);
        const said = errors.filter((e) => e.includes('was made with other attributes than the engine\'s'));
        assert.equal(said.length, expectError ? 1 : 0, `${what}: ${errors.join('; ')}`);
      } finally {
        await context.close();
      }
    }
  });
