#!/usr/bin/env node
// Takes the README's screenshots: opens the page through vorlane-serve in headless Chromium at
// 1280 x 720, loads each demo scene, lets it run for a while and saves docs/<scene>.png; "studio"
// is studio mode over scene_BASE1 with a ring added from the Add menu and a marker selected
// (docs/studio.png); the example scenes of the bundle "examples" are read into the page first.
//
//   node scripts/screenshots.mjs [scene|studio …]     (all of them when none is named)
//
// Needs a build (./run or ./test make one). Settling times are wall-clock seconds after the scene
// has loaded: long enough for the balls to bounce, the ropes to hang and the car to drive.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { root, waitFor, sleep } from '../tests/e2e/lib.mjs';
import { withDemoPage } from './demo_page.mjs';

const SCENES = {
  scene_START: 0.5,
  scene_BASE1: 2,
  scene_BASE2: 2,
  scene_CLOSEDAREA: 2,
  scene_ROPE: 4,
  scene_HILLCLIMB: 3,
};
// The bundle "examples" (the studio's Open list offers them), with their settling times.
const EXAMPLES = {
  example_terrain_tools: 1,
};

// Pictures of studio mode: the scene it opens over, and what a person does before the picture.
const STUDIO = {
  studio: {
    scene: 'scene_BASE1',
    async stage(page) {
      await page.keyboard.press('F2');
      await page.click('.studio-toolbar button[data-action="add"]');
      await page.click('.studio-dialog .studio-choice:has-text("Closed ring with fill")');
      await page.evaluate(() => window.cc.studio.select('Canvas/横向地表-1-平滑/gizmo_5'));
      await page.locator('.studio-toolbar .studio-title').click();
      await sleep(1500);
    },
  },
};

const wanted = process.argv.slice(2);
const names = wanted.length ? wanted : [...Object.keys(SCENES), ...Object.keys(EXAMPLES), ...Object.keys(STUDIO)];
const outDir = process.env.VORLANE_SHOTS_DIR ?? join(root, 'docs');
mkdirSync(outDir, { recursive: true });

await withDemoPage(async ({ page, sceneName }) => {
  await waitFor('the studio', () => page.evaluate(() => typeof window.cc?.studio?.open === 'function'));
  for (const name of names) {
    const staged = STUDIO[name];
    if (!(name in SCENES) && !(name in EXAMPLES) && !staged) throw new Error(`unknown scene ${name}`);
    const scene = staged ? staged.scene : name;
    await page.evaluate(() => window.cc.studio.close());
    if (name in EXAMPLES && !(await page.evaluate(() => window.cc.assetManager.loadBundle('examples'))))
      throw new Error('the page could not read the bundle "examples"');
    await page.evaluate((n) => window.cc.director.loadScene(n), scene);
    await waitFor(`scene ${scene}`, async () => (await sceneName()) === scene, { timeoutMs: 15000 });
    await sleep((SCENES[scene] ?? EXAMPLES[scene]) * 1000);
    if (staged) await staged.stage(page);
    const path = join(outDir, `${name}.png`);
    await page.screenshot({ path });
    console.log(path);
  }
});
