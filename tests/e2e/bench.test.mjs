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
//   long level      engine_long_level (2000 markers over ~100,000 px, a follower band, both
//                   colliders, balls): loadScene until it runs, and a marker dragged 300 frames
//   start-up        five page loads through a dev server, each after a load of a bare page
//                   (tests/e2e/pages/bare-webgl2.html, a WebGL 2 context cleared once: the
//                   floor): navigation start → the engine's first frame (the splash; mark
//                   vorlane:first-frame) with the steps between (cc.js's marks), the files and
//                   bytes fetched until then, → the first scene frame without the fixed splash
//                   time; small answers on one connection; the desktop app under Xvfb, five times,
//                   each after the bare view (vorlane-bare-view, the bare page in a bare window: the
//                   floor): process start → the splash's background on screen (vorlane-x11-watch
//                   looks every millisecond), with the steps between from vorlane-startup-trace
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { connect } from 'node:net';
import { spawn } from 'node:child_process';
import { openPage, waitFor, outputDir, startXvfb, desktopEnv, bin, openSuite, closeSuite,
  noEngine, loadTestBundle, startServer, sleep, sceneIs, enterScene, root } from './lib.mjs';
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

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const round1 = (v) => Math.round(v * 10) / 10;

/** Per step, the median over the runs of (end − start); each run maps step names to times. */
function medianSteps(runs, steps) {
  const out = {};
  for (const [name, from, to] of steps) {
    const spans = runs.map((r) => r[to] - r[from]).filter(Number.isFinite);
    if (spans.length) out[name] = round1(median(spans));
  }
  return out;
}

// Page start-up steps: [name, from mark, to mark] ("navigation" is the page's time origin, 0).
const PAGE_STEPS = [
  ['page, polyfills, module loader, start-up modules', 'navigation', 'cc-start'],
  ['engine glue, WebAssembly fetch, compile and instantiate', 'cc-start', 'engine-ready'],
  ['settings', 'engine-ready', 'settings'],
  ['graphics set-up (WebGL context)', 'settings', 'graphics'],
  ['first frame (splash)', 'graphics', 'first-frame'],
  ['after it: bundle configs and catalogue', 'first-frame', 'configs'],
  ['after it: subsystems (bundles, physics)', 'configs', 'subsystems'],
];

const PAGE_RUNS = 5;

// The floor of the platform (tests/e2e/pages/bare-webgl2.html): a page that only makes a WebGL 2
// context, clears it and marks its first animation frame, served by the same server (the tests'
// bundle holds it) to the same browser.
const BARE_PAGE = 'bench/bare-webgl2.html';

/** Navigation start → the bare page's first frame, ms. */
async function barePageFirstFrame(server) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
  try {
    const page = await context.newPage();
    await page.goto(new URL(BARE_PAGE, server.url).href, { waitUntil: 'load', timeout: 15000 });
    await waitFor('the bare page\'s first frame', () => page.evaluate(() =>
      performance.getEntriesByName('bare:first-frame').length > 0), { timeoutMs: 15000, intervalMs: 10 });
    return await page.evaluate(() => performance.getEntriesByName('bare:first-frame')[0].startTime);
  } finally {
    await context.close();
  }
}

/**
 * 300 frames, each moving the surface's gizmo_15 a little up or down before the engine's frame;
 * answers the frame statistics of those 300 frames.
 */
function dragSurfaceMarker(page) {
  return page.evaluate(() => new Promise((done) => {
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
}

test('start-up: navigation start to the first engine frame, five page loads, with the steps', { timeout: 120000 }, async (t) => {
  assert.ok(engine, noEngine);
  // The tests' bundle only adds the bare page: the app's page fetches nothing of it.
  const plain = await startServer({ testBundle: true });
  const runs = [];
  const bare = [];
  try {
    for (let i = 0; i < PAGE_RUNS; ++i) {
      bare.push(await barePageFirstFrame(plain));
      const { page, errors, close } = await openPage(browser, plain);
      try {
        await waitFor('the first engine frame', () => page.evaluate(() =>
          performance.getEntriesByName('vorlane:first-frame').length > 0), { timeoutMs: 15000, intervalMs: 10 });
        const run = await page.evaluate(() => {
          const marks = { navigation: 0 };
          for (const m of performance.getEntriesByType('mark')) {
            if (m.name.startsWith('vorlane:')) marks[m.name.slice(8)] = m.startTime;
          }
          const early = performance.getEntriesByType('resource').filter((e) => e.startTime < marks['first-frame']);
          // A preloaded file the loader then asked for again would show twice.
          const names = early.map((e) => e.name);
          const twice = [...new Set(names.filter((n, k) => names.indexOf(n) !== k))];
          // The start-up modules come in one script: none of them is fetched on its own.
          const own = names.filter((n) => /\/(index|application|cocos-js\/cc(\/[a-z_]+)?)\.js$/.test(new URL(n).pathname));
          return { marks, files: early.length, fetchedTwice: twice, fetchedOnTheirOwn: own,
            transferBytes: early.reduce((sum, e) => sum + e.transferSize, 0),
            bodyBytes: early.reduce((sum, e) => sum + e.decodedBodySize, 0) };
        });
        await waitFor('scene_START', () => sceneIs(page, 'scene_START'), { timeoutMs: 10000, intervalMs: 10 });
        const times = await page.evaluate(() => window.cc.debug.startupTimes());
        run.firstSceneWithoutSplash = times.firstSceneFrame - times.splashTime;
        run.splashTime = times.splashTime;
        assert.deepEqual(errors, [], 'console errors');
        assert.deepEqual(run.fetchedTwice, [], 'files fetched twice before the first frame');
        assert.deepEqual(run.fetchedOnTheirOwn, [], 'start-up modules fetched on their own, not taken from start-up.bundle.js');
        runs.push(run);
      } finally {
        await close();
      }
    }
  } finally {
    await plain.stop();
  }
  const firstFrames = runs.map((r) => round1(r.marks['first-frame']));
  const bareFrames = bare.map(round1);
  const entry = {
    runs: PAGE_RUNS,
    navigationToFirstEngineFrameMs: { median: median(firstFrames), each: firstFrames },
    barePageFirstFrameMs: { median: median(bareFrames), each: bareFrames },
    againstBarePage: Math.round(median(firstFrames) / median(bareFrames) * 100) / 100,
    stepsMs: medianSteps(runs.map((r) => r.marks), PAGE_STEPS),
    wasmCompiledAfterCcStartMs: round1(median(runs.map((r) => r.marks['wasm-compiled'] - r.marks['cc-start']))),
    filesBeforeFirstFrame: median(runs.map((r) => r.files)),
    transferBytesBeforeFirstFrame: median(runs.map((r) => r.transferBytes)),
    bodyBytesBeforeFirstFrame: median(runs.map((r) => r.bodyBytes)),
    navigationToFirstSceneFrameWithoutSplashMs: round1(median(runs.map((r) => r.firstSceneWithoutSplash))),
    splashMs: runs[0].splashTime,
  };
  metrics.startup = entry;
  t.diagnostic(`navigation start → first engine frame, median of ${PAGE_RUNS}: ` +
    `${entry.navigationToFirstEngineFrameMs.median} ms (${firstFrames.join(', ')}; aim: < 300 ms)`);
  t.diagnostic(`  a bare page (WebGL 2 context, one clear), same server, loads alternating: ` +
    `${entry.barePageFirstFrameMs.median} ms (${bareFrames.join(', ')}); the page takes ${entry.againstBarePage}×`);
  for (const [name, ms] of Object.entries(entry.stepsMs)) t.diagnostic(`  ${name}: ${ms} ms`);
  t.diagnostic(`  fetched before the first frame: ${entry.filesBeforeFirstFrame} files, ` +
    `${entry.transferBytesBeforeFirstFrame} bytes over the wire (${entry.bodyBytesBeforeFirstFrame} decoded)`);
  t.diagnostic(`navigation start → first scene frame without the ${entry.splashMs} ms splash: ` +
    `${entry.navigationToFirstSceneFrameWithoutSplashMs} ms`);
});

// GET <path> `count` times, one after the other on one kept-alive connection; the time of each
// answer, ms. A reply whose head and body are held back for the client's delayed ACK takes ~40 ms.
function sequentialAnswers(port, path, count) {
  return new Promise((done, fail) => {
    const socket = connect(port, '127.0.0.1');
    const times = [];
    let buffer = Buffer.alloc(0);
    let sent = 0;
    const ask = () => {
      sent = performance.now();
      socket.write(`GET ${path} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n`);
    };
    socket.setTimeout(10000, () => { socket.destroy(); fail(new Error('small answers timed out')); });
    socket.on('error', fail);
    socket.on('connect', ask);
    socket.on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      const head = buffer.indexOf('\r\n\r\n');
      if (head < 0) return;
      const length = Number(/content-length: (\d+)/i.exec(buffer.subarray(0, head).toString('latin1'))[1]);
      if (buffer.length < head + 4 + length) return;
      times.push(performance.now() - sent);
      buffer = buffer.subarray(head + 4 + length);
      if (times.length === count) {
        socket.destroy();
        done(times);
      } else {
        ask();
      }
    });
  });
}

test('small answers on one connection are not held back', { timeout: 30000 }, async (t) => {
  const times = await sequentialAnswers(server.port, '/src/import-map.json', 50);
  const s = summary(times);
  metrics.smallAnswers = { path: '/src/import-map.json', requests: times.length, answerMs: s };
  t.diagnostic(`${times.length} answers of /src/import-map.json on one connection: median ${s.median} ms, ` +
    `p99 ${s.p99} ms, max ${s.max} ms (a stall for a delayed ACK would be ~40 ms)`);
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
    // The idle figure reads the last 60 frames: all of them this scene's, none of the menu's.
    await frames(page, 70);
    const info = await page.evaluate(() => {
      const surface = window.cc.find('Canvas/surface');
      const markers = surface.children.filter((c) => c.name.startsWith('gizmo_'));
      return { markers: markers.length, first: markers[0].position.x, last: markers[markers.length - 1].position.x };
    });
    assert.equal(info.markers, 30);
    const idle = summary(await page.evaluate(() => window.cc.debug.frameStats().slice(-60)));
    const drag = () => dragSurfaceMarker(page);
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
      `(idle frame median ${idle.median} ms; aim: < 1.2 ms median, 2.5 ms p99)`);
    t.diagnostic(`terrain drag without the surface's collider: median ${noCollider.median} ms, p99 ${noCollider.p99} ms`);

    assert.deepEqual(errors, [], 'console errors');
  } finally {
    await close();
  }
});

test('long level: 2000 markers over ~100,000 px, a follower band, both colliders, balls: load and drag', { timeout: 90000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, errors, close } = await openAtStart();
  try {
    // loadScene → the scene running: its files fetched (the first time) and handed over, the
    // document read, both strips and both colliders built. The second load has the files.
    const loadMs = [];
    for (let i = 0; i < 2; ++i) {
      const began = Date.now();
      await enterScene(page, 'engine_long_level', { timeoutMs: 20000, intervalMs: 5 });
      loadMs.push(Date.now() - began);
      await frames(page, 10);
      if (i === 0) await enterScene(page, 'scene_START');
    }
    const info = await page.evaluate(() => window.cc.find('Canvas/surface').children
      .filter((c) => c.name.startsWith('gizmo_')).length);
    assert.equal(info, 2000);
    await frames(page, 60);
    const idle = summary(await page.evaluate(() => window.cc.debug.frameStats().slice(-60)));
    const dragged = summary(await dragSurfaceMarker(page));
    metrics.longLevel = { controlPoints: info, loadMs: { first: loadMs[0], again: loadMs[1] },
      idleFrameCpuMs: idle, dragFrameCpuMs: dragged };
    t.diagnostic(`long level: loadScene → running ${loadMs[0]} ms (files fetched), ${loadMs[1]} ms (again); ` +
      `idle frame median ${idle.median} ms; drag frame median ${dragged.median} ms, p99 ${dragged.p99} ms`);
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
const TITLE = 'Kirrow2d(Vorlane2d)';

// The desktop's floor: a bare window with one web view showing the bare page through a URI scheme.
const BARE_VIEW = { args: [join(root, 'tests/e2e/pages/bare-webgl2.html')], title: 'vorlane-bare-view' };

/**
 * Starts `program` (the app, its start-up trace or the bare view) under a fresh Xvfb and waits for
 * the splash's colour on screen in the window titled `title`. Resolves to { startedAt, window,
 * onScreen } (wall-clock ms; the last two relative to the start) and the lines it printed.
 */
async function desktopStart(program, { args = [], title = TITLE } = {}) {
  const xvfb = await startXvfb();
  let app;
  try {
    const watch = spawn(bin('vorlane-x11-watch'), [title, '8', '8', ...SPLASH_RGB.map(String), '2', '20000'],
      { env: xvfb.env, stdio: ['ignore', 'pipe', 'inherit'] });
    let watched = '';
    watch.stdout.on('data', (chunk) => (watched += chunk));
    const seen = new Promise((done) => watch.once('exit', done));
    await sleep(50);  // the watcher is connected to the display before the app starts
    const startedAt = Date.now();
    app = spawn(bin(program), args, { env: desktopEnv(xvfb), stdio: ['ignore', 'pipe', 'ignore'] });
    let printed = '';
    app.stdout.on('data', (chunk) => (printed += chunk));
    assert.equal(await seen, 0, 'the splash never showed');
    await sleep(100);  // the trace's page line follows the first frame
    const at = (what) => Number(new RegExp(`^${what} ([\\d.]+)$`, 'm').exec(watched)?.[1]) - startedAt;
    return { startedAt, window: at('window'), onScreen: at('colour'), lines: printed.split('\n') };
  } finally {
    app?.kill('SIGKILL');
    await xvfb.stop();
  }
}

// Desktop start-up steps from the trace: [name, from, to]; "process" is the spawn, 0.
const DESKTOP_STEPS = [
  ['process start to main (loading the libraries)', 'process', 'main'],
  ['application context', 'main', 'context'],
  ['GTK start (display, GL, accessibility)', 'context', 'gtk'],
  ['main window', 'gtk', 'window'],
  ['web view', 'window', 'view'],
  ['page asked for, window shown', 'view', 'shown'],
  ['web process start until the page is asked for', 'shown', 'page-request'],
  ['page, polyfills, module loader, start-up modules', 'page-request', 'cc-start'],
  ['engine glue, WebAssembly fetch, compile and instantiate', 'cc-start', 'engine-ready'],
  ['settings and graphics set-up', 'engine-ready', 'graphics'],
  ['first frame (splash)', 'graphics', 'first-frame'],
  ['first frame to the screen (compositing, presenting)', 'first-frame', 'on-screen'],
];

/** The trace's steps as times since the process started, with the page's marks and scheme answers. */
function readTrace(run) {
  const steps = { process: 0, 'on-screen': run.onScreen };
  const answers = [];
  for (const line of run.lines) {
    const m = /^([\d.]+) (\w+) (.*)$/.exec(line);
    if (!m) continue;
    const at = Number(m[1]) - run.startedAt;
    if (m[2] === 'step') steps[m[3]] = at;
    if (m[2] === 'scheme') {
      const [ms, uri] = m[3].split(' ');
      answers.push({ at, ms: Number(ms), uri });
      steps['page-request'] ??= at;
    }
    if (m[2] === 'page') {
      const page = JSON.parse(m[3]);
      for (const [name, ms] of page.marks) steps[name.replace(/^vorlane:/, '')] = page.origin + ms - run.startedAt;
    }
  }
  return { steps, answers };
}

const DESKTOP_RUNS = 5;

test('desktop start-up: process start to the first engine frame on screen, with the steps, under Xvfb',
  { timeout: 180000 }, async (t) => {
    assert.ok(engine, noEngine);
    for (const program of ['vorlane', 'vorlane-startup-trace', 'vorlane-x11-watch', 'vorlane-bare-view']) {
      assert.ok(existsSync(bin(program)), `${program} was not built`);
    }
    // The app itself, each run after one of the bare view (the floor), then its trace, which
    // prints the steps between.
    const app = [];
    const bare = [];
    for (let i = 0; i < DESKTOP_RUNS; ++i) {
      bare.push(await desktopStart('vorlane-bare-view', BARE_VIEW));
      app.push(await desktopStart('vorlane'));
    }
    const traced = [];
    for (let i = 0; i < DESKTOP_RUNS; ++i) traced.push(readTrace(await desktopStart('vorlane-startup-trace')));
    const onScreen = app.map((r) => round1(r.onScreen));
    const bareOnScreen = bare.map((r) => round1(r.onScreen));
    // The scheme answers until the first frame: what the start waits for.
    const answers = traced.map((r) => r.answers.filter((a) => a.at <= r.steps['first-frame']));
    const entry = {
      runs: DESKTOP_RUNS,
      processStartToFirstEngineFrameOnScreenMs: { median: median(onScreen), each: onScreen },
      processStartToWindowMs: round1(median(app.map((r) => r.window))),
      bareViewOnScreenMs: { median: median(bareOnScreen), each: bareOnScreen },
      againstBareView: Math.round(median(onScreen) / median(bareOnScreen) * 100) / 100,
      traced: {
        processStartToFirstEngineFrameOnScreenMs: round1(median(traced.map((r) => r.steps['on-screen']))),
        stepsMs: medianSteps(traced.map((r) => r.steps), DESKTOP_STEPS),
        schemeAnswers: median(answers.map((a) => a.length)),
        schemeHandlerMs: round1(median(answers.map((a) => a.reduce((sum, x) => sum + x.ms, 0)))),
        slowestSchemeAnswer: answers[0].reduce((a, b) => (b.ms > a.ms ? b : a), { ms: 0, uri: '' }),
      },
    };
    metrics.desktopStartup = entry;
    t.diagnostic(`desktop: process start → first engine frame (splash) on screen, median of ${DESKTOP_RUNS}: ` +
      `${entry.processStartToFirstEngineFrameOnScreenMs.median} ms (${onScreen.join(', ')}; aim: < 450 ms); ` +
      `window mapped at ${entry.processStartToWindowMs} ms`);
    t.diagnostic(`  a bare window with one web view (the bare page through a URI scheme), runs alternating: ` +
      `${entry.bareViewOnScreenMs.median} ms (${bareOnScreen.join(', ')}); the app takes ${entry.againstBareView}×`);
    t.diagnostic(`traced (vorlane-startup-trace), median ${entry.traced.processStartToFirstEngineFrameOnScreenMs} ms:`);
    for (const [name, ms] of Object.entries(entry.traced.stepsMs)) t.diagnostic(`  ${name}: ${ms} ms`);
    t.diagnostic(`  ${entry.traced.schemeAnswers} scheme answers until the first frame, ${entry.traced.schemeHandlerMs} ms in the handler ` +
      `(slowest ${entry.traced.slowestSchemeAnswer.uri}: ${entry.traced.slowestSchemeAnswer.ms} ms)`);
  });

// A list of points through the page's facade: 200 points written to and read from a collider's
// stored outline (a field: no rebuild runs, so the time is the bridge's). performance.now() is
// coarse in a page that is not cross-origin isolated, so each sample times a batch of calls.
test('a 200-point list set and read through the bridge', { timeout: 60000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, errors, close } = await openAtStart();
  try {
    await enterScene(page, 'engine_drag');
    const r = await page.evaluate(() => {
      const collider = window.cc.find('Canvas/surface/physicContainerNode').getComponent('cc.PolygonCollider2D');
      const points = [];
      for (let i = 0; i < 200; ++i) points.push({ x: 30 * i, y: 40 * Math.sin(i / 7), z: 0 });
      const packed = new Float32Array(points.flatMap((p) => [p.x, p.y, p.z]));
      const BATCH = 200;
      const SAMPLES = 41;
      const perCall = (call) => {
        const samples = [];
        for (let s = 0; s < SAMPLES; ++s) {
          const t0 = performance.now();
          for (let i = 0; i < BATCH; ++i) call();
          samples.push(((performance.now() - t0) * 1000) / BATCH);
        }
        samples.sort((a, b) => a - b);
        return samples[SAMPLES >> 1];
      };
      const set = collider.set('_points', points);
      const back = collider.get('_points');
      return {
        set, back,
        setMedianUs: perCall(() => collider.set('_points', points)),
        setFloat32MedianUs: perCall(() => collider.set('_points', packed)),
        getMedianUs: perCall(() => collider.get('_points')),
      };
    });
    assert.equal(r.set, true, 'the collider took the list');
    assert.equal(r.back.length, 200);
    assert.deepEqual(r.back[199], { x: 30 * 199, y: Math.fround(40 * Math.sin(199 / 7)), z: 0 });
    const round2 = (v) => Math.round(v * 100) / 100;
    const entry = { points: 200, setMedianUs: round2(r.setMedianUs), getMedianUs: round2(r.getMedianUs),
      perPointUs: round2(Math.max(r.setMedianUs, r.getMedianUs) / 200), setFloat32MedianUs: round2(r.setFloat32MedianUs) };
    metrics.bridge = entry;
    t.diagnostic(`200 points through the bridge: set ${entry.setMedianUs} µs (from a Float32Array ` +
      `${entry.setFloat32MedianUs} µs), get ${entry.getMedianUs} µs; ${entry.perPointUs} µs per point ` +
      '(the dearer direction; aim: < 40 µs for 200 points)');
    assert.deepEqual(errors, [], 'console errors');
  } finally {
    await close();
  }
});
