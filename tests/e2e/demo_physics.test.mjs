// The demo's three physics scenes in Chromium through vorlane-serve, entered from the menu and
// driven by real mouse events: closed rings with their fills and bouncing balls, a fill dragged
// off its ring and a ring dragged into a crossing loop; ropes hanging from the ceiling with their
// caps and pushed aside by a dragged kinematic ball; the hill-climb car landing and driving with
// its camera, the driver's animation, a surface reshaped while the car drives and the debug
// outlines drawn by the world camera.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { screenshot, waitFor, sleep, openSuite, closeSuite, noEngine } from './lib.mjs';
import {
  DEBUG_SWITCH, DEBUG_NODE, assertQuietConsole, frames, worldOf, clickNode, dragNode, dragAt, toCss, enterThroughMenu,
  terrainShape, capture, differing, trackBalls, openDemo as openDemoPage,
} from './demo_lib.mjs';

let server, browser, engine;

before(async () => ({ server, browser, engine } = await openSuite()));
after(() => closeSuite({ server, browser }));

const openDemo = () => openDemoPage(browser, server);
const OBJECTS = 1 << 14;

const distance = (a, b) => Math.hypot(a.x - b.x, a.y - b.y);

/** The colour [r, g, b] of the CSS pixel `at` of a capture kept in the page. */
function capturedPixel(page, key, at) {
  return page.evaluate(({ key, at }) => {
    const data = window.__shots[key];
    const i = (Math.round(at.y) * 1280 + Math.round(at.x)) * 4;
    return [data[i], data[i + 1], data[i + 2]];
  }, { key, at });
}

const isClearColour = (rgb) => rgb.every((v) => Math.abs(v - 48) <= 6);

/** World positions of the control-point nodes of the terrain at `path`, in child order. */
function markerWorlds(page, path) {
  return page.evaluate((p) => window.cc.find(p).children.filter((c) => c.name.startsWith('gizmo_'))
    .map((c) => c.worldPosition), path);
}

test('scene_CLOSEDAREA: filled rings, bouncing balls, a fill dragged off its ring, a crossing loop', { timeout: 120000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openDemo();
  try {
    await enterThroughMenu(page, 'scene_CLOSEDAREA');
    const rings = [
      { terrain: 'Canvas/area1/vl3', fill: 'Canvas/area1/MeshSprite' },
      { terrain: 'Canvas/area2/vl44', fill: 'Canvas/area2/MeshSprite-001' },
      { terrain: 'Canvas/area3/vl4', fill: 'Canvas/area3/MeshSprite-001' },
    ];
    // The balls fall inside their rings, land on the ring's lower side and bounce back up (fully
    // elastic, they go on bouncing): each track has a lowest point between a fall and a rise.
    const balls = ['area1/gizmotagstar', 'area2/gizmotagstar-003', 'area3/gizmotagstar-003', 'area4/gizmotagstar-003'];
    const tracks = await trackBalls(page, balls, 3000);
    for (const name of balls) {
      const ys = tracks[name].map((p) => p.y);
      const bounces = ys.filter((y, i) => i > 0 && i + 1 < ys.length && ys[i - 1] > y && ys[i + 1] >= y &&
        Math.max(...ys.slice(0, i)) - y > 5 && Math.max(...ys.slice(i)) - y > 5);
      assert.ok(bounces.length >= 1, `${name} never bounced: y from ${Math.max(...ys).toFixed(1)} to ${Math.min(...ys).toFixed(1)}`);
    }

    // Every fill holds its ring's closed line and covers the middle of the ring on screen.
    await capture(page, 'rings');
    const drawn = {};
    for (const { terrain, fill } of rings) {
      const { line, vertexes, origin } = await page.evaluate(({ terrain, fill }) => ({
        line: window.cc.find(terrain).getComponent('Vorlane').get('vertexesSegment'),
        vertexes: window.cc.find(fill).getComponent('MeshSprite').get('vertexes'),
        origin: window.cc.find(fill).worldPosition,
      }), { terrain, fill });
      assert.ok(line.length >= 5, `${terrain}: ${line.length} line points`);
      assert.deepEqual(vertexes, line, `${fill} holds the ring's line`);
      // Halfway between the middle of the ring and its first corner: inside the fill, clear of
      // the star ball that sits near the middle.
      const mid = line.reduce((s, p) => ({ x: s.x + p.x / line.length, y: s.y + p.y / line.length }), { x: 0, y: 0 });
      const inside = { x: origin.x + (mid.x + line[0].x) / 2, y: origin.y + (mid.y + line[0].y) / 2 };
      const rgb = await capturedPixel(page, 'rings', { x: inside.x, y: 720 - inside.y });
      assert.ok(!isClearColour(rgb), `${fill} is not drawn at ${JSON.stringify(inside)}: ${rgb}`);
      drawn[fill] = { origin, mid, line };
    }
    await screenshot(page, 'demo-scene_CLOSEDAREA');

    // The fill of area1 is drawn some 600 px from its node, around which its stored 200 x 200
    // box stays. A press in the box, where no fill is drawn, grabs nothing; a press on the drawn
    // fill drags it away, and its ring stays where it is.
    const fill = 'Canvas/area1/MeshSprite';
    const fillBefore = await worldOf(page, fill);
    const ringBefore = await worldOf(page, 'Canvas/area1/vl3');
    const otherFill = 'Canvas/area3/MeshSprite-001';  // drawn over the upper part of that box
    const otherBefore = await worldOf(page, otherFill);
    await dragAt(page, toCss({ x: fillBefore.x - 90, y: fillBefore.y - 63 }), -120, -90);
    assert.deepEqual(await worldOf(page, fill), fillBefore, 'a press in the stored box, off the drawing, leaves the fill');
    assert.deepEqual(await worldOf(page, otherFill), otherBefore);
    // Halfway between its middle and its third corner, clear of the overlay's buttons.
    const { origin, mid, line } = drawn[fill];
    await dragAt(page, toCss({ x: origin.x + (mid.x + line[2].x) / 2, y: origin.y + (mid.y + line[2].y) / 2 }), -120, -90);
    const fillAfter = await worldOf(page, fill);
    assert.ok(Math.abs(fillAfter.x - fillBefore.x + 120) < 0.5 && Math.abs(fillAfter.y - fillBefore.y - 90) < 0.5,
      `fill moved from ${JSON.stringify(fillBefore)} to ${JSON.stringify(fillAfter)}`);
    assert.deepEqual(await worldOf(page, 'Canvas/area1/vl3'), ringBefore);

    // The left corner of vl44 dragged past its right corner: the loop crosses itself, and the
    // ring and its fill go on with the crossing line.
    const corner = 'Canvas/area2/vl44/gizmo_1';
    const [left, right] = await markerWorlds(page, 'Canvas/area2/vl44');
    await dragNode(page, corner, right.x - left.x + 80, 0, { steps: 20 });
    const crossed = await waitFor('vl44 to take the dragged corner', async () => {
      const shape = await terrainShape(page, 'Canvas/area2/vl44');
      return shape.controlPoints[0].x > shape.controlPoints[1].x ? shape : null;
    }, { timeoutMs: 5000 });
    const fillLine = await page.evaluate(() => window.cc.find('Canvas/area2/MeshSprite-001').getComponent('MeshSprite').get('vertexes'));
    assert.deepEqual(fillLine, crossed.vertexesSegment, 'the fill holds the crossing line');
    assert.ok(crossed.vertexesSegment.every((p) => Number.isFinite(p.x) && Number.isFinite(p.y)));
    await frames(page, 5);
    await screenshot(page, 'demo-scene_CLOSEDAREA-crossed');
    assertQuietConsole(messages);
  } finally {
    await close();
  }
});

test('scene_ROPE: the ropes hang from the ceiling with both caps and a dragged ball pushes one aside', { timeout: 120000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openDemo();
  const CAMERA = 'Canvas/Camera';
  try {
    await enterThroughMenu(page, 'scene_ROPE');
    await sleep(3000);
    const ropes = ['Canvas/VL_ROPE', 'Canvas/VL_ROPE-001'];
    const state = await page.evaluate((ropes) => {
      const cc = window.cc;
      const ceiling = cc.find('Canvas/ceilstatic').worldPosition;
      return ropes.map((p) => {
        const rope = cc.find(p);
        const points = rope.children.filter((c) => c.name.startsWith('gizmo_')).map((c) => c.position);
        const caps = ['_headNode_', '_tailNode_'].map((c) => cc.find(`${p}/${c}`)?.activeInHierarchy ?? false);
        return { origin: rope.worldPosition, points, caps, line: rope.getComponent('Vorlane').get('vertexesSegment'), ceiling };
      });
    }, ropes);
    const anchors = [{ x: 223.2, y: -14 }, { x: -256.3, y: -14.2 }];
    for (let r = 0; r < 2; ++r) {
      const { origin, points, caps, line, ceiling } = state[r];
      const first = { x: origin.x + points[0].x, y: origin.y + points[0].y };
      const anchor = { x: ceiling.x + anchors[r].x, y: ceiling.y + anchors[r].y };
      assert.ok(distance(first, anchor) < 3, `${ropes[r]}: first point ${JSON.stringify(first)}, anchor ${JSON.stringify(anchor)}`);
      assert.deepEqual(caps, [true, true], `${ropes[r]}: caps`);
      // It hangs: the free end is well below the ceiling, the line runs from end to end.
      assert.ok(points[8].y < points[0].y - 150, `${ropes[r]}: free end at ${points[8].y}, top at ${points[0].y}`);
      assert.ok(distance(line[0], points[0]) < 20 && distance(line[line.length - 1], points[8]) < 20, `${ropes[r]}: line ends`);
    }
    await screenshot(page, 'demo-scene_ROPE');

    // The grey ball on the vine dragged through where the vine's middle hangs: the rope points
    // give way (never inside the ball) and the middle moves.
    const ball = 'Canvas/ballstatic-001';
    const vine = 'Canvas/VL_ROPE-001';
    const before = await markerWorlds(page, vine);
    const ballAt = await worldOf(page, ball);
    const target = before[4];
    const dragged = { x: target.x - ballAt.x, y: ballAt.y - target.y };
    await dragNode(page, ball, dragged.x, dragged.y, { steps: 30, camera: CAMERA });
    const ballAfter = await worldOf(page, ball);
    assert.ok(distance(ballAfter, target) < 1, `ball at ${JSON.stringify(ballAfter)}, aimed at ${JSON.stringify(target)}`);
    const after = await markerWorlds(page, vine);
    const closest = Math.min(...after.map((p) => distance(p, ballAfter)));
    assert.ok(closest > 24 + 7.1 - 4, `a vine point is ${closest.toFixed(1)} px from the ball's centre`);
    assert.ok(distance(after[4], target) > 15, 'the vine point the ball went to has moved away');
    assertQuietConsole(messages);
  } finally {
    await close();
  }
});

test('scene_HILLCLIMB: the car drives, the camera follows, the surface is reshaped while it drives', { timeout: 150000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openDemo();
  const CAMERA = 'CamCar';
  try {
    await enterThroughMenu(page, 'scene_HILLCLIMB');
    // 150 frames of driving (the physics steps at most once a frame, so a loaded machine drawing
    // fewer frames a second would also drive less in a fixed time), sampled every frame: body,
    // camera and the driver's frame.
    const samples = await page.evaluate(() => new Promise((done) => {
      const out = [];
      const tick = () => {
        out.push({
          body: window.cc.find('Canvas/carhold/body').worldPosition,
          camera: window.cc.find('CamCar').position,
          frame: window.cc.find('Canvas/carhold/body/together_01').getComponent('cc.Sprite').get('spriteFrame')?.name,
        });
        if (out.length < 150) requestAnimationFrame(tick); else done(out);
      };
      requestAnimationFrame(tick);
    }));
    const first = samples[0], last = samples[samples.length - 1];
    assert.ok(last.body.x > first.body.x + 150, `the car went from x ${first.body.x.toFixed(1)} to ${last.body.x.toFixed(1)}`);
    // The camera is placed in the update, before the frame's physics step moves the car: it is
    // at most one frame's travel behind the body + (300, 0).
    for (const s of samples.slice(1)) {
      assert.ok(Math.abs(s.camera.x - s.body.x - 300) < 15 && Math.abs(s.camera.y - s.body.y) < 15,
        `camera ${JSON.stringify(s.camera)} for body ${JSON.stringify(s.body)}`);
    }
    const driverFrames = new Set(samples.map((s) => s.frame));
    assert.ok(driverFrames.size >= 5, `the driver showed ${[...driverFrames]}`);
    // On the surface, not in it: the body sits above the surface line.
    const surface = await terrainShape(page, 'Canvas/surface');
    const origin = await worldOf(page, 'Canvas/surface');
    const x = last.body.x - origin.x;
    const i = surface.vertexesSegment.findIndex((p, k, a) => k + 1 < a.length && p.x <= x && a[k + 1].x >= x);
    assert.ok(i >= 0, `no surface under the car at x ${last.body.x}`);
    assert.ok(last.body.y > origin.y + surface.vertexesSegment[i].y + 10, `body at ${last.body.y.toFixed(1)} against the surface`);

    // The tips panel stays in the top-left corner: its black face is where it was drawn.
    await capture(page, 'driving');
    const tipsFace = await capturedPixel(page, 'driving', { x: 560, y: 40 });
    assert.ok(tipsFace.every((v) => v <= 8), `tips panel colour ${tipsFace}`);
    await screenshot(page, 'demo-scene_HILLCLIMB');

    // A marker of the first surface ahead of the car dragged up while the car drives: the
    // surface, the fill that follows it and the surface's collider all change.
    const shapes = () => page.evaluate(() => ({
      surface: window.cc.find('Canvas/surface').getComponent('Vorlane').get('vertexesSegment'),
      ground: window.cc.find('Canvas/ground').getComponent('Vorlane').get('vertexesSegment'),
      collider: window.cc.find('Canvas/surface/physicContainerNode').getComponent('cc.PolygonCollider2D').get('points'),
    }));
    const before = await shapes();
    const markers = await markerWorlds(page, 'Canvas/surface');
    const cameraNow = await worldOf(page, CAMERA);
    const ahead = markers.findIndex((m) => m.x > cameraNow.x - 100 && m.x < cameraNow.x + 500);
    assert.ok(ahead >= 0, `no surface marker in view of the camera at x ${cameraNow.x}`);
    const names = await page.evaluate(() => window.cc.find('Canvas/surface').children.map((c) => c.name).filter((n) => n.startsWith('gizmo_')));
    await dragNode(page, `Canvas/surface/${names[ahead]}`, 0, -80, { steps: 15, camera: CAMERA });
    const after = await waitFor('the surface to refresh', async () => {
      const now = await shapes();
      return JSON.stringify(now.surface) !== JSON.stringify(before.surface) ? now : null;
    }, { timeoutMs: 5000 });
    assert.notDeepEqual(after.ground, before.ground, 'the fill follows the surface');
    assert.deepEqual(after.ground, after.surface, 'the fill has the surface line');
    assert.notDeepEqual(after.collider, before.collider, 'the collider is rebuilt');

    // Debug outlines on: the debug node is on the world layer and the outlines are drawn. The car
    // and the ball are stopped first (their nodes off), so only the outlines change the picture.
    await page.evaluate(() => {
      for (const p of ['Canvas/carhold', 'Canvas/gizmotagstar']) window.cc.find(p).active = false;
    });
    await frames(page, 3);
    await capture(page, 'debugOff');
    await clickNode(page, DEBUG_SWITCH);
    const layer = await waitFor('the debug-draw node', () => page.evaluate((p) => window.cc.find(p)?.layer, DEBUG_NODE),
      { timeoutMs: 5000 });
    assert.equal(layer, OBJECTS);
    await frames(page, 3);
    await capture(page, 'debugOn');
    const drawn = await differing(page, 'debugOff', 'debugOn');
    t.diagnostic(`scene_HILLCLIMB: ${drawn} pixels changed by the debug drawing`);
    assert.ok(drawn > 2000, `only ${drawn} pixels changed when the outlines were switched on`);
    // The outlines lie on the terrain as the world camera shows it: the surface collider's corners
    // on screen are where the picture changed.
    const corners = await page.evaluate(() => {
      const cc = window.cc;
      const eye = cc.find('CamCar').worldPosition;
      const origin = cc.find('Canvas/surface').worldPosition;
      return cc.find('Canvas/surface/physicContainerNode').getComponent('cc.PolygonCollider2D').get('points')
        .map((p) => ({ x: 640 + origin.x + p.x - eye.x, y: 360 - (origin.y + p.y - eye.y) }))
        .filter((p) => p.x > 300 && p.x < 1270 && p.y > 100 && p.y < 710);
    });
    const onOutline = await page.evaluate(({ corners }) => {
      const [a, b] = [window.__shots.debugOff, window.__shots.debugOn];
      const changedNear = ({ x, y }) => {
        for (let dy = -3; dy <= 3; ++dy) {
          for (let dx = -3; dx <= 3; ++dx) {
            const i = ((Math.round(y) + dy) * 1280 + Math.round(x) + dx) * 4;
            if (Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]) > 60) return true;
          }
        }
        return false;
      };
      return corners.filter(changedNear).length;
    }, { corners });
    assert.ok(corners.length > 10, `${corners.length} collider corners on screen`);
    assert.ok(onOutline > corners.length * 0.6, `outlines drawn at ${onOutline} of ${corners.length} collider corners`);
    await screenshot(page, 'demo-scene_HILLCLIMB-debug');
    await clickNode(page, DEBUG_SWITCH);
    assertQuietConsole(messages);
  } finally {
    await close();
  }
});
