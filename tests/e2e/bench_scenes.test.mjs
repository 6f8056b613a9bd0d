// Page benchmarks of the demo's scenes in Chromium through vorlane-serve, for the benchmark report
// (scripts/bench.sh): figures are written to tests/e2e/output/metrics-scenes.json, never asserted.
// Asserted is what must hold on any machine: the table's drag targets exist, frames ran, every
// timing is a number, both triangulations cut each ring into as many triangles, the console
// stayed clean.
//
//   frames per scene   CPU per frame (cc.debug.frameStats()) with nothing touched (idle), then
//                      with a terrain marker moved every frame (drag)
//   _refreshAll        every Vorlane of every demo scene, timed inside the engine
//                      (cc.debug.module.benchRefresh: ms per call, median of five rounds)
//   fills              each closed ring of scene_CLOSEDAREA and a large ring: MeshSprite's
//                      rebuild and its ear clipping (benchFill) against npm earcut 3 on the same
//                      coordinates in the same page
//
// ./test runs this file with a few frames and repeats, in one page (a smoke run of some seconds);
// scripts/bench.sh sets VORLANE_BENCH_FRAMES and VORLANE_BENCH_REPEATS for the real figures.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { openPage, waitFor, outputDir, openSuite, closeSuite, noEngine, root, sceneIs,
  enterScene as enterSceneWithin } from './lib.mjs';
import { timedFrames, summary } from './bench_lib.mjs';

const FRAMES = Math.min(600, Number(process.env.VORLANE_BENCH_FRAMES) || 10);
const REPEATS = Number(process.env.VORLANE_BENCH_REPEATS) || 3;

// Per demo scene, the marker dragged (a terrain strip's control point), or why there is none.
const DEMO = [
  { scene: 'scene_START', none: 'the menu has no terrain' },
  { scene: 'scene_BASE1', drag: 'Canvas/横向地表-1-平滑/gizmo_4' },
  { scene: 'scene_BASE2', drag: 'Canvas/地表/gizmo_4' },
  { scene: 'scene_CLOSEDAREA', drag: 'Canvas/area4/洞穴表面/gizmo_2' },
  { scene: 'scene_ROPE', none: 'the ropes\' markers are physics bodies on hinges, not dragged points' },
  { scene: 'scene_HILLCLIMB', drag: 'Canvas/surface/gizmo_5' },
];

// Rounds of `REPEATS` calls per strip's _refreshAll; the median round is reported.
const REFRESH_ROUNDS = 5;

// The large ring: a wobbly circle of this many points, radius ~300 px.
const LARGE_RING_POINTS = 2000;

let server, browser, engine, page, errors, closePage;
const metrics = { frames: FRAMES, repeats: REPEATS };

// One page for every test: the splash (2 s) is waited for once.
before(async () => {
  ({ server, browser, engine } = await openSuite());
  if (engine) ({ page, errors, close: closePage } = await openAtStart());
});
after(async () => {
  await closePage?.();
  await closeSuite({ server, browser });
  mkdirSync(outputDir, { recursive: true });
  writeFileSync(join(outputDir, 'metrics-scenes.json'), `${JSON.stringify(metrics, null, 1)}\n`);
});

const enterScene = (page, name) => enterSceneWithin(page, name, { timeoutMs: 10000 });

async function openAtStart() {
  const opened = await openPage(browser, server);
  await waitFor('scene_START', () => sceneIs(opened.page, 'scene_START'), { timeoutMs: 15000, intervalMs: 20 });
  return opened;
}

/** In the page: the paths of the running scene's nodes that hold a component of `type`, in tree order. */
function pathsWith(type) {
  const paths = [];
  const walk = (node) => {
    if (node.getComponent(type)) paths.push(node.path);
    for (const child of node.children) walk(child);
  };
  for (const child of window.cc.director.getScene().children) walk(child);
  return paths;
}

const isTime = (ms) => Number.isFinite(ms) && ms >= 0;

test('idle and drag frame per demo scene', { timeout: 300000 }, async (t) => {
  assert.ok(engine, noEngine);
  metrics.scenes = {};
  for (const { scene, drag, none } of DEMO) {
    await enterScene(page, scene);
    await timedFrames(page, Math.min(30, FRAMES));  // the scene's first frames (textures, colliders) are not idle
    const idle = await timedFrames(page, FRAMES);
    assert.equal(idle.length, FRAMES, `${scene}: idle frames`);
    assert.ok(idle.every(isTime), `${scene}: frame times are numbers`);
    const entry = { idleFrameCpuMs: summary(idle) };
    if (drag) {
      assert.ok(await page.evaluate((p) => window.cc.find(p) !== null, drag), `${scene}: no marker ${drag}`);
      const dragged = await timedFrames(page, FRAMES, drag);
      assert.equal(dragged.length, FRAMES, `${scene}: drag frames`);
      entry.drag = drag;
      entry.dragFrameCpuMs = summary(dragged);
    } else {
      entry.noDrag = none;
    }
    metrics.scenes[scene] = entry;
    t.diagnostic(`${scene}: idle median ${entry.idleFrameCpuMs.median} ms, p99 ${entry.idleFrameCpuMs.p99} ms; ` +
      (drag ? `drag median ${entry.dragFrameCpuMs.median} ms, p99 ${entry.dragFrameCpuMs.p99} ms` : `no drag (${none})`));
  }
  assert.deepEqual(errors, [], 'console errors');
});

test('_refreshAll of every demo strip, timed in the page', { timeout: 120000 }, async (t) => {
  assert.ok(engine, noEngine);
  metrics.refreshAll = [];
  for (const { scene } of DEMO) {
    await enterScene(page, scene);
    await timedFrames(page, Math.min(30, FRAMES));  // textures in, the engine's code warm
    const strips = await page.evaluate(pathsWith, 'Vorlane');
    const timed = await page.evaluate(([repeats, rounds, strips]) => {
      // The median of a few rounds: one round can meet a pause of the shared machine.
      const median = (v) => v.sort((a, b) => a - b)[Math.floor(v.length / 2)];
      const time = (path) => median(Array.from({ length: rounds }, () => window.cc.debug.module.benchRefresh(path, repeats)));
      return strips.map((path) => ({ path, ms: time(path) }));
    }, [REPEATS, REFRESH_ROUNDS, strips]);
    for (const { path, ms } of timed) {
      assert.ok(isTime(ms), `${scene} ${path}: benchRefresh answered ${ms}`);
      metrics.refreshAll.push({ scene, node: path, ms });
      t.diagnostic(`${scene} ${path}: ${ms.toFixed(4)} ms per _refreshAll`);
    }
  }
  assert.ok(metrics.refreshAll.length > 0, 'no Vorlane in any demo scene');
  assert.deepEqual(errors, [], 'console errors');
});

test('MeshSprite against earcut on the closed rings of scene_CLOSEDAREA and a large ring', { timeout: 120000 }, async (t) => {
  assert.ok(engine, noEngine);
  await page.addScriptTag({ path: join(root, 'webapp/node_modules/earcut/dist/earcut.min.js') });
  await enterScene(page, 'scene_CLOSEDAREA');
  const fills = await page.evaluate(pathsWith, 'MeshSprite');
  const rings = await page.evaluate(([repeats, largePoints, fills]) => {
    // earcut's JS on the ring's x, y, as MeshSprite hands them to its ear clipping.
    const earcut = window.earcut.default;
    const timeEarcut = (ring) => {
      const flat = ring.flatMap((p) => [p.x, p.y]);
      let triangles = earcut(flat).length / 3;  // once untimed: the JIT's first pass
      const start = performance.now();
      for (let i = 0; i < repeats; ++i) triangles = earcut(flat).length / 3;
      return { ms: (performance.now() - start) / repeats, triangles };
    };
    const measure = (name, path) => {
      const ring = window.cc.find(path).getComponent('MeshSprite').get('vertexes');
      window.cc.debug.module.benchFill(path, 1);  // once untimed, as for earcut
      return { ring: name, points: ring.length, meshSprite: window.cc.debug.module.benchFill(path, repeats),
        earcut: timeEarcut(ring) };
    };
    const out = fills.map((path) => measure(path, path));
    // The large ring goes into the first fill (its strip rebuilds it only when dragged).
    const large = Array.from({ length: largePoints }, (_, i) => {
      const a = (2 * Math.PI * i) / largePoints;
      const r = 300 + 40 * Math.sin(7 * a) + 15 * Math.sin(31 * a);
      return { x: r * Math.cos(a), y: r * Math.sin(a), z: 0 };
    });
    window.cc.find(fills[0]).getComponent('MeshSprite').set('vertexes', large);
    out.push(measure(`a ${largePoints}-point ring`, fills[0]));
    return out;
  }, [REPEATS, LARGE_RING_POINTS, fills]);
  assert.ok(rings.length >= 2, 'no closed ring in scene_CLOSEDAREA');
  for (const r of rings) {
    assert.ok(r.meshSprite, `${r.ring}: benchFill answered null`);
    assert.ok(isTime(r.meshSprite.refreshMs) && isTime(r.meshSprite.triangulateMs) && isTime(r.earcut.ms), `${r.ring}: times`);
    assert.ok(r.meshSprite.triangles > 0, `${r.ring}: MeshSprite's triangulation is empty`);
    // A simple ring of n distinct points has n − 2 triangles whoever clips it.
    assert.equal(r.meshSprite.triangles, r.earcut.triangles, `${r.ring}: triangles of MeshSprite and of earcut`);
    t.diagnostic(`${r.ring} (${r.points} points): MeshSprite rebuild ${r.meshSprite.refreshMs.toFixed(4)} ms, ` +
      `its ear clipping ${r.meshSprite.triangulateMs.toFixed(4)} ms (${r.meshSprite.triangles} triangles); ` +
      `earcut JS ${r.earcut.ms.toFixed(4)} ms (${r.earcut.triangles} triangles)`);
  }
  metrics.fills = rings;
  assert.deepEqual(errors, [], 'console errors');
});
