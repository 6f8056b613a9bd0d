// Edits from the page's console, `cc.edit`, on scene_BASE1 in Chromium through vorlane-serve: a
// marker inserted into a strip and one moved by hand, a field written, a terrain duplicated,
// each undoable; a real mouse drag of a marker is one step while studio editing is on; bad input
// is refused with a message; undoing everything gives back the scene as the writer wrote it at
// load (the bouncing balls aside).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openSuite, closeSuite, noEngine, screenshot } from './lib.mjs';
import { openDemo as openDemoPage, enterThroughMenu, frames, dragNode } from './demo_lib.mjs';

let server, browser, engine;

before(async () => ({ server, browser, engine } = await openSuite()));
after(() => closeSuite({ server, browser }));

const STRIP = 'Canvas/横向地形-1-平滑';

/** The scene document without the dynamic bodies, which move by themselves. */
function settledDocument(page) {
  return page.evaluate(() => {
    const doc = JSON.parse(window.cc.edit.document());
    const drop = (nodes) => nodes.filter((n) => !(n.components ?? []).some((c) => c.type === 'cc.RigidBody2D' &&
      (c.props?._type ?? 2) !== 0)).map((n) => (n.children ? { ...n, children: drop(n.children) } : n));
    return JSON.stringify(drop(doc.nodes));
  });
}

test('cc.edit: edits of scene_BASE1 undo and redo, a drag is one step, bad input is refused', { timeout: 90000 }, async () => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openDemoPage(browser, server);
  try {
    await enterThroughMenu(page, 'scene_BASE1');
    const asLoaded = await settledDocument(page);
    const markers = () => page.evaluate((p) => window.cc.find(p).children.filter((c) => c.name.startsWith('gizmo_'))
      .map((c) => c.name), STRIP);
    const before = await markers();

    // Insert between the first two markers, near their middle.
    const inserted = await page.evaluate((p) => {
      const [a, b] = window.cc.find(p).children.filter((c) => c.name.startsWith('gizmo_')).map((c) => c.position);
      return window.cc.edit.insertMarker(p, (a.x + b.x) / 2, (a.y + b.y) / 2 + 4);
    }, STRIP);
    assert.equal(inserted, true);
    await frames(page, 2);
    const after = await markers();
    assert.equal(after.length, before.length + 1);
    assert.equal(after[1], 'gizmo_7');
    const points = await page.evaluate((p) => window.cc.find(p).getComponent('Vorlane').get('controlPoints').length, STRIP);
    assert.equal(points, after.length);
    await screenshot(page, 'edit-inserted');

    assert.equal(await page.evaluate((p) => window.cc.edit.move(p + '/gizmo_3', 100, 50), STRIP), true);
    assert.equal(await page.evaluate((p) => window.cc.edit.set(p, 'Vorlane', 'thickness', 120), STRIP), true);
    assert.deepEqual(await page.evaluate(() => window.cc.edit.steps()), { undo: 3, redo: 0 });

    // Refused, each with a message, and no step.
    const refused = await page.evaluate((p) => [
      window.cc.edit.move('Canvas/nowhere', 1, 2),
      window.cc.edit.move(p + '/gizmo_3', NaN, 2),
      window.cc.edit.set(p, 'Vorlane', 'renderMode', 9),
      window.cc.edit.set(p, 'Vorlane', 'noSuchField', 1),
      window.cc.edit.insertMarker('Canvas/Camera', 0, 0),
      window.cc.edit.remove(''),
      window.cc.edit.add('Canvas', '{not json'),
    ], STRIP);
    assert.deepEqual(refused, refused.map(() => false));
    assert.deepEqual(await page.evaluate(() => window.cc.edit.steps()), { undo: 3, redo: 0 });
    const warned = messages.filter((m) => m.type === 'warning').map((m) => m.text);
    for (const part of ["no node at 'Canvas/nowhere'", 'not a finite point', 'renderMode', "no property 'noSuchField'",
      'carries no Vorlane', 'not one node object'])
      assert.ok(warned.some((t) => t.includes(part)), `no message about ${part}: ${warned.join(' | ')}`);

    // A value by name, as the console's set takes it, is a step like any other.
    assert.equal(await page.evaluate((p) => window.cc.edit.set(p, 'Vorlane', 'renderMode', 'TANGENT_MODE'), STRIP), true);
    assert.equal(await page.evaluate((p) => window.cc.find(p).getComponent('Vorlane').get('renderMode'), STRIP), 1);
    assert.equal(await page.evaluate(() => window.cc.edit.undo()), true);
    assert.equal(await page.evaluate((p) => window.cc.find(p).getComponent('Vorlane').get('renderMode'), STRIP), 0);

    // A real drag while studio editing is on: one step, undone at once.
    await page.evaluate(() => window.cc.edit.studio(true));
    const start = await page.evaluate((p) => window.cc.find(p + '/gizmo_4').position, STRIP);
    await dragNode(page, STRIP + '/gizmo_4', 60, -40, { steps: 12 });
    const moved = await page.evaluate((p) => window.cc.find(p + '/gizmo_4').position, STRIP);
    assert.ok(Math.abs(moved.x - start.x - 60) < 1 && Math.abs(moved.y - start.y - 40) < 1, JSON.stringify(moved));
    assert.deepEqual(await page.evaluate(() => window.cc.edit.steps()), { undo: 4, redo: 0 });
    assert.equal(await page.evaluate(() => window.cc.edit.undo()), true);
    assert.deepEqual(await page.evaluate((p) => window.cc.find(p + '/gizmo_4').position, STRIP), start);

    // A new edit clears redo.
    assert.equal(await page.evaluate((p) => window.cc.edit.duplicate(p), STRIP), true);
    assert.deepEqual(await page.evaluate(() => window.cc.edit.steps()), { undo: 4, redo: 0 });
    assert.ok(await page.evaluate((p) => window.cc.find(p + ' copy') !== null, STRIP));

    // Everything undone: the scene as loaded, and not dirty.
    assert.equal(await page.evaluate(() => { let n = 0; while (window.cc.edit.undo()) ++n; return n; }), 4);
    await frames(page, 3);
    assert.equal(await page.evaluate(() => window.cc.edit.dirty()), false);
    assert.equal(await settledDocument(page), asLoaded);
    assert.deepEqual(await markers(), before);
    assert.equal(await page.evaluate(() => window.cc.edit.redo()), true);
    assert.equal((await markers()).length, before.length + 1);
  } finally {
    await close();
  }
});
