// Page benchmarks of the scale table (scripts/bench.sh): the tests' levels of 30, 300 and 3000
// markers (engine_scale_<n>: the long level's generator at those lengths, a hilly surface with a
// ground band following it, both colliders on, balls), the 2000-marker long level and, for the
// comparisons, engine_drag (30 markers, a follower fill). Figures go to
// tests/e2e/output/metrics-scale.json and are never asserted; asserted is only what must hold on
// any machine: the levels load with their markers, every timing is a number, the console stays
// clean. Per level, in one page:
//
//   load      loadScene with the level's files in (after a small scene), which builds the scene at
//             once, plus the CPU time of its first two frames: in the first the strips start (built
//             with their meshes and collider outlines), and the physics world takes the colliders at
//             its first step, which the page's clock puts into the first or the second; the median
//             of three. The first load, which fetches the files, is kept too (wall time,
//             loadScene → running).
//   refresh   after one marker moved: the surface's gizmo_15 moved, then the update of the surface
//             and of its follower (cc.debug.module.benchMarkerMove, no physics step or drawing);
//             the median of seven rounds
//   idle      CPU per frame with nothing moved
//   drag      CPU per frame with gizmo_15 moved before every frame (update, physics, drawing)
//
// ./test runs this file with a few frames and repeats (a smoke run of some seconds);
// scripts/bench.sh sets VORLANE_BENCH_FRAMES and VORLANE_BENCH_REPEATS for the real figures.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { openPage, waitFor, outputDir, openSuite, closeSuite, noEngine, sceneIs, loadTestBundle,
  enterScene } from './lib.mjs';
import { timedFrames, summary } from './bench_lib.mjs';

const FRAMES = Math.min(300, Number(process.env.VORLANE_BENCH_FRAMES) || 10);
const REPEATS = Number(process.env.VORLANE_BENCH_REPEATS) || 3;
const MARKER = 'Canvas/surface/gizmo_15';

// In the order they are measured; `markers` is what the level must hold.
const LEVELS = [
  { scene: 'engine_drag', markers: 30 },
  { scene: 'engine_scale_30', markers: 30 },
  { scene: 'engine_scale_300', markers: 300 },
  { scene: 'engine_long_level', markers: 2000 },
  { scene: 'engine_scale_3000', markers: 3000 },
];
const LOADS = 3;
const REFRESH_ROUNDS = 7;
// A small scene loaded before each timed load, so that each leaves a small scene behind.
const BETWEEN = 'engine_test';

let server, browser, engine, page, errors, closePage;
const metrics = { frames: FRAMES, repeats: REPEATS, levels: {} };

before(async () => {
  ({ server, browser, engine } = await openSuite({ testBundle: true }));
  if (!engine) return;
  ({ page, errors, close: closePage } = await openPage(browser, server));
  await waitFor('scene_START', () => sceneIs(page, 'scene_START'), { timeoutMs: 15000, intervalMs: 20 });
  await loadTestBundle(page);
  await enterScene(page, BETWEEN);  // its files fetched once, before any timed load
});
after(async () => {
  await closePage?.();
  await closeSuite({ server, browser });
  mkdirSync(outputDir, { recursive: true });
  writeFileSync(join(outputDir, 'metrics-scale.json'), `${JSON.stringify(metrics, null, 1)}\n`);
});

const isTime = (ms) => Number.isFinite(ms) && ms >= 0;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const round3 = (v) => Math.round(v * 1000) / 1000;

/**
 * The level loaded with its files in: loadScene (synchronous then) and the CPU time of the two
 * frames after it, the scene's first; ms.
 */
function loadWithFilesIn(scene) {
  return page.evaluate(([name, between]) => new Promise((done, fail) => {
    window.cc.director.loadScene(between);
    const began = performance.now();
    if (!window.cc.director.loadScene(name)) fail(new Error(`loadScene('${name}') refused`));
    const loadMs = performance.now() - began;
    // The engine asked for its next frame before these callbacks were asked for: it runs first.
    requestAnimationFrame(() => {
      const first = window.cc.debug.frameStats().at(-1);
      requestAnimationFrame(() => done({ loadMs, firstFramesMs: first + window.cc.debug.frameStats().at(-1) }));
    });
  }), [scene, BETWEEN]);
}

for (const { scene, markers } of LEVELS) {
  test(`scale: ${scene} (${markers} markers): load, refresh after one marker moved, idle and drag frames`,
    { timeout: 300000 }, async (t) => {
      assert.ok(engine, noEngine);
      const began = Date.now();
      await enterScene(page, scene, { timeoutMs: 30000, intervalMs: 5 });
      const firstLoadMs = Date.now() - began;
      const count = await page.evaluate(() => window.cc.find('Canvas/surface').children
        .filter((c) => c.name.startsWith('gizmo_')).length);
      assert.equal(count, markers, `${scene}: markers`);

      const loads = [];
      for (let i = 0; i < LOADS; ++i) loads.push(await loadWithFilesIn(scene));
      assert.ok(loads.every((l) => isTime(l.loadMs) && isTime(l.firstFramesMs)), `${scene}: load times`);
      assert.ok(await sceneIs(page, scene), `${scene} is not running after its loads`);

      await timedFrames(page, Math.min(30, FRAMES));  // textures in, the first frames' work done
      // Per round, about as many marker moves as 30-marker refreshes in REPEATS: long levels are
      // not timed for minutes.
      const repeats = Math.max(1, Math.round((REPEATS * 30) / markers));
      const refreshMs = await page.evaluate(([path, repeats, rounds]) => {
        window.cc.debug.module.benchMarkerMove(path, 1);  // once untimed: the first pass
        return Array.from({ length: rounds }, () => window.cc.debug.module.benchMarkerMove(path, repeats));
      }, [MARKER, repeats, REFRESH_ROUNDS]);
      assert.ok(refreshMs.every(isTime), `${scene}: benchMarkerMove answered ${refreshMs}`);

      const idle = summary(await timedFrames(page, FRAMES));
      const drag = summary(await timedFrames(page, FRAMES, MARKER));
      assert.equal(drag.frames, FRAMES, `${scene}: drag frames`);

      const entry = {
        markers,
        loadMs: { median: round3(median(loads.map((l) => l.loadMs + l.firstFramesMs))),
          loadSceneMs: round3(median(loads.map((l) => l.loadMs))), firstFramesMs: round3(median(loads.map((l) => l.firstFramesMs))),
          loads: LOADS, firstWithFetchMs: firstLoadMs },
        refreshMs: { median: round3(median(refreshMs)), rounds: REFRESH_ROUNDS, repeats },
        idleFrameCpuMs: idle,
        dragFrameCpuMs: drag,
      };
      metrics.levels[scene] = entry;
      t.diagnostic(`${scene} (${markers} markers): load ${entry.loadMs.median} ms (loadScene ${entry.loadMs.loadSceneMs} ms ` +
        `+ first two frames ${entry.loadMs.firstFramesMs} ms; ${firstLoadMs} ms with the files fetched); refresh after one marker ` +
        `moved ${entry.refreshMs.median} ms; idle frame median ${idle.median} ms; drag frame median ${drag.median} ms, ` +
        `p99 ${drag.p99} ms`);
      assert.deepEqual(errors, [], 'console errors');
    });
}
