// Hostile input in the page, as a user at the console or a broken scene file would hand it over:
// a huge step count written to the stored field plus a marker move, a marker at 1e25, 10,000
// control points on one strip with its collider on, a scene document with non-string names and
// out-of-range values, and one nested 5000 levels deep; point lists in every form the facade
// takes, and lists that are none. After each, the engine still steps frames, a later scene switch
// works, and nothing is thrown into the page.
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

// Point lists cross the bridge packed (a Float32Array of x, y, z per point); the facade packs the
// forms callers hand over and refuses what is no list. Written to the surface collider's stored
// outline (a field: no rebuild runs, z is dropped) and, for a property's own rule on the list, to
// the strip's control points. A refused list keeps the previous one and says why.
// The longest point list the bridge takes (packed_points.h).
const BRIDGE_POINTS = 65536;
const POINT_LISTS = [
  // [what is handed over (a page expression), the outline read back | the message's end]
  ['[]', []],
  ['[{ x: 0.1, y: -2, z: 9 }, { x: 3, y: 4 }]', [[Math.fround(0.1), -2], [3, 4]]],
  ['[[1, 2], [3, 4, 5]]', [[1, 2], [3, 4]]],
  ["[{ x: '7', y: 2 }, ['8', 1]]", [[0, 2], [8, 1]]],  // members that are no numbers read as 0, entries as numbers
  ['Float32Array.of(5, 6, 0, 7, 8, 0)', [[5, 6], [7, 8]]],
  // A typed array whose own length getter throws: the facade copies it, the engine reads the copy.
  ["Object.defineProperty(Float32Array.of(1, 2, 0, 3, 4, 0), 'length', { get() { throw new Error('no'); } })", [[1, 2], [3, 4]]],
  ["'abc'", 'cannot take that value (not a list of points)'],
  ['[1, 2, 3]', 'cannot take that value (not a list of points)'],
  ['[[1]]', 'cannot take that value (not a list of points)'],
  ['[{ x: 1, y: 1 }, null]', 'cannot take that value (not a list of points)'],
  ["[[Symbol('s'), 1]]", 'cannot take that value (not a list of points)'],
  ['Object.create(Float32Array.prototype)', 'cannot take that value (not a list of points)'],
  ['new Float32Array(7)', 'cannot take that value (a Float32Array of 7 numbers, not x, y, z per point)'],
  // Beyond the bridge's limit, whatever the form; a length that lies or throws is no list either.
  [`new Float32Array(3 * ${BRIDGE_POINTS + 1})`, `cannot take that value (a list of more than ${BRIDGE_POINTS} points)`],
  ['new Array(1e9)', `cannot take that value (a list of more than ${BRIDGE_POINTS} points)`],
  [`Array.from({ length: ${BRIDGE_POINTS + 1} }, () => ({ x: 1, y: 2 }))`, `cannot take that value (a list of more than ${BRIDGE_POINTS} points)`],
  ["new Proxy([], { get: (t, k) => (k === 'length' ? 1e9 : t[k]) })", `cannot take that value (a list of more than ${BRIDGE_POINTS} points)`],
  ["new Proxy([{ x: 1, y: 1 }], { get: (t, k) => (k === 'length' ? 2 : t[k]) })", 'cannot take that value (not a list of points)'],
  ["new Proxy([{ x: 1, y: 1 }], { get: (t, k) => { if (k === 'length') throw new Error('no'); return t[k]; } })", 'cannot take that value (not a list of points)'],
  ["Object.defineProperty(new Float32Array(3 * 1000000), 'length', { get() { return 3; } })", `cannot take that value (a list of more than ${BRIDGE_POINTS} points)`],
];

test('point lists through the bridge: the forms callers hand over, and bad lists refused with a message', async (t) => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openDemo(browser, server);
  t.after(close);
  await switchTo(page, 'scene_BASE1');
  const collider = `${SURFACE}/physicContainerNode`;
  const write = (target, className, property, expression) => page.evaluate(`(() => {
    const c = window.cc.find(${JSON.stringify(target)}).getComponent(${JSON.stringify(className)});
    const before = JSON.stringify(c.get(${JSON.stringify(property)}));
    const set = c.set(${JSON.stringify(property)}, ${expression});
    const after = c.get(${JSON.stringify(property)});
    return { set, kept: JSON.stringify(after) === before, after };
  })()`);

  for (const [expression, expected] of POINT_LISTS) {
    const seen = messages.length;
    const r = await write(collider, 'cc.PolygonCollider2D', '_points', expression);
    const said = messages.slice(seen).map((m) => m.text);
    if (typeof expected === 'string') {
      assert.equal(r.set, false, `${expression} is refused`);
      assert.ok(r.kept, `${expression} keeps the previous outline`);
      assert.ok(said.includes(`set: cc.PolygonCollider2D on 'physicContainerNode': _points ${expected}`),
        `${expression}: ${JSON.stringify(said)}`);
    } else {
      assert.equal(r.set, true, `${expression} is taken`);
      assert.deepEqual(r.after, expected.map(([x, y]) => ({ x, y, z: 0 })), expression);
      assert.deepEqual(said, [], `${expression} is taken without a word`);
    }
  }

  // The list reaches the property's rule whichever form it came in: a point that is not finite is
  // refused there, naming the point.
  const shape = await page.evaluate((p) => JSON.stringify(window.cc.find(p).getComponent('Vorlane').get('controlPoints')), SURFACE);
  for (const expression of ['[{ x: 0, y: 0 }, { x: NaN, y: 0 }]', 'Float32Array.of(0, 0, 0, Infinity, 0, 0)']) {
    const seen = messages.length;
    const r = await write(SURFACE, 'Vorlane', 'controlPoints', expression);
    assert.equal(r.set, false, expression);
    assert.equal(JSON.stringify(r.after), shape, `${expression} keeps the control points`);
    assert.ok(messages.slice(seen).some((m) => m.text.includes('point 1 is not finite')), expression);
  }
  // A property the class does not have is refused with the node's name too.
  const seen = messages.length;
  assert.equal((await write(collider, 'cc.PolygonCollider2D', '_pionts', '[]')).set, false);
  assert.ok(messages.slice(seen).some((m) => m.text === "set: cc.PolygonCollider2D on 'physicContainerNode' has no property '_pionts'"));
  await assertStepping(page, 'the point lists');
  assert.deepEqual(messages.filter((m) => m.type === 'error'), []);
});

// A list the bridge refuses never reaches the wasm heap, and one at the limit costs it little: the
// heap (which never shrinks) stays near its 16 MB start. Written to the collider's stored outline,
// where no rebuild follows, so the heap shows the bridge's own copies.
test('point lists at and beyond the bridge limit keep the wasm heap small', async (t) => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openDemo(browser, server);
  t.after(close);
  await switchTo(page, 'scene_BASE1');
  const collider = `${SURFACE}/physicContainerNode`;
  const heapAfter = (points, form) => page.evaluate(({ p, n, form }) => {
    const list = form === 'objects'
      ? Array.from({ length: n }, (_, i) => ({ x: i % 1000, y: Math.floor(i / 1000), z: 0 }))
      : Float32Array.from({ length: 3 * n }, (_, i) => (i % 3 === 2 ? 0 : i % 997));
    const c = window.cc.find(p).getComponent('cc.PolygonCollider2D');
    const set = c.set('_points', list);
    return { set, count: c.get('_points').length, heap: window.cc.debug.memoryStats().heapBytes };
  }, { p: collider, n: points, form });
  const start = (await page.evaluate(() => window.cc.debug.memoryStats())).heapBytes;
  const report = [];
  for (const [points, form, taken] of [[1000000, 'objects', false], [1000000, 'packed', false],
    [BRIDGE_POINTS, 'objects', true], [BRIDGE_POINTS, 'packed', true]]) {
    const seen = messages.length;
    const r = await heapAfter(points, form);
    report.push(`${points} ${form}: ${taken ? 'taken' : 'refused'}, heap ${(r.heap / 2 ** 20).toFixed(0)} MB`);
    assert.equal(r.set, taken, `${points} points (${form})`);
    if (taken) assert.equal(r.count, points);
    else assert.ok(messages.slice(seen).some((m) => m.text.endsWith(`a list of more than ${BRIDGE_POINTS} points)`)), `${points} ${form}: the refusal says why`);
    assert.ok(r.heap <= start + 16 * 2 ** 20, `${points} points (${form}): heap ${r.heap} bytes after, ${start} before`);
  }
  // A strip's control points at the limit, in a zig-zag whose every segment takes all of the
  // smoothness's steps: the bridge takes them and the strip refuses a curve that long, before
  // sampling it (rebuilt, it took 589 MB of heap).
  const seen = messages.length;
  const strip = await page.evaluate(({ p, n }) => {
    const terrain = window.cc.find(p).getComponent('Vorlane');
    const before = terrain.get('vertexesSegment').length;
    const zigzag = Array.from({ length: n }, (_, i) => ({ x: -900000 + 300 * (i % 6000), y: (i % 2) * 100 + Math.floor(i / 6000), z: 0 }));
    const set = terrain.set('controlPoints', zigzag);
    return { set, before, after: terrain.get('vertexesSegment').length, heap: window.cc.debug.memoryStats().heapBytes };
  }, { p: SURFACE, n: BRIDGE_POINTS });
  report.push(`${BRIDGE_POINTS} zig-zag control points: strip ${strip.after === strip.before ? 'kept' : 'rebuilt'}, heap ${(strip.heap / 2 ** 20).toFixed(0)} MB`);
  assert.equal(strip.after, strip.before, 'the strip keeps its segment points');
  assert.ok(messages.slice(seen).some((m) => m.text.includes('segment points, more than 32768')), 'the refusal says why');
  assert.ok(strip.heap <= start + 32 * 2 ** 20, `the long curve: heap ${strip.heap} bytes after, ${start} before`);
  console.log(`# wasm heap from ${(start / 2 ** 20).toFixed(0)} MB: ${report.join('; ')}`);
  await assertStepping(page, 'the long lists');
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

test('physics fields through the bridge: values outside their range are refused, the car stays finite, a far node is said once', async (t) => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openDemo(browser, server);
  t.after(close);
  await switchTo(page, 'scene_HILLCLIMB');
  const BODY = 'Canvas/carhold/body';
  const write = (className, property, value) => page.evaluate(({ p, c, k, v }) => {
    const component = window.cc.find(p).getComponent(c);
    const before = component.get(k);
    return { set: component.set(k, v), kept: component.get(k) === before };
  }, { p: BODY, c: className, k: property, v: value });

  // The reported fault first: 3e38 used to be stored and turned the car's position into NaN.
  for (const [className, property, value, range] of [
    ['cc.RigidBody2D', 'gravityScale', 3e38, '-1000 … 1000 times the world\'s gravity'],
    ['cc.RigidBody2D', '_linearDamping', -1, '0 … 1000 per second'],
    ['cc.RigidBody2D', 'angularDamping', Infinity, '0 … 1000 per second'],
    ['cc.BoxCollider2D', '_density', NaN, '0 … 1e+06 kg/m²'],
    ['cc.WheelJoint2D', 'motorSpeed', -3e38, '-1e+06 … 1e+06 degrees per second'],
  ]) {
    const seen = messages.length;
    const r = await write(className, property, value);
    assert.equal(r.set, false, `${property} ${value} is refused`);
    assert.ok(r.kept, `${property} ${value} keeps the stored value`);
    const said = messages.slice(seen).map((m) => m.text);
    assert.ok(said.some((m) => m.startsWith(`set: ${className} on 'body': ${property} refused`) && m.includes(range)),
      `${property} ${value}: ${JSON.stringify(said)}`);
  }
  await frames(page, 60);
  const car = await page.evaluate((p) => window.cc.find(p).worldPosition, BODY);
  assert.ok(Number.isFinite(car.x) && Number.isFinite(car.y), `the car is at ${JSON.stringify(car)}`);

  // The ball on the track moved 1e7 px away (its node's local x), frame after frame: its body stays,
  // one message says so.
  const BALL = 'Canvas/gizmotagstar';
  const seen = messages.length;
  await page.evaluate((p) => new Promise((done) => {
    let left = 20;
    const tick = () => {
      window.cc.find(p).position = { x: 1e7, y: 0, z: 0 };
      if (--left > 0) requestAnimationFrame(tick); else done();
    };
    requestAnimationFrame(tick);
  }), BALL);
  const far = messages.slice(seen).filter((m) => m.text.includes('its node is at ('));
  assert.equal(far.length, 1, JSON.stringify(messages.slice(seen).map((m) => m.text)));
  assert.match(far[0].text, /^cc\.RigidBody2D on 'Canvas\/gizmotagstar': its node is at \(1\.0\d*e\+07, [-\d.e+]+\), beyond the world bound of ±1e\+06 px; its body stays at/);
  await assertStepping(page, 'the refused physics values');
  assert.deepEqual(messages.filter((m) => m.type === 'error'), []);
});
