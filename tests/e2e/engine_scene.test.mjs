// The engine's own test scene in Chromium through vorlane-serve: one of each thing the 2D path
// draws (tinted sprite, sliced sprite, multi-line Chinese label, textured mesh, a second camera
// with its own mask and priority that clears nothing), compared by pixels against a committed
// reference image, and a corner widget that stays pinned when the window gets wider.
//
// VORLANE_UPDATE_REFERENCE=1 writes the current screenshot as the reference instead of comparing.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { openPage, waitFor, outputDir, root, openSuite, closeSuite, noEngine, loadTestBundle, sceneIs,
  enterScene } from './lib.mjs';

const REFERENCE = join(root, 'tests/e2e/reference/engine_test.png');
// swiftshader renders the same frame the same way; the slack covers text anti-aliasing.
const CHANNEL_TOLERANCE = 8;
const MIN_MATCHING = 0.995;
// The corner widget: a solid (255, 200, 0) box of 120 x 80, 16 from the top and 24 from the right.
const CORNER = { rgb: [255, 200, 0], w: 120, h: 80, top: 16, right: 24 };

let server, browser, engine;

before(async () => ({ server, browser, engine } = await openSuite({ testBundle: true })));
after(() => closeSuite({ server, browser }));

/** Loads `name` through the bridge and waits until it has drawn a few frames. */
async function enterTestScene(page, name) {
  await waitFor('scene_START', () => sceneIs(page, 'scene_START'), { timeoutMs: 10000, intervalMs: 50 });
  await loadTestBundle(page);
  await enterScene(page, name, { intervalMs: 20 });
  await page.evaluate(() => new Promise((done) => {
    let left = 10;
    const tick = () => (--left > 0 ? requestAnimationFrame(tick) : done());
    requestAnimationFrame(tick);
  }));
}

/**
 * Compares two PNGs (base64) in the page: the share of pixels whose every channel is within
 * `tolerance`, and the largest channel difference. Sizes must match.
 */
function comparePngs(page, actual, expected, tolerance) {
  return page.evaluate(async ({ actual, expected, tolerance }) => {
    async function rgba(b64) {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const ctx = canvas.getContext('2d', { willReadFrequently: true });
      ctx.drawImage(bitmap, 0, 0);
      return { w: bitmap.width, h: bitmap.height, data: ctx.getImageData(0, 0, bitmap.width, bitmap.height).data };
    }
    const a = await rgba(actual);
    const b = await rgba(expected);
    if (a.w !== b.w || a.h !== b.h) return { sizeA: [a.w, a.h], sizeB: [b.w, b.h] };
    let matching = 0;
    let worst = 0;
    for (let i = 0; i < a.data.length; i += 4) {
      let d = 0;
      for (let c = 0; c < 4; ++c) d = Math.max(d, Math.abs(a.data[i + c] - b.data[i + c]));
      if (d <= tolerance) ++matching;
      worst = Math.max(worst, d);
    }
    return { sizeA: [a.w, a.h], sizeB: [b.w, b.h], share: matching / (a.w * a.h), worst };
  }, { actual, expected, tolerance });
}

/** Bounding box (canvas pixels, y down) of the screenshot's pixels within 6 of `rgb`. */
function boxOf(page, png, rgb) {
  return page.evaluate(async ({ b64, rgb }) => {
    const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = canvas.getContext('2d', { willReadFrequently: true });
    ctx.drawImage(bitmap, 0, 0);
    const { data, width, height } = ctx.getImageData(0, 0, bitmap.width, bitmap.height);
    let x0 = Infinity, y0 = Infinity, x1 = -1, y1 = -1;
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const i = (y * width + x) * 4;
        if (rgb.every((v, c) => Math.abs(data[i + c] - v) <= 6)) {
          x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
        }
      }
    }
    return x1 < 0 ? null : { left: x0, top: y0, right: x1 + 1, bottom: y1 + 1 };
  }, { b64: png.toString('base64'), rgb });
}

test('engine_test matches its reference image, twice over', { timeout: 90000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, errors, close } = await openPage(browser, server);
  try {
    mkdirSync(outputDir, { recursive: true });
    for (const round of [1, 2]) {
      await enterTestScene(page, 'engine_test');
      const png = await page.screenshot();
      writeFileSync(join(outputDir, `engine_test-${round}.png`), png);
      if (process.env.VORLANE_UPDATE_REFERENCE === '1' && round === 1) {
        mkdirSync(join(root, 'tests/e2e/reference'), { recursive: true });
        writeFileSync(REFERENCE, png);
        t.diagnostic(`reference written: ${REFERENCE}`);
      }
      assert.ok(existsSync(REFERENCE), `no reference image ${REFERENCE} (VORLANE_UPDATE_REFERENCE=1 writes it)`);
      const r = await comparePngs(page, png.toString('base64'), readFileSync(REFERENCE).toString('base64'), CHANNEL_TOLERANCE);
      assert.deepEqual(r.sizeA, r.sizeB, 'screenshot and reference sizes');
      t.diagnostic(`round ${round}: ${(r.share * 100).toFixed(3)} % of pixels within ${CHANNEL_TOLERANCE} per channel, ` +
        `largest difference ${r.worst}`);
      assert.ok(r.share >= MIN_MATCHING,
        `round ${round}: only ${(r.share * 100).toFixed(3)} % of pixels match (need ${MIN_MATCHING * 100} %); ` +
        `see tests/e2e/output/engine_test-${round}.png`);
      // Back to the menu between the rounds: the second load starts from a fresh scene.
      if (round === 1) await page.evaluate(() => window.cc.director.loadScene('scene_START'));
    }
    // The tolerance is tight enough to see the second camera's box (2.3 % of the pixels) go.
    await page.evaluate(() => { window.cc.find('Canvas/objects').active = false; });
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const without = await comparePngs(page, (await page.screenshot()).toString('base64'),
      readFileSync(REFERENCE).toString('base64'), CHANNEL_TOLERANCE);
    assert.ok(without.share < MIN_MATCHING, `a missing box still matches: ${without.share}`);
    assert.deepEqual(errors, [], 'console errors');
  } finally {
    await close();
  }
});

test('the corner widget stays pinned to the top-right corner when the window widens', { timeout: 60000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, errors, close } = await openPage(browser, server);
  try {
    await enterTestScene(page, 'engine_test');
    for (const [width, height] of [[1280, 720], [1440, 720]]) {
      if (width !== 1280) {
        await page.setViewportSize({ width, height });
        await waitFor('the canvas to follow', () => page.evaluate((w) =>
          document.getElementById('GameCanvas').width === w, width), { timeoutMs: 3000 });
        await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      }
      // Through the bridge: design units, y up, fixed height 720 so one unit is one pixel here.
      const world = await page.evaluate(() => window.cc.find('Canvas/corner').worldPosition);
      assert.ok(Math.abs(world.x - (width - CORNER.right - CORNER.w / 2)) < 0.5, `${width}: widget x ${world.x}`);
      assert.ok(Math.abs(world.y - (height - CORNER.top - CORNER.h / 2)) < 0.5, `${width}: widget y ${world.y}`);
      // On screen: the solid box sits in the corner.
      const box = await boxOf(page, await page.screenshot(), CORNER.rgb);
      t.diagnostic(`${width} x ${height}: corner box ${JSON.stringify(box)}`);
      assert.deepEqual(box, { left: width - CORNER.right - CORNER.w, top: CORNER.top, right: width - CORNER.right,
        bottom: CORNER.top + CORNER.h });
    }
    assert.deepEqual(errors, [], 'console errors');
  } finally {
    await close();
  }
});
