#!/usr/bin/env node
// Takes the README's screenshots: opens the page through vorlane-serve in headless Chromium at
// 1280 x 720, loads each demo scene, lets it run for a while and saves docs/<scene>.png.
//
//   node scripts/screenshots.mjs [scene …]     (all six when none is named)
//
// Needs a build (./run or ./test make one). Settling times are wall-clock seconds after the scene
// has loaded: long enough for the balls to bounce, the ropes to hang and the car to drive.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { root, startServer, launchBrowser, waitFor, sleep } from '../tests/e2e/lib.mjs';

const SCENES = {
  scene_START: 0.5,
  scene_BASE1: 2,
  scene_BASE2: 2,
  scene_CLOSEDAREA: 2,
  scene_ROPE: 4,
  scene_HILLCLIMB: 3,
};

const wanted = process.argv.slice(2);
const names = wanted.length ? wanted : Object.keys(SCENES);
const outDir = process.env.VORLANE_SHOTS_DIR ?? join(root, 'docs');
mkdirSync(outDir, { recursive: true });

const server = await startServer();
const browser = await launchBrowser();
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warning') console.error(`[page ${m.type()}] ${m.text()}`);
  });
  page.on('pageerror', (e) => console.error(`[page uncaught] ${e.message}`));
  await page.goto(server.url, { waitUntil: 'load', timeout: 20000 });
  const sceneName = () => page.evaluate(() => window.cc?.director.getScene()?.name ?? null);
  await waitFor('the start scene', async () => (await sceneName()) === 'scene_START', { timeoutMs: 30000 });
  for (const name of names) {
    if (!(name in SCENES)) throw new Error(`unknown scene ${name}`);
    await page.evaluate((n) => window.cc.director.loadScene(n), name);
    await waitFor(`scene ${name}`, async () => (await sceneName()) === name, { timeoutMs: 15000 });
    await sleep(SCENES[name] * 1000);
    const path = join(outDir, `${name}.png`);
    await page.screenshot({ path });
    console.log(path);
  }
} finally {
  await browser.close();
  await server.stop();
}
