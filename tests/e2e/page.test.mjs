// The page in Debian's Chromium (headless, Playwright) through vorlane-serve. More scene flows can
// be added as tests that use the shared browser and server (see lib.mjs).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, screenshot, waitFor, openSuite, closeSuite, noEngine } from './lib.mjs';

let server, browser, engine;

before(async () => ({ server, browser, engine } = await openSuite()));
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
