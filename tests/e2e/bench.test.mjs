// Page benchmarks in Chromium through vorlane-serve. Every figure is printed and written to
// tests/e2e/output/metrics-engine.json; the aims (median CPU frame under 2 ms, terrain drag frame
// under 1 ms) are reported, not asserted. Asserted is only what must hold whatever the machine:
// frames ran, the console stayed clean, scene switches do not leak.
//
//   CPU per frame   engine_bench (60 nodes, 12 meshes, 40 dynamic balls on a polygon ground):
//                   update + physics + draw submission (cc.debug.frameStats()), 600 frames
//   scene switches  ten rounds engine_bench → scene_START: wasm heap, allocated bytes, live
//                   textures and meshes of the render device (cc.debug.memoryStats())
//   terrain drag    engine_drag (30 control points over ~6000 px, smoothness 16, collider, a
//                   follower fill): a marker moved every frame for 300 frames
//   start-up        navigation start → first engine frame, and → first scene frame without the
//                   fixed splash time (cc.debug.startupTimes()); desktop app under Xvfb: process
//                   start → the splash's background on screen (sampled, so an upper bound)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { openPage, waitFor, outputDir, startXvfb, startDesktop, windowsTitled, x11, bin, execFileP, openSuite, closeSuite,
  noEngine, loadTestBundle } from './lib.mjs';
import { existsSync } from 'node:fs';

let server, browser, engine;
const metrics = {};

before(async () => ({ server, browser, engine } = await openSuite({ testBundle: true })));
after(async () => {
  await closeSuite({ server, browser });
  if (Object.keys(metrics).length) {
    mkdirSync(outputDir, { recursive: true });
    writeFileSync(join(outputDir, 'metrics-engine.json'), `${JSON.stringify(metrics, null, 1)}\n`);
  }
});

const sceneIs = (page, name) => page.evaluate((n) => window.cc?.director.getScene()?.name === n, name);

async function enterScene(page, name) {
  assert.equal(await page.evaluate((n) => window.cc.director.loadScene(n), name), true, `loadScene('${name}')`);
  await waitFor(`scene ${name}`, () => sceneIs(page, name), { timeoutMs: 5000, intervalMs: 10 });
}

/** Waits `count` animation frames in the page. */
function frames(page, count) {
  return page.evaluate((n) => new Promise((done) => {
    let left = n;
    const tick = () => (--left > 0 ? requestAnimationFrame(tick) : done());
    requestAnimationFrame(tick);
  }), count);
}

function summary(samples) {
  const s = [...samples].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  const round = (v) => Math.round(v * 1000) / 1000;
  return { frames: s.length, median: round(at(0.5)), p99: round(at(0.99)), max: round(s[s.length - 1]),
    mean: round(s.reduce((a, b) => a + b, 0) / s.length) };
}

async function openAtStart() {
  const opened = await openPage(browser, server);
  await waitFor('scene_START', () => sceneIs(opened.page, 'scene_START'), { timeoutMs: 10000, intervalMs: 20 });
  await loadTestBundle(opened.page);
  return opened;
}

test('start-up: navigation start to the first engine frame and the first scene frame', { timeout: 60000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, errors, close } = await openAtStart();
  try {
    const times = await page.evaluate(() => window.cc.debug.startupTimes());
    const firstEngineFrame = times.splashStart;
    const firstSceneWithoutSplash = times.firstSceneFrame - times.splashTime;
    assert.ok(firstEngineFrame > 0 && times.firstSceneFrame > firstEngineFrame, JSON.stringify(times));
    metrics.startup = { navigationToFirstEngineFrameMs: Math.round(firstEngineFrame),
      navigationToFirstSceneFrameWithoutSplashMs: Math.round(firstSceneWithoutSplash), splashMs: times.splashTime };
    t.diagnostic(`navigation start → first engine frame: ${firstEngineFrame.toFixed(0)} ms`);
    t.diagnostic(`navigation start → first scene frame without the ${times.splashTime} ms splash: ` +
      `${firstSceneWithoutSplash.toFixed(0)} ms`);
    assert.deepEqual(errors, [], 'console errors');
  } finally {
    await close();
  }
});

test('CPU time per frame of engine_bench over 600 frames', { timeout: 90000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, errors, close } = await openAtStart();
  try {
    await enterScene(page, 'engine_bench');
    // The statistics keep the last 600 frames: after 660 they are all engine_bench's.
    await frames(page, 660);
    const stats = await page.evaluate(() => window.cc.debug.frameStats());
    assert.equal(stats.length, 600);
    assert.ok(stats.every((ms) => Number.isFinite(ms) && ms >= 0), 'frame times are numbers');
    // The balls really are simulated: some have moved from where the scene put them.
    const moved = await page.evaluate(() => window.cc.find('Canvas/ball0').position.y < 0);
    assert.ok(moved, 'ball0 has not fallen: no physics step ran');
    const s = summary(stats);
    metrics.benchFrameCpuMs = s;
    const inScene = await page.evaluate(() => window.cc.debug.memoryStats());
    metrics.benchScene = inScene;
    t.diagnostic(`engine_bench in use: ${JSON.stringify(inScene)}`);
    assert.ok(inScene.meshes >= 12, `${inScene.meshes} live meshes in engine_bench (12 MeshSprites)`);
    t.diagnostic(`engine_bench CPU per frame (update + physics + draw submission) over ${s.frames} frames: ` +
      `median ${s.median} ms, p99 ${s.p99} ms, max ${s.max} ms, mean ${s.mean} ms (aim: median < 2 ms)`);
    assert.deepEqual(errors, [], 'console errors');
  } finally {
    await close();
  }
});

test('ten switches between engine_bench and scene_START leave no growth in heap or GL objects', { timeout: 120000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, errors, close } = await openAtStart();
  try {
    const memory = () => page.evaluate(() => window.cc.debug.memoryStats());
    // One round first, so the caches (textures, label rasters, physics pools) are warm.
    await enterScene(page, 'engine_bench');
    await frames(page, 30);
    await enterScene(page, 'scene_START');
    await frames(page, 30);
    const before = await memory();
    const rounds = [];
    for (let i = 0; i < 10; ++i) {
      await enterScene(page, 'engine_bench');
      await frames(page, 15);
      await enterScene(page, 'scene_START');
      await frames(page, 15);
      rounds.push(await memory());
    }
    const last = rounds[rounds.length - 1];
    metrics.sceneSwitches = { rounds: 10, before, after: last,
      allocatedGrowthBytes: last.allocatedBytes - before.allocatedBytes };
    t.diagnostic(`before: ${JSON.stringify(before)}`);
    t.diagnostic(`after ten switches: ${JSON.stringify(last)}`);
    t.diagnostic(`allocated bytes per round: ${rounds.map((r) => r.allocatedBytes).join(', ')}`);
    assert.equal(last.textures, before.textures, 'live textures');
    assert.equal(last.meshes, before.meshes, 'live meshes');
    assert.equal(last.heapBytes, before.heapBytes, 'wasm heap size');
    // Allocator slack (fragmentation, the bridge's handle table) is allowed, a leak per round is not.
    assert.ok(last.allocatedBytes - before.allocatedBytes < 64 * 1024,
      `allocated bytes grew by ${last.allocatedBytes - before.allocatedBytes}`);
    assert.deepEqual(errors, [], 'console errors');
  } finally {
    await close();
  }
});

test('terrain drag: a marker of a 30-point hill surface with a follower moved every frame', { timeout: 90000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, errors, close } = await openAtStart();
  try {
    await enterScene(page, 'engine_drag');
    await frames(page, 10);
    const info = await page.evaluate(() => {
      const surface = window.cc.find('Canvas/surface');
      const markers = surface.children.filter((c) => c.name.startsWith('gizmo_'));
      return { markers: markers.length, first: markers[0].position.x, last: markers[markers.length - 1].position.x };
    });
    assert.equal(info.markers, 30);
    const idle = summary(await page.evaluate(() => window.cc.debug.frameStats().slice(-60)));
    // 300 frames, each moving gizmo_15 a little up or down before the engine's frame.
    const drag = () => page.evaluate(() => new Promise((done) => {
      const marker = window.cc.find('Canvas/surface/gizmo_15');
      const start = marker.position;
      let frame = 0;
      const tick = () => {
        if (frame === 300) return done(window.cc.debug.frameStats().slice(-300));
        marker.position = { x: start.x, y: start.y + 40 * Math.sin(frame / 10), z: 0 };
        ++frame;
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    }));
    const dragged = await drag();
    assert.equal(dragged.length, 300);
    const s = summary(dragged);
    // The same drag with the surface's collider off: how much of the frame the collider takes.
    assert.equal(await page.evaluate(() =>
      window.cc.find('Canvas/surface').getComponent('Vorlane').set('physcisOnOff', false)), true);
    const noCollider = summary(await drag());
    metrics.terrainDrag = { controlPoints: info.markers, spanPx: Math.round(info.last - info.first),
      frameCpuMs: s, withoutColliderFrameCpuMs: noCollider, idleFrameCpuMs: idle };
    t.diagnostic(`terrain drag (${info.markers} control points over ${Math.round(info.last - info.first)} px, ` +
      `follower, collider): median ${s.median} ms, p99 ${s.p99} ms, max ${s.max} ms per frame ` +
      `(idle frame median ${idle.median} ms; aim: < 1 ms)`);
    t.diagnostic(`terrain drag without the surface's collider: median ${noCollider.median} ms, p99 ${noCollider.p99} ms`);

    assert.deepEqual(errors, [], 'console errors');
  } finally {
    await close();
  }
});

for (const scene of ['scene_CLOSEDAREA', 'scene_ROPE', 'scene_HILLCLIMB']) {
  test(`CPU time per frame of ${scene} over 600 frames`, { timeout: 90000 }, async (t) => {
    assert.ok(engine, noEngine);
    const { page, errors, close } = await openAtStart();
    try {
      await enterScene(page, scene);
      await frames(page, 660);
      const idle = summary(await page.evaluate(() => window.cc.debug.frameStats()));
      assert.equal(idle.frames, 600);
      const entry = { frameCpuMs: idle };
      t.diagnostic(`${scene} CPU per frame over ${idle.frames} frames: median ${idle.median} ms, p99 ${idle.p99} ms, ` +
        `max ${idle.max} ms (aim: median < 2 ms${scene === 'scene_HILLCLIMB' ? ', p99 < 4 ms' : ''})`);
      if (scene === 'scene_HILLCLIMB') {
        // A marker of the first surface moved every frame while the car drives: the surface, the
        // fill that follows it and the surface's collider rebuild in each of the 600 frames.
        const dragged = await page.evaluate(() => new Promise((done) => {
          const marker = window.cc.find('Canvas/surface/gizmo_5');
          const start = marker.position;
          let frame = 0;
          const tick = () => {
            if (frame === 600) return done(window.cc.debug.frameStats());
            marker.position = { x: start.x, y: start.y + 40 * Math.sin(frame / 10), z: 0 };
            ++frame;
            requestAnimationFrame(tick);
          };
          requestAnimationFrame(tick);
        }));
        entry.dragFrameCpuMs = summary(dragged);
        t.diagnostic(`${scene} with a surface marker dragged every frame: median ${entry.dragFrameCpuMs.median} ms, ` +
          `p99 ${entry.dragFrameCpuMs.p99} ms (aim: median < 4 ms)`);
      }
      metrics[scene] = entry;
      assert.deepEqual(errors, [], 'console errors');
    } finally {
      await close();
    }
  });
}

// The splash background of the settings (0.0157, 0.0353, 0.0392) as 8-bit colour.
const SPLASH_RGB = [4, 9, 10];

/** The colour of one screen pixel of the Xvfb display, [r, g, b] (null when the grab fails). */
async function screenPixel(xvfb, x, y) {
  try {
    const { stdout } = await execFileP('import', ['-window', 'root', '-crop', `1x1+${x}+${y}`, '-depth', '8', 'txt:-'],
      { env: xvfb.env, timeout: 5000 });
    const m = stdout.match(/\((\d+),(\d+),(\d+)/);
    return m ? [Number(m[1]), Number(m[2]), Number(m[3])] : null;
  } catch {
    return null;
  }
}

test('desktop start-up: process start to the first engine frame on screen, under Xvfb', { timeout: 60000 }, async (t) => {
  assert.ok(engine, noEngine);
  assert.ok(existsSync(bin('vorlane')), 'no desktop app built');
  const xvfb = await startXvfb();
  let app;
  try {
    const started = performance.now();
    app = startDesktop(xvfb);
    const [id] = await waitFor('the main window', async () => {
      const found = await windowsTitled(xvfb, 'Kirrow2d(Vorlane2d)');
      return found.length ? found : null;
    }, { timeoutMs: 20000, intervalMs: 10 });
    const windowFound = performance.now() - started;
    const geometry = (await x11(xvfb, 'xdotool', ['getwindowgeometry', '--shell', id])).split('\n')
      .reduce((o, line) => { const [k, v] = line.split('='); o[k] = Number(v); return o; }, {});
    // The engine's first frame is the splash: its background colour replaces the page's #333.
    let polls = 0;
    const grabs = [];
    const shown = await waitFor('the splash on screen', async () => {
      const before = performance.now();
      const rgb = await screenPixel(xvfb, geometry.X + 8, geometry.Y + 8);
      grabs.push(performance.now() - before);
      ++polls;
      return rgb && rgb.every((v, i) => Math.abs(v - SPLASH_RGB[i]) <= 2) ? performance.now() : null;
    }, { timeoutMs: 20000, intervalMs: 1 });
    const firstFrame = shown - started;
    const grab = grabs.reduce((a, b) => a + b, 0) / grabs.length;
    metrics.desktopStartup = { processStartToWindowMs: Math.round(windowFound),
      processStartToFirstEngineFrameOnScreenMs: Math.round(firstFrame), samplingIntervalMs: Math.round(grab), polls };
    t.diagnostic(`desktop: process start → window ${windowFound.toFixed(0)} ms, → first engine frame (splash) on ` +
      `screen ≤ ${firstFrame.toFixed(0)} ms (screen sampled every ~${grab.toFixed(0)} ms, ${polls} samples)`);
  } finally {
    await app?.stop();
    await xvfb.stop();
  }
});
