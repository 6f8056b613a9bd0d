#!/usr/bin/env node
// Takes the pictures of the user's guide (docs/guide/): opens the page through vorlane-serve in
// headless Chromium at 1280 x 720, sets a demo strip up through the console API (window.cc) the
// way the guide describes, and saves a crop of the canvas as docs/guide/<name>.png.
//
//   node scripts/guide_pictures.mjs [picture …]     (all of them when none is named)
//
// Needs a build (./run or ./test make one). Every picture but the ring starts from scene_BASE1
// with one strip left ("横向地表-1-平滑"), the others and the balls switched off, and the frame
// "terrain-test1" (its "1234" and "ABCD" show the strip's direction and which way its texture runs).
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { root, sleep } from '../tests/e2e/lib.mjs';
import { withDemoPage } from './demo_page.mjs';

const STRIP = 'Canvas/横向地表-1-平滑';
// The strip's curve on the canvas, with a margin (canvas pixels, y down).
const STRIP_CROP = { x: 0, y: 10, width: 1040, height: 540 };

// Each picture: the scene, the settings of the strip (property → value, set in this order), the
// crop, and whether the physics debug view is on.
const PICTURES = {
  mode_vertical: {
    scene: 'scene_BASE1',
    set: { renderMode: 'VERTICAL_MODE', renderUVMode: 'UV_REPEAT_GRID', spFrame: 'terrain-ground', thickness: 160 },
    crop: { x: 0, y: 10, width: 1040, height: 710 },
  },
  mode_tangent: { scene: 'scene_BASE1', set: { renderMode: 'TANGENT_MODE', thickness: 64 } },
  mode_tangent_center: { scene: 'scene_BASE1', set: { renderMode: 'TANGENT_MODE_CENTER', thickness: 64 } },
  uv_grid: {
    scene: 'scene_BASE1',
    set: { renderMode: 'TANGENT_MODE_CENTER', renderUVMode: 'UV_REPEAT_GRID', thickness: 64, gizmoVisibleOnOff: false },
  },
  uv_length: {
    scene: 'scene_BASE1',
    set: { renderMode: 'TANGENT_MODE_CENTER', renderUVMode: 'UV_REPEAT_LENGTH', thickness: 64, gizmoVisibleOnOff: false },
  },
  caps: {
    scene: 'scene_BASE1',
    set: {
      renderMode: 'TANGENT_MODE_CENTER', thickness: 64, headTailFrame: 'headtailfix1', headTailFixedOnOff: true,
      gizmoVisibleOnOff: false,
    },
  },
  collider: {
    scene: 'scene_BASE1',
    set: { renderMode: 'TANGENT_MODE_CENTER', thickness: 64, physicsThickness: 40, offsetCollider: { x: 0, y: -20 } },
    physicsDebug: true,
  },
  // The example scene of the bundle "examples", its markers hidden so that the bands show whole.
  along_the_strip: {
    bundle: 'examples',
    scene: 'example_terrain_tools',
    hideMarkers: ['Canvas/island', 'Canvas/path'],
    hide: ['Canvas/tips'],
    crop: { x: 30, y: 60, width: 1220, height: 600 },
  },
  // The first ring of scene_CLOSEDAREA alone, moved to the middle of the screen.
  ring_fill: {
    scene: 'scene_CLOSEDAREA',
    only: 'Canvas/area1',
    moveTo: { x: 700, y: -150 },
    hide: ['Canvas/area1/gizmotagstar'],
    crop: { x: 340, y: 90, width: 480, height: 380 },
  },
};

// The overlay's "显示/隐藏物理组件" button (persistCanvas/onoffDebug), in canvas pixels.
const DEBUG_BUTTON = { x: 158, y: 605 };

// The pictures are kept at this fraction of the canvas's size, to keep the files small.
const SCALE = 0.6;

/** `png` drawn at `factor` of its size by the browser of `scaler` (a blank page), as PNG bytes. */
async function shrink(scaler, png, factor) {
  const dataUrl = await scaler.evaluate(async ({ base64, factor }) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + base64;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = Math.round(image.width * factor);
    canvas.height = Math.round(image.height * factor);
    const g = canvas.getContext('2d');
    g.imageSmoothingQuality = 'high';
    g.drawImage(image, 0, 0, canvas.width, canvas.height);
    return canvas.toDataURL('image/png');
  }, { base64: png.toString('base64'), factor });
  return Buffer.from(dataUrl.slice(dataUrl.indexOf(',') + 1), 'base64');
}

const wanted = process.argv.slice(2);
const names = wanted.length ? wanted : Object.keys(PICTURES);
const outDir = process.env.VORLANE_GUIDE_PICTURES_DIR ?? join(root, 'docs/guide');
mkdirSync(outDir, { recursive: true });

await withDemoPage(async ({ context, page }) => {
  const scaler = await context.newPage();
  const overlayButtons = (shown) => page.evaluate((on) => {
    for (const name of ['onoffDebug', 'backStart']) cc.find('persistCanvas/' + name).active = on;
  }, shown);
  for (const name of names) {
    const picture = PICTURES[name];
    if (!picture) throw new Error(`unknown picture ${name} (one of ${Object.keys(PICTURES).join(', ')})`);
    // Load again for each picture, so that none inherits the settings of the one before; as the
    // guide does, wait for loadScene's onLaunched, then for a few frames, by which the strips have
    // found their markers.
    if (picture.bundle && !(await page.evaluate((b) => window.cc.assetManager.loadBundle(b), picture.bundle)))
      throw new Error(`${name}: the bundle ${picture.bundle} did not load`);
    for (const scene of ['scene_START', picture.scene]) {
      const error = await page.evaluate((n) => new Promise((done) => {
        if (!window.cc.director.loadScene(n, (e) => done(e ? String(e) : null))) done(`no scene ${n}`);
      }), scene);
      if (error) throw new Error(`${name}: ${error}`);
    }
    await sleep(300);
    if (picture.set) {
      const refused = await page.evaluate(({ strip, settings }) => {
        const canvas = cc.find('Canvas');
        for (const child of canvas.children)
          if (child.path !== strip && child.name !== 'Camera') child.active = false;
        const terrain = cc.find(strip).getComponent('Vorlane');
        terrain.set('spFrame', 'terrain-test1');
        return Object.entries(settings).filter(([key, value]) => !terrain.set(key, value)).map(([key]) => key);
      }, { strip: STRIP, settings: picture.set });
      if (refused.length) throw new Error(`${name}: the strip refused ${refused.join(', ')}`);
    }
    if (picture.only) {
      await page.evaluate(({ only, moveTo, hide }) => {
        for (const child of cc.find('Canvas').children)
          if (child.path !== only && child.name !== 'Camera') child.active = false;
        cc.find(only).position = moveTo;
        for (const path of hide) cc.find(path).active = false;
      }, picture);
    }
    if (picture.hideMarkers) {
      await page.evaluate(({ strips, hide }) => {
        for (const path of strips) cc.find(path).getComponent('Vorlane').set('gizmoVisibleOnOff', false);
        for (const path of hide) cc.find(path).active = false;
      }, { strips: picture.hideMarkers, hide: picture.hide ?? [] });
    }
    if (picture.physicsDebug) {
      await page.mouse.click(DEBUG_BUTTON.x, DEBUG_BUTTON.y);
    }
    await sleep(1000);
    // The overlay's buttons stay out of the pictures (the overlay outlives the scene: shown again after).
    await overlayButtons(false);
    await sleep(100);
    const path = join(outDir, `${name}.png`);
    const shot = await page.screenshot({ clip: picture.crop ?? STRIP_CROP });
    writeFileSync(path, await shrink(scaler, shot, SCALE));
    await overlayButtons(true);
    if (picture.physicsDebug) await page.mouse.click(DEBUG_BUTTON.x, DEBUG_BUTTON.y);
    console.log(path);
  }
});
