// Hostile input in the page, as a user at the console or a broken scene file would hand it over:
// a huge step count written to the stored field plus a marker move, a marker at 1e25, 10,000
// control points on one strip with its collider on, a scene document with non-string names and
// out-of-range values, and one nested 5000 levels deep. After each, the engine still steps frames,
// a later scene switch works, and nothing is thrown into the page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openSuite, closeSuite, noEngine, loadTestBundle } from './lib.mjs';
import { openDemo, frames, sceneName, waitForScene } from './demo_lib.mjs';

let server, browser, engine;

before(async () => ({ server, browser, engine } = await openSuite({ testBundle: true })));
after(() => closeSuite({ server, browser }));

const SURFACE = 'Canvas/横向地表-1-平滑';

/** Fails unless the engine runs new frames: its per-frame CPU record moves on. */
async function assertStepping(page, what) {
  const before = await page.evaluate(() => JSON.stringify(window.cc.debug.frameStats().slice(-20)));
  await frames(page, 10);
  const after = await page.evaluate(() => JSON.stringify(window.cc.debug.frameStats().slice(-20)));
  assert.notEqual(after, before, `the engine stopped stepping after ${what}`);
}

/** Switches to `name` through the bridge and waits for it to run. */
async function switchTo(page, name) {
  if (name.startsWith('engine_')) await loadTestBundle(page);
  assert.equal(await page.evaluate((n) => window.cc.director.loadScene(n), name), true, `loadScene(${name})`);
  await waitForScene(page, name);
  await assertStepping(page, `switching to ${name}`);
}

const surface = (page) => page.evaluate((p) => window.cc.find(p).getComponent('Vorlane'), SURFACE);

test('hostile values through the bridge leave the engine stepping and the strips usable', async (t) => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openDemo(browser, server);
  t.after(close);
  await switchTo(page, 'scene_BASE1');

  // A step count of 2e9 written to the field is clamped like the setter's; a marker move rebuilds.
  assert.equal(await page.evaluate((p) => window.cc.find(p).getComponent('Vorlane').set('_smoothness', 2e9), SURFACE), true);
  assert.equal(await page.evaluate((p) => window.cc.find(p).getComponent('Vorlane').get('_smoothness'), SURFACE), 32);
  const marker = `${SURFACE}/gizmo_2`;
  const start = await page.evaluate((m) => window.cc.find(m).position, marker);
  await page.evaluate(({ m, s }) => { window.cc.find(m).position = { x: s.x + 30, y: s.y + 20, z: 0 }; }, { m: marker, s: start });
  await assertStepping(page, '_smoothness 2e9 and a marker move');
  const segment = await page.evaluate((p) => window.cc.find(p).getComponent('Vorlane').get('vertexesSegment').length, SURFACE);
  assert.ok(segment > 10 && segment < 2000, `segment points after the move: ${segment}`);

  // A marker at 1e25: the strip keeps its last shape and says why.
  const shape = await page.evaluate((p) => JSON.stringify(window.cc.find(p).getComponent('Vorlane').get('vertexesSegment')), SURFACE);
  await page.evaluate((m) => { window.cc.find(m).position = { x: 1e25, y: 0, z: 0 }; }, marker);
  await assertStepping(page, 'a marker at 1e25');
  assert.equal(await page.evaluate((p) => JSON.stringify(window.cc.find(p).getComponent('Vorlane').get('vertexesSegment')), SURFACE), shape);
  assert.ok(messages.some((m) => m.text.includes('beyond ±1e6 px')), 'the far marker is reported');
  await page.evaluate(({ m, s }) => { window.cc.find(m).position = s; }, { m: marker, s: start });

  // 10,000 control points on one strip, its collider on, looping over itself every 20 points
  // (a self-crossing outline): built in a bounded time, not frozen.
  const took = await page.evaluate((p) => {
    const points = [];
    for (let i = 0; i < 10000; ++i) points.push({ x: -3000 + 0.6 * i + 60 * Math.cos(i * 0.3), y: 60 * Math.sin(i * 0.3), z: 0 });
    const t0 = performance.now();
    window.cc.find(p).getComponent('Vorlane').set('controlPoints', points);
    return performance.now() - t0;
  }, SURFACE);
  await assertStepping(page, '10,000 control points');
  const slowest = await page.evaluate(() => Math.max(...window.cc.debug.frameStats().slice(-10)));
  assert.ok(took < 10000, `10,000 control points took ${took.toFixed(0)} ms`);
  console.log(`# 10,000 self-crossing control points, collider on: set ${took.toFixed(0)} ms, slowest next frame ${slowest.toFixed(1)} ms`);

  await switchTo(page, 'scene_BASE2');
  assert.deepEqual(messages.filter((m) => m.text.startsWith('uncaught')), []);
  assert.deepEqual(messages.filter((m) => /refused a call|stopped early/.test(m.text)).map((m) => m.text), [],
    'no exception was needed to survive these');
});

test('broken scene documents load what is valid and the next scene switch works', async (t) => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openDemo(browser, server);
  t.after(close);

  await switchTo(page, 'engine_hostile');
  const names = await page.evaluate(() => window.cc.find('Canvas').children.map((c) => c.name));
  assert.ok(names.includes('New Node') && names.includes('huge'), `built nodes: ${names}`);
  for (const expected of ["a node's name is not a string but 42", 'layer -1 is not a layer mask',
    'angle 1e+300 is not a finite number', '_renderMode refused 7', '_smoothness 2e+09 is above 32 steps',
    '_thickness refused 1e+25']) {
    assert.ok(messages.some((m) => m.text.includes(expected)), `message: ${expected}`);
  }
  const strip = await page.evaluate(() => window.cc.find('Canvas/strip').getComponent('Vorlane').get('vertexesSegment').length);
  assert.ok(strip > 3, 'the strip with refused values is built from its valid ones');

  await switchTo(page, 'engine_deep');
  assert.ok(messages.some((m) => m.text.includes('its children are dropped')), 'the depth limit is reported');
  await switchTo(page, 'scene_START');
  assert.equal(await sceneName(page), 'scene_START');
  assert.deepEqual(messages.filter((m) => m.text.startsWith('uncaught')), []);
});
