// The demo's menu and its two basic terrain scenes in Chromium through vorlane-serve, driven by
// real mouse events at the canvas pixels of the nodes: the menu and its captions, every button's
// scene and the way back, falling and bouncing balls, dragging terrain markers, the physics debug
// switch, a quiet console, the frame time while dragging, and screenshots of the three scenes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { screenshot, waitFor, openSuite, closeSuite, noEngine, releaseDir } from './lib.mjs';
import {
  MENU, NOTICE_LINES, BACK, DEBUG_SWITCH, DEBUG_NODE, assertQuietConsole, waitForScene, frames, worldOf, toCss,
  clickNode, dragNode, enterThroughMenu, terrainShape, capture, differing, trackBalls, highestLineBelow, terrainLines,
  percentile, saveMetrics, openDemo as openDemoPage,
} from './demo_lib.mjs';

let server, browser, engine;

before(async () => ({ server, browser, engine } = await openSuite()));
after(() => closeSuite({ server, browser }));

const openDemo = () => openDemoPage(browser, server);

test('the menu shows its five captioned buttons and the notice', { timeout: 90000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openDemo();
  try {
    const menu = await page.evaluate((buttons) => {
      const cc = window.cc;
      const label = (path) => cc.find(path)?.getComponent('cc.Label')?.get('_string') ?? null;
      return {
        captions: buttons.map((b) => label(`Canvas/${b}/基础组件`)),
        active: buttons.map((b) => cc.find(`Canvas/${b}`)?.activeInHierarchy ?? false),
        notice: label('Canvas/WARNING/Label'),
        overlay: [label('persistCanvas/onoffDebug/Label'), label('persistCanvas/backStart/Label')],
      };
    }, MENU.map((m) => m.button));
    assert.deepEqual(menu.captions, MENU.map((m) => m.caption));
    assert.deepEqual(menu.active, MENU.map(() => true));
    const lines = (menu.notice ?? '').split('\n');
    assert.equal(lines.length, 4, `notice text ${JSON.stringify(menu.notice)}`);
    assert.deepEqual(lines.slice(1, 3), NOTICE_LINES);
    assert.deepEqual(menu.overlay, ['显示/隐藏物理组件', '回到主场景']);
    await frames(page, 3);
    await screenshot(page, 'demo-scene_START');
    assertQuietConsole(messages);
  } finally {
    await close();
  }
});

test('every menu button opens its scene and back returns to one menu with one overlay', { timeout: 180000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openDemo();
  try {
    for (const { button, scene } of MENU) {
      await clickNode(page, `Canvas/${button}`);
      await waitForScene(page, scene);
      await frames(page, 5);
      // The overlay stays above every demo scene.
      assert.equal(await page.evaluate(() => window.cc.find('persistCanvas/backStart')?.activeInHierarchy), true,
        `back button in ${scene}`);
      await clickNode(page, BACK);
      await waitForScene(page, 'scene_START');
      await frames(page, 3);
      const roots = await page.evaluate(() => window.cc.director.getScene().children.map((c) => c.name));
      assert.deepEqual(roots.filter((n) => n === 'persistCanvas'), ['persistCanvas'], `root nodes after ${scene}: ${roots}`);
      assert.deepEqual(roots.filter((n) => n === 'Canvas'), ['Canvas'], `root nodes after ${scene}: ${roots}`);
    }
    // The menu still works after the returns.
    const captions = await page.evaluate(() => window.cc.find('Canvas/button1/基础组件')?.getComponent('cc.Label')?.get('_string'));
    assert.equal(captions, '基础地形1');
    assertQuietConsole(messages);
  } finally {
    await close();
  }
});

for (const { scene, balls, terrains } of [
  { scene: 'scene_BASE1', balls: ['gizmotagstar', 'gizmotagstar-001', 'gizmotagstar-002'],
    terrains: ['Canvas/横向地形-1-平滑', 'Canvas/横向地表-1-平滑', 'Canvas/横向地表-1-无平滑'] },
  { scene: 'scene_BASE2', balls: ['gizmotagstar-001', 'gizmotagstar'], terrains: ['Canvas/地表'] },
]) {
  test(`in ${scene} the star balls fall and bounce off the terrain`, { timeout: 90000 }, async (t) => {
    assert.ok(engine, noEngine);
    const { page, messages, close } = await openDemo();
    try {
      await enterThroughMenu(page, scene);
      const lines = await terrainLines(page, terrains);
      const tracks = await trackBalls(page, balls, 6000);
      for (const name of balls) {
        const track = tracks[name];
        assert.ok(track.length > 30, `${name}: ${track.length} samples`);
        // The first lowest point: the ball fell at least 20 px, then rose again by at least 10 px.
        const start = track[0].y;
        let low = 0;
        while (low + 1 < track.length && track[low + 1].y <= track[low].y) ++low;
        const rise = Math.max(...track.slice(low).map((p) => p.y)) - track[low].y;
        assert.ok(start - track[low].y > 20, `${name} fell only ${(start - track[low].y).toFixed(1)} px`);
        assert.ok(rise > 10, `${name} rose only ${rise.toFixed(1)} px after its lowest point at y ${track[low].y.toFixed(1)}`);
        // It bounced on the first terrain under its start, never through it, and stays on screen.
        const ground = highestLineBelow(lines, track[low].x, start);
        assert.ok(ground !== null, `${name}: no terrain under x ${track[low].x.toFixed(1)}`);
        assert.ok(track[low].y > ground, `${name} lowest at y ${track[low].y.toFixed(1)}, terrain at ${ground.toFixed(1)}`);
        const lowest = Math.min(...track.map((p) => p.y));
        assert.ok(lowest > 0, `${name} left the screen (y ${lowest.toFixed(1)})`);
      }
      await screenshot(page, `demo-${scene}`);
      assertQuietConsole(messages);
    } finally {
      await close();
    }
  });
}

// The scenes store the collider outlines that the native scene tool's terrains computed; the
// page's terrains, compiled to wasm, must compute the very same floats when they first refresh.
test('every stored collider outline is the one the terrains compute in the page', { timeout: 120000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, close } = await openDemo();
  try {
    for (const scene of ['scene_BASE1', 'scene_BASE2', 'scene_CLOSEDAREA', 'scene_HILLCLIMB']) {
      const doc = JSON.parse(readFileSync(join(releaseDir, 'assets/main/scenes', `${scene}.json`), 'utf8'));
      const holders = [];
      const visit = (nodes, path) => {
        for (const n of nodes) {
          const here = path ? `${path}/${n.name}` : n.name;
          const collider = n.components.find((c) => c.type === 'cc.PolygonCollider2D');
          if (n.name === 'physicContainerNode' && collider) holders.push({ path: here, stored: collider.props._points });
          visit(n.children ?? [], here);
        }
      };
      visit(doc.nodes, '');
      await page.evaluate((n) => window.cc.director.loadScene(n), scene);
      await waitForScene(page, scene);
      await frames(page, 2);
      for (const { path, stored } of holders) {
        const live = await page.evaluate((p) => window.cc.find(p).getComponent('cc.PolygonCollider2D').get('_points'), path);
        assert.equal(live.length, stored.length, `${scene} ${path}: point count`);
        const first = stored.findIndex(([x, y], i) => Math.fround(x) !== live[i].x || Math.fround(y) !== live[i].y);
        assert.equal(first, -1, `${scene} ${path}: point ${first} stored ${stored[first]}, computed ${JSON.stringify(live[first])}`);
      }
      assert.ok(holders.length > 0, `${scene}: no collider holders`);
    }
  } finally {
    await close();
  }
});

test('dragging a marker changes its own terrain, and a follower of it, only', { timeout: 120000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openDemo();
  try {
    for (const { scene, marker, changed, unchanged } of [
      { scene: 'scene_BASE1', marker: 'Canvas/横向地表-1-平滑/gizmo_5',
        changed: ['Canvas/横向地表-1-平滑'], unchanged: ['Canvas/横向地形-1-平滑', 'Canvas/横向地表-1-无平滑'] },
      // Far from where the draggable balls fall, and clear of the overlay buttons.
      { scene: 'scene_BASE2', marker: 'Canvas/地表/gizmo_5', changed: ['Canvas/地表', 'Canvas/地形'], unchanged: [] },
    ]) {
      await enterThroughMenu(page, scene);
      const shapes = async () => Object.fromEntries(await Promise.all(
        [...changed, ...unchanged].map(async (p) => [p, await terrainShape(page, p)])));
      const before = await shapes();
      const markerBefore = await worldOf(page, marker);
      await dragNode(page, marker, 40, -60);
      const markerAfter = await worldOf(page, marker);
      // The marker follows the mouse one to one (CSS y down is design y up).
      assert.ok(Math.abs(markerAfter.x - markerBefore.x - 40) < 0.5 && Math.abs(markerAfter.y - markerBefore.y - 60) < 0.5,
        `${scene}: marker moved from ${JSON.stringify(markerBefore)} to ${JSON.stringify(markerAfter)}`);
      const after = await waitFor(`${scene}: the terrains to refresh`, async () => {
        const now = await shapes();
        return changed.every((p) => JSON.stringify(now[p]) !== JSON.stringify(before[p])) ? now : null;
      }, { timeoutMs: 5000 });
      for (const p of changed) {
        assert.ok(before[p]?.vertexesSegment?.length > 1, `${scene}: ${p} has a line`);
        assert.notDeepEqual(after[p].vertexesSegment, before[p].vertexesSegment, `${scene}: ${p} line`);
      }
      for (const p of unchanged) assert.deepEqual(after[p], before[p], `${scene}: ${p} changed`);
    }
    assertQuietConsole(messages);
  } finally {
    await close();
  }
});

test('the debug switch draws the collider outlines and stays on across a scene change', { timeout: 120000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openDemo();
  // Stops the balls (their nodes off) so that only the debug drawing can change the picture.
  const stillScene = (balls) => page.evaluate((names) => {
    for (const n of names) { const b = window.cc.find(`Canvas/${n}`); if (b) b.active = false; }
  }, balls);
  const switchState = () => page.evaluate((p) => window.cc.find(p)?.getComponent('CheckButton')?.get('onoff'), DEBUG_SWITCH);
  try {
    await enterThroughMenu(page, 'scene_BASE1');
    await stillScene(['gizmotagstar', 'gizmotagstar-001', 'gizmotagstar-002']);
    await frames(page, 3);
    await capture(page, 'off');
    assert.equal(await switchState(), false);
    await clickNode(page, DEBUG_SWITCH);
    await waitFor('the debug-draw node', () => worldOf(page, DEBUG_NODE), { timeoutMs: 5000 });
    await frames(page, 3);
    await capture(page, 'on');
    const drawn = await differing(page, 'off', 'on');
    t.diagnostic(`scene_BASE1: ${drawn} pixels changed by the debug drawing`);
    assert.ok(drawn > 2000, `only ${drawn} pixels changed when the outlines were switched on`);
    await screenshot(page, 'demo-scene_BASE1-debug');

    await enterThroughMenu(page, 'scene_BASE2');
    assert.equal(await switchState(), true, 'the switch after the scene change');
    await waitFor('the debug-draw node in scene_BASE2', () => worldOf(page, DEBUG_NODE), { timeoutMs: 5000 });
    await stillScene(['gizmotagstar-001', 'gizmotagstar']);
    await frames(page, 3);
    await capture(page, 'stillOn');
    await screenshot(page, 'demo-scene_BASE2-debug');
    await clickNode(page, DEBUG_SWITCH);
    await waitFor('the switch to turn off', async () => (await switchState()) === false, { timeoutMs: 5000 });
    await frames(page, 3);
    await capture(page, 'offAgain');
    const erased = await differing(page, 'stillOn', 'offAgain');
    t.diagnostic(`scene_BASE2: ${erased} pixels changed by switching the debug drawing off`);
    assert.ok(erased > 2000, `only ${erased} pixels changed when the outlines were switched off`);
    assertQuietConsole(messages);
  } finally {
    await close();
  }
});

test('frame time of scene_BASE1 while a marker is dragged every frame', { timeout: 120000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openDemo();
  try {
    await enterThroughMenu(page, 'scene_BASE1');
    const marker = 'Canvas/横向地表-1-平滑/gizmo_5';
    const at = toCss(await worldOf(page, marker));
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    // One mouse move per frame for 5 s, along a circle so that the curve keeps changing.
    const start = Date.now();
    let moves = 0;
    while (Date.now() - start < 5000) {
      const a = (Date.now() - start) / 500;
      await page.mouse.move(at.x + 60 * Math.sin(a), at.y - 60 + 60 * Math.cos(a));
      await frames(page, 1);
      ++moves;
    }
    const stats = await page.evaluate(() => window.cc.debug.frameStats());
    await page.mouse.up();
    // The frames of the drag: the newest ones, at most as many as the moves.
    const recent = stats.slice(-Math.min(stats.length, moves));
    // A software GPU may draw well under 60 frames a second; what counts is that every one moved the marker.
    assert.ok(recent.length >= 30, `${recent.length} frames recorded over ${moves} moves`);
    const sorted = [...recent].sort((a, b) => a - b);
    const median = percentile(sorted, 0.5);
    const p99 = percentile(sorted, 0.99);
    t.diagnostic(`scene_BASE1 while dragging: median ${median.toFixed(3)} ms, 99th percentile ${p99.toFixed(3)} ms over ${recent.length} frames ` +
      `(${(moves / ((Date.now() - start) / 1000)).toFixed(1)} moves and frames per second)`);
    saveMetrics({ scene_BASE1_drag: { frames: recent.length, medianMs: median, p99Ms: p99, date: new Date().toISOString() } });
    // Generous bound for a software GPU on a shared machine; the aim is under 4 ms.
    assert.ok(median < 16, `median frame time ${median.toFixed(3)} ms`);
    const shape = await terrainShape(page, 'Canvas/横向地表-1-平滑');
    assert.ok(shape.vertexesSegment.every((p) => Number.isFinite(p.x) && Number.isFinite(p.y)), 'line after the drag');
    assertQuietConsole(messages);
  } finally {
    await close();
  }
});
