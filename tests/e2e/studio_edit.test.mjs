// Editing in studio mode through what a person does, in Chromium through `vorlane-serve --scenes
// DIR`: a click selects a marker, its x typed in the inspector moves it and Ctrl+Z puts it back;
// a double-click on a strip inserts a marker there and Delete removes it again; the four
// templates are added from the toolbar; undoing everything gives back the scene as loaded (the
// saved documents compared); a save under a name survives a reload of the page and opens again
// as it was saved; leaving the scene over unsaved edits asks first; the six demo scenes load,
// save and load again to the same document; a broken document is refused with the loader's
// message and the running scene stays; Open offers the examples, and an edge-frame list is edited
// line by line. In the desktop window, keys alone add a strip and save it
// into a temporary XDG_DATA_HOME, and after a restart Open brings it back.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer, launchBrowser, hasEngine, noEngine, screenshot, waitFor, startXvfb, startDesktop, desktopWindow, x11, sleep } from './lib.mjs';
import { openDemo, enterThroughMenu, frames, screenOf, clickNode, waitForScene, sceneName, BACK, MENU } from './demo_lib.mjs';

let server, browser, engine, folder;

before(async () => {
  folder = mkdtempSync(join(tmpdir(), 'vorlane-studio-'));
  server = await startServer({ scenes: join(folder, 'scenes') });
  browser = await launchBrowser();
  engine = await hasEngine(server);
});
after(async () => {
  await browser?.close();
  await server?.stop();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

const STRIP = 'Canvas/横向地表-1-平滑';
const MARKER = `${STRIP}/gizmo_5`;

/** A scene document without what moves by itself (the dynamic bodies). */
function settled(text) {
  const drop = (nodes) => nodes.filter((n) => !(n.components ?? []).some((c) => c.type === 'cc.RigidBody2D' &&
    (c.props?._type ?? 2) !== 0)).map((n) => (n.children ? { ...n, children: drop(n.children) } : n));
  return JSON.stringify(drop(JSON.parse(text).nodes));
}
const settledDocument = async (page) => settled(await page.evaluate(() => window.cc.edit.document()));

async function openStudio() {
  const demo = await openDemo(browser, server);
  await waitFor('the studio', () => demo.page.evaluate(() => typeof window.cc?.studio?.toggle === 'function'));
  return demo;
}

const markers = (page, path = STRIP) => page.evaluate((p) => window.cc.find(p).children
  .filter((c) => c.name.startsWith('gizmo_')).map((c) => c.name), path);
const selected = (page) => page.evaluate(() => window.cc.studio.selected());
const dirtyMark = (page) => page.locator('.studio-toolbar .studio-dirty').textContent();
const field = (page, name) => page.locator(`.studio-inspector .studio-field[data-field="${name}"]`);

/** A point on the strip's drawn line, away from its markers, in page pixels, where a pick finds the strip. */
async function onStrip(page, path) {
  const line = await page.evaluate((p) => {
    const t = window.cc.find(p);
    const w = t.worldPosition;
    const marks = t.children.filter((c) => c.name.startsWith('gizmo')).map((c) => c.worldPosition);
    let best = null, gap = -1;
    for (const q of t.getComponent('Vorlane').get('vertexesSegment')) {
      const at = { x: w.x + q.x, y: w.y + q.y };
      const g = Math.min(...marks.map((m) => Math.hypot(m.x - at.x, m.y - at.y)));
      if (g > gap && at.x > 300 && at.x < 900) { gap = g; best = at; }
    }
    return { x: best.x, y: 720 - best.y };
  }, path);
  return page.evaluate(({ at, path }) => {
    for (const dy of [0, 2, -2, 4, -4, 6, -6]) if (window.cc.studio.pick(at.x, at.y + dy) === path) return { x: at.x, y: at.y + dy };
    return null;
  }, { at: line, path });
}

async function pressInPage(page, key) {
  await page.locator('.studio-toolbar .studio-title').click();  // the focus off any field
  await page.keyboard.press(key);
  await frames(page, 2);
}

test('select, type, double-click insert, delete, templates, each undone by the keys back to the scene as loaded', { timeout: 120000 }, async () => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openStudio();
  try {
    await enterThroughMenu(page, 'scene_BASE1');
    const asLoaded = await settledDocument(page);
    const loadedMarkers = await markers(page);
    await page.keyboard.press('F2');
    await frames(page, 2);
    assert.equal(await dirtyMark(page), '', 'no unsaved mark as loaded');

    // Click-select a marker; its x typed and committed with Enter moves it; Ctrl+Z puts it back.
    const at = await screenOf(page, MARKER);
    await page.mouse.click(at.x, at.y);
    await frames(page, 2);
    assert.equal(await selected(page), MARKER);
    const was = await page.evaluate((p) => window.cc.find(p).position, MARKER);
    const x = field(page, 'position').locator('input[data-axis="x"]');
    await x.fill(String(was.x + 40));
    await x.press('Enter');
    assert.ok(Math.abs(await page.evaluate((p) => window.cc.find(p).position.x, MARKER) - (was.x + 40)) < 1e-3);
    await frames(page, 2);
    assert.match(await dirtyMark(page), /•/, 'the unsaved mark after an edit');
    await pressInPage(page, 'Control+z');
    assert.deepEqual(await page.evaluate((p) => window.cc.find(p).position, MARKER), was);
    assert.equal(await x.inputValue(), String(Math.round(was.x * 1000) / 1000), 'the inspector shows the undone value');
    assert.equal(await dirtyMark(page), '', 'undone back to the loaded state: not unsaved');
    await pressInPage(page, 'Control+Shift+z');
    assert.ok(Math.abs(await page.evaluate((p) => window.cc.find(p).position.x, MARKER) - (was.x + 40)) < 1e-3, 'redone');
    await pressInPage(page, 'Control+y');  // nothing left to redo: nothing changes
    await pressInPage(page, 'Control+z');

    // The node's other fields are steps too: an angle typed, then undone.
    const angle = field(page, 'angle').locator('input');
    const wasAngle = await page.evaluate((p) => window.cc.find(p).angle, STRIP);
    await page.click(`.studio-row[data-path="${STRIP}"]`);
    await angle.fill('12');
    await angle.press('Enter');
    assert.equal(await page.evaluate((p) => window.cc.find(p).angle, STRIP), 12);
    await pressInPage(page, 'Control+z');
    assert.equal(await page.evaluate((p) => window.cc.find(p).angle, STRIP), wasAngle);

    // A field of the terrain: Ctrl+Z restores it.
    await page.click(`.studio-row[data-path="${STRIP}"]`);
    const thickness = field(page, 'thickness').locator('input');
    await thickness.fill('50');
    await thickness.press('Enter');
    assert.equal(await page.evaluate((p) => window.cc.find(p).getComponent('Vorlane').get('thickness'), STRIP), 50);
    await pressInPage(page, 'Control+z');
    assert.equal(await page.evaluate((p) => window.cc.find(p).getComponent('Vorlane').get('thickness'), STRIP), 0);
    assert.equal(await thickness.inputValue(), '0');

    // A double-click on the band inserts a marker there, which is selected; Delete removes it.
    const spot = await onStrip(page, STRIP);
    assert.ok(spot, 'a point of the band');
    await page.mouse.dblclick(spot.x, spot.y);
    await frames(page, 3);
    const withNew = await markers(page);
    assert.equal(withNew.length, loadedMarkers.length + 1, withNew.join());
    const added = withNew.find((n) => !loadedMarkers.includes(n));
    assert.equal(await selected(page), `${STRIP}/${added}`);
    const where = await screenOf(page, `${STRIP}/${added}`);
    assert.ok(Math.hypot(where.x - spot.x, where.y - spot.y) < 12, `the marker ${JSON.stringify(where)} where clicked ${JSON.stringify(spot)}`);
    const points = await page.evaluate((p) => window.cc.find(p).getComponent('Vorlane').get('controlPoints').length, STRIP);
    assert.equal(points, withNew.length, 'the strip runs through the new marker');
    await pressInPage(page, 'Delete');
    assert.deepEqual(await markers(page), loadedMarkers);
    assert.equal(await selected(page), null);

    // The four templates from the toolbar's Add menu, at the view's centre.
    for (const [label, name] of [['Surface strip', 'surface'], ['Ground under a surface', 'ground and surface'],
      ['Closed ring with fill', 'ring'], ['Rope of hinged points', 'rope']]) {
      await page.click('.studio-toolbar button[data-action="add"]');
      await page.click(`.studio-dialog .studio-choice:has-text("${label}")`);
      await frames(page, 3);
      assert.equal(await selected(page), `Canvas/${name}`);
    }
    await frames(page, 30);
    const made = await page.evaluate(() => ({
      surface: window.cc.find('Canvas/surface').getComponent('Vorlane').get('vertexesSegment').length,
      follower: window.cc.find('Canvas/ground and surface/ground').getComponent('Vorlane').get('vertexesSegment').length,
      fill: window.cc.find('Canvas/ring/fill').getComponent('MeshSprite').get('vertexes').length,
      rope: window.cc.find('Canvas/rope').children.filter((c) => c.name.startsWith('gizmo_')).length,
      ropeTop: window.cc.find('Canvas/rope/gizmo_1').position,
      ropeEnd: window.cc.find('Canvas/rope/gizmo_7').position,
    }));
    assert.ok(made.surface > 10 && made.follower === made.surface, JSON.stringify(made));
    assert.ok(made.fill >= 4, 'the ring hands its fill the inside');
    assert.equal(made.rope, 7);
    assert.ok(made.ropeEnd.y < made.ropeTop.y - 200, `the rope hangs from its first point: ${JSON.stringify(made)}`);
    await screenshot(page, 'studio-templates');
    // A second surface gets a name of its own, so that paths stay unique.
    assert.equal(await page.evaluate(() => window.cc.studio.actions.addTemplate('surface')), true);
    assert.equal(await selected(page), 'Canvas/surface 2');

    // Ctrl+D duplicates the selection, which then is the copy.
    await pressInPage(page, 'Control+d');
    assert.equal(await selected(page), 'Canvas/surface 2 copy');

    // Undo everything with the keys: the scene as loaded, not unsaved.
    const steps = await page.evaluate(() => window.cc.edit.steps().undo);
    for (let i = 0; i < steps; ++i) await page.keyboard.press('Control+z');
    await frames(page, 3);
    assert.equal(await page.evaluate(() => window.cc.edit.canUndo()), false);
    assert.equal(await page.evaluate(() => window.cc.edit.dirty()), false);
    assert.equal(await settledDocument(page), asLoaded);
    assert.equal(await dirtyMark(page), '');

    // More than 200 steps are kept: 220 moves undone one by one give back the loaded place.
    const long = await page.evaluate((p) => {
      const from = window.cc.find(p).position;
      for (let i = 1; i <= 220; ++i) window.cc.edit.move(p, from.x + i, from.y);
      const kept = window.cc.edit.steps().undo;
      let undone = 0;
      while (window.cc.edit.undo()) ++undone;
      const back = window.cc.find(p).position;
      return { kept, undone, back: back.x === from.x && back.y === from.y, dirty: window.cc.edit.dirty() };
    }, MARKER);
    assert.deepEqual(long, { kept: 220, undone: 220, back: true, dirty: false });
    const errors = messages.filter((m) => m.type === 'error').map((m) => m.text);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

const optionValues = (select) => select.evaluate((s) => Array.from(s.options, (o) => o.value));

test('reference pickers offer the scene\'s candidates and write through undoable edits; the frame picker shows thumbnails', { timeout: 120000 }, async () => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openStudio();
  try {
    // The follower's target: "none" and the one other strip; none, then the surface again, each
    // one step, and Ctrl+Z goes back through them.
    await enterThroughMenu(page, 'scene_BASE2');
    await page.keyboard.press('F2');
    const follower = 'Canvas/地形', surface = 'Canvas/地表';
    const target = () => page.evaluate((p) => window.cc.find(p).getComponent('Vorlane').get('syncTarget'), follower);
    await page.evaluate((p) => window.cc.studio.select(p), follower);
    await frames(page, 2);
    const sync = field(page, 'syncTarget').locator('select');
    assert.deepEqual(await optionValues(sync), ['', surface]);
    assert.equal(await sync.inputValue(), surface);
    assert.equal(await target(), surface);
    await sync.selectOption('');
    await frames(page, 2);
    assert.equal(await target(), null, 'none chosen');
    await sync.selectOption(surface);
    await frames(page, 2);
    assert.equal(await target(), surface, 'the surface chosen again');
    assert.equal(await field(page, 'syncTarget').locator('.studio-error').textContent(), '');
    await pressInPage(page, 'Control+z');
    assert.equal(await target(), null, 'undo: none again');
    assert.equal(await sync.inputValue(), '', 'the picker reads the engine back');
    await pressInPage(page, 'Control+z');
    assert.equal(await target(), surface, 'undo: as loaded');
    await screenshot(page, 'studio-sync-target');

    // A ring's fill: the MeshSprite nodes, the current one chosen; another one is taken.
    await page.keyboard.press('F2');
    await enterThroughMenu(page, 'scene_CLOSEDAREA');
    await page.keyboard.press('F2');
    const ring = 'Canvas/area1/vl3';
    await page.evaluate((p) => window.cc.studio.select(p), ring);
    await frames(page, 2);
    const fill = field(page, 'innerMeshSprite').locator('select');
    assert.deepEqual(await optionValues(fill), ['', 'Canvas/area1/MeshSprite', 'Canvas/area2/MeshSprite-001', 'Canvas/area3/MeshSprite-001']);
    assert.equal(await fill.inputValue(), 'Canvas/area1/MeshSprite');
    const fillOf = () => page.evaluate((p) => window.cc.find(p).getComponent('Vorlane').get('innerMeshSprite'), ring);
    await fill.selectOption('Canvas/area3/MeshSprite-001');
    await frames(page, 2);
    assert.deepEqual(await fillOf(), { node: 'Canvas/area3/MeshSprite-001', type: 'MeshSprite' });
    await pressInPage(page, 'Control+z');
    assert.deepEqual(await fillOf(), { node: 'Canvas/area1/MeshSprite', type: 'MeshSprite' });
    // A candidate removed after the list was read is refused, the engine's words beside the field.
    assert.ok(await page.evaluate(() => window.cc.edit.remove('Canvas/area2/MeshSprite-001')));
    await fill.selectOption('Canvas/area2/MeshSprite-001');
    await frames(page, 2);
    assert.match(await field(page, 'innerMeshSprite').locator('.studio-error').textContent(), /MeshSprite-001/);
    assert.deepEqual(await fillOf(), { node: 'Canvas/area1/MeshSprite', type: 'MeshSprite' }, 'the fill kept');
    assert.equal(await fill.inputValue(), 'Canvas/area1/MeshSprite', 'the picker reads the engine back');
    await pressInPage(page, 'Control+z');

    // The strip's frame: a thumbnail of the chosen one beside the select, and a grid of all
    // frames, each with its image; a click in the grid changes the strip's frame.
    const frame = field(page, 'spFrame');
    const image = (loc) => loc.evaluate((e) => getComputedStyle(e).backgroundImage);
    assert.match(await image(frame.locator('.studio-frame-preview .studio-thumb-image')), /^url\(/);
    await frame.locator('.studio-frame-preview').click();
    const cells = page.locator('.studio-frame-grid .studio-frame-cell');
    const shown = await cells.evaluateAll((all) => all.map((c) => ({
      name: c.dataset.frame, image: getComputedStyle(c.querySelector('.studio-thumb-image')).backgroundImage,
      width: c.querySelector('.studio-thumb-image').getBoundingClientRect().width })));
    const names = await page.evaluate(() => window.cc.assetManager.spriteFrames().map((f) => f.name));
    assert.deepEqual(shown.map((c) => c.name), names);
    for (const c of shown) assert.ok(/^url\(/.test(c.image) && c.width > 0, `${c.name}: ${c.image}, ${c.width} px`);
    await screenshot(page, 'studio-frame-grid');
    const before = await page.evaluate((p) => window.cc.find(p).getComponent('Vorlane').get('spFrame').name, ring);
    const other = names.find((n) => n !== before && n.startsWith('terrain'));
    await cells.filter({ has: page.locator(`xpath=self::*[@data-frame="${other}"]`) }).click();
    await frames(page, 2);
    assert.equal(await page.locator('.studio-frame-grid').count(), 0, 'the grid closes');
    assert.equal(await page.evaluate((p) => window.cc.find(p).getComponent('Vorlane').get('spFrame').name, ring), other);
    assert.equal(await frame.locator('select').inputValue(), other);
    const errors = messages.filter((m) => m.type === 'error' && !m.text.includes('MeshSprite-001'));
    assert.deepEqual(errors, [], 'no error but the refusal');
  } finally {
    await close();
  }
});

test('Open offers the examples, which the menu does not; an edge-frame range typed, added and removed, each undone', { timeout: 120000 }, async () => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openStudio();
  try {
    const menu = await page.evaluate(() => window.cc.find('Canvas').children.map((c) => c.name));
    await page.keyboard.press('F2');
    await page.click('.studio-toolbar button[data-action="open"]');
    const example = page.locator('.studio-dialog .studio-choice[data-value="example:example_terrain_tools"]');
    await example.waitFor();
    assert.equal(await page.locator('.studio-dialog .studio-choice[data-value="demo:example_terrain_tools"]').count(), 0);
    await example.click();
    await waitForScene(page, 'example_terrain_tools');
    assert.ok(!menu.some((n) => n.includes('example')), 'the menu has no button for it');

    const PATH = 'Canvas/path';
    const ranges = () => page.evaluate((p) => window.cc.find(p).getComponent('Vorlane').get('edgeFrames')
      .map((e) => [e.from, e.to, e.frame && e.frame.name]), PATH);
    const asLoaded = await ranges();
    assert.deepEqual(asLoaded.map((e) => e[2]), ['terrain-surface2', 'terrain-ground2', 'terrain-ground2']);
    await page.evaluate((p) => window.cc.studio.select(p), PATH);
    await frames(page, 2);
    const edge = field(page, 'edgeFrames');
    await edge.scrollIntoViewIfNeeded();
    await screenshot(page, 'studio-edge-frames');

    // The floors' range narrowed by typing its end: one step.
    const to = edge.locator('input[aria-label="edgeFrames 1 to"]');
    await to.fill('30');
    await to.press('Enter');
    await frames(page, 2);
    assert.deepEqual((await ranges())[0], [-40, 30, 'terrain-surface2']);
    // A range added after the last one (the next 45°, its frame), then the first one removed.
    await edge.locator('button[aria-label="edgeFrames add"]').click();
    await frames(page, 2);
    assert.deepEqual((await ranges())[3], [-40, 5, 'terrain-ground2']);
    await edge.locator('button[aria-label="edgeFrames 1 remove"]').click();
    await frames(page, 2);
    assert.equal((await ranges()).length, 3);
    // Beyond a turn: refused, the engine's words beside the field, the list kept.
    const from = edge.locator('input[aria-label="edgeFrames 1 from"]');
    await from.fill('400');
    await from.press('Enter');
    await frames(page, 2);
    assert.match(await edge.locator('.studio-error').textContent(), /beyond -360 … 360 °/);
    assert.equal((await ranges())[0][0], 40);
    for (let i = 0; i < 3; ++i) await pressInPage(page, 'Control+z');
    assert.deepEqual(await ranges(), asLoaded, 'undone back to the scene as loaded');
    const errors = messages.filter((m) => m.type === 'error');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('save under a name, reload the page, open it: the same document; a bad name and a broken file are refused', { timeout: 120000 }, async () => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openStudio();
  try {
    await enterThroughMenu(page, 'scene_BASE1');
    await page.keyboard.press('F2');
    assert.equal(await page.evaluate(() => window.cc.studio.actions.addTemplate('ring')), true);
    await frames(page, 3);

    // Save with Ctrl+S: a name outside the safe set is refused beside the field, then a good one.
    await pressInPage(page, 'Control+s');
    const name = page.locator('.studio-dialog input');
    await name.fill('../hills');
    await name.press('Enter');
    assert.match(await page.locator('.studio-dialog .studio-error').textContent(), /only letters/);
    await name.fill('my_hills');
    await name.press('Enter');
    await waitFor('saved', async () => /saved as my_hills/.test(await page.locator('.studio-status').textContent()));
    assert.equal(await dirtyMark(page), '', 'saved: no unsaved mark');
    const saved = settled(readFileSync(join(folder, 'scenes', 'my_hills.json'), 'utf8'));
    assert.equal(await settledDocument(page), saved, 'the file holds the scene');

    // A new page (a restart of the page), then Open → the saved one.
    await page.reload();
    await waitForScene(page, 'scene_START', 30000);
    await waitFor('the studio', () => page.evaluate(() => typeof window.cc?.studio?.toggle === 'function'));
    await page.keyboard.press('F2');
    await page.click('.studio-toolbar button[data-action="open"]');
    await page.locator('.studio-dialog .studio-choice').first().waitFor();
    const demo = await page.locator('.studio-dialog .studio-choice[data-value^="demo:"]').allTextContents();
    assert.ok(MENU.every((m) => demo.includes(m.scene)) && demo.includes('scene_START'), demo.join());
    await page.click('.studio-dialog .studio-choice[data-value="saved:my_hills"]');
    await waitFor('the saved scene', async () => (await page.evaluate(() => window.cc.find('Canvas/ring') !== null)));
    assert.equal(await settledDocument(page), saved, 'opened as it was saved');
    assert.equal(await page.evaluate(() => window.cc.edit.dirty()), false);

    // Open a broken document from a file: the loader's message in the status, the scene stays.
    await page.click('.studio-toolbar button[data-action="open"]');
    const chooser = page.waitForEvent('filechooser');
    await page.click('.studio-dialog .studio-choice[data-value="file:"]');
    await (await chooser).setFiles({ name: 'broken.json', mimeType: 'application/json', buffer: Buffer.from('{"name": "x", "nodes": [') });
    await waitFor('the refusal', async () => /broken\.json: the scene document is not valid JSON/.test(await page.locator('.studio-status').textContent()));
    assert.ok(await page.evaluate(() => window.cc.find('Canvas/ring') !== null), 'the running scene stays');
    assert.ok(messages.some((m) => m.type === 'error' && m.text.includes('broken.json')));
  } finally {
    await close();
  }
});

test('leaving the scene over unsaved edits asks first, also with studio mode closed: Stay keeps them, Leave goes', { timeout: 90000 }, async () => {
  assert.ok(engine, noEngine);
  const { page, close } = await openStudio();
  try {
    await enterThroughMenu(page, 'scene_BASE1');
    // No edits: the back button leaves at once, as without studio mode.
    await page.keyboard.press('F2');
    await clickNode(page, BACK);
    await waitForScene(page, 'scene_START');
    await page.keyboard.press('F2');
    await enterThroughMenu(page, 'scene_BASE1');
    await page.keyboard.press('F2');
    assert.equal(await page.evaluate((p) => window.cc.edit.move(p, 0, 0), MARKER), true);
    await clickNode(page, BACK);
    await frames(page, 5);
    assert.equal(await sceneName(page), 'scene_BASE1', 'held back');
    assert.ok(await page.locator('.studio-dialog').isVisible());
    assert.match(await page.locator('.studio-dialog').textContent(), /not saved/);
    await page.click('.studio-dialog button:has-text("Stay")');
    await frames(page, 5);
    assert.equal(await sceneName(page), 'scene_BASE1');
    assert.equal(await page.evaluate(() => window.cc.edit.dirty()), true, 'the edits are still there');

    // Open another scene from the list: asked too.
    await page.click('.studio-toolbar button[data-action="open"]');
    await page.click('.studio-dialog .studio-choice[data-value="demo:scene_ROPE"]');
    assert.match(await page.locator('.studio-dialog').textContent(), /not saved/);
    await page.click('.studio-dialog button:has-text("Stay")');
    assert.equal(await sceneName(page), 'scene_BASE1');

    // With studio mode closed the question opens it: the panels hold the question.
    await page.keyboard.press('F2');
    await clickNode(page, BACK);
    await frames(page, 5);
    assert.ok(await page.locator('.studio-dialog').isVisible(), 'the question shows with studio mode closed');
    await page.click('.studio-dialog button:has-text("Leave")');
    await waitForScene(page, 'scene_START');
  } finally {
    await close();
  }
});

test('each demo scene loaded, saved and loaded again gives the same document; a broken one leaves the scene', { timeout: 120000 }, async () => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openStudio();
  try {
    for (const name of ['scene_START', ...MENU.map((m) => m.scene)]) {
      const r = await page.evaluate(async (n) => {
        await new Promise((done) => window.cc.director.loadScene(n, done));
        const scenes = await System.import('./cocos-js/scene_store.js');
        // A playing animation's frame differs from its start: the first save is the reference.
        const first = window.cc.director.sceneDocument();
        const saved = await scenes.saveScene('trip', first);
        const opened = await scenes.openScene(await scenes.readScene('trip'), 'trip.json');
        const second = window.cc.director.sceneDocument();
        const again = await scenes.openScene(second, 'trip.json');
        return { saved: saved.ok, opened, again, same: second === window.cc.director.sceneDocument(), scene: window.cc.director.getScene().name };
      }, name);
      assert.deepEqual(r, { saved: true, opened: true, again: true, same: true, scene: name }, name);
    }
    const refused = await page.evaluate(async () => {
      const scenes = await System.import('./cocos-js/scene_store.js');
      return scenes.openScene('{"name": "x"}', 'shapeless.json');
    });
    assert.equal(refused, false);
    assert.equal(await sceneName(page), MENU.at(-1).scene, 'the running scene stays');
    assert.ok(messages.some((m) => m.type === 'error' && m.text.includes('shapeless.json: scene has no "nodes" list')));
  } finally {
    await close();
  }
});

test('a selected marker\'s point settings: sharp kinks the strip, a width out of range is refused, both undo and are saved', { timeout: 90000 }, async () => {
  assert.ok(engine, noEngine);
  const { page, close } = await openStudio();
  try {
    await enterThroughMenu(page, 'scene_BASE1');
    await page.keyboard.press('F2');
    await page.evaluate((m) => window.cc.studio.select(m), MARKER);
    await frames(page, 2);
    const curve = () => page.evaluate((p) => window.cc.find(p).getComponent('Vorlane').get('vertexesSegment'), STRIP);
    const smooth = await curve();
    const point = () => page.evaluate((m) => {
      const p = window.cc.find(m).getComponent('VorlanePoint');
      return { sharp: p.get('sharp'), widthScale: p.get('widthScale') };
    }, MARKER);

    await field(page, 'sharp').locator('input').check();
    await frames(page, 2);
    assert.deepEqual(await point(), { sharp: true, widthScale: 1 });
    const kinked = await curve();
    assert.equal(kinked.length, smooth.length, 'the same subdivisions');
    assert.notDeepEqual(kinked, smooth, 'the curve turns sharply at the marker now');
    const at = await page.evaluate((m) => window.cc.find(m).position, MARKER);
    assert.ok(kinked.some((q) => q.x === at.x && q.y === at.y), 'and passes through it');

    const width = field(page, 'widthScale').locator('input');
    await width.fill('40');
    await width.press('Enter');
    assert.match(await field(page, 'widthScale').locator('.studio-error').textContent(), /0\.0625 … 16/);
    assert.equal((await point()).widthScale, 1, 'refused: the previous value stays');
    await width.fill('2');
    await width.press('Enter');
    assert.equal((await point()).widthScale, 2);
    assert.match(await page.evaluate(() => window.cc.edit.document()), /"_widthScale": ?2[,}\s][\s\S]*?"_sharp": ?true|"_sharp": ?true/);

    await pressInPage(page, 'Control+z');
    await pressInPage(page, 'Control+z');
    await frames(page, 2);
    assert.deepEqual(await point(), { sharp: false, widthScale: 1 });
    assert.deepEqual(await curve(), smooth, 'undone back to the smooth curve');
  } finally {
    await close();
  }
});

test('the desktop window: keys add a surface strip and save it into XDG_DATA_HOME; after a restart Open brings it back', { timeout: 150000 }, async () => {
  const xvfb = await startXvfb();
  const data = mkdtempSync(join(tmpdir(), 'vorlane-studio-data-'));
  let app;
  try {
    app = startDesktop(xvfb, [], { env: { XDG_DATA_HOME: data } });
    const { id, key } = await desktopWindow(xvfb);
    await key('F2');
    await key('a');       // the Add menu, its first template focused
    await key('Return');  // a surface strip at the view's centre
    await key('ctrl+s');  // the name prompt, the scene's name selected
    await x11(xvfb, 'xdotool', ['type', '--window', id, 'desk_studio']);
    await key('Return');
    const stored = join(data, 'vorlane', 'scenes', 'desk_studio.json');
    await waitFor('the saved file', () => existsSync(stored) || null, { timeoutMs: 10000, intervalMs: 200 });
    const doc = JSON.parse(readFileSync(stored, 'utf8'));
    const surface = doc.nodes.find((n) => n.name === 'Canvas')?.children?.find((n) => n.name === 'surface');
    assert.ok(surface && surface.components.some((c) => c.type === 'Vorlane'), 'the added strip is in the saved scene');
    assert.equal(surface.children.filter((c) => c.name.startsWith('gizmo_')).length, 4);
    await app.stop();

    // A restart: Ctrl+O, past the six demo scenes to the saved one, Enter. The page probe says
    // when the running scene holds the strip again.
    const probe = `(() => window.cc && window.cc.find('Canvas/surface') ? 'reopened ' + window.cc.edit.dirty() : null)()`;
    app = startDesktop(xvfb, ['--page-probe', probe], { env: { XDG_DATA_HOME: data }, program: 'vorlane-startup-trace' });
    const again = await desktopWindow(xvfb);
    await again.key('F2');
    await again.key('ctrl+o');
    await sleep(600);  // the list is read from the store
    for (let i = 0; i < 6; ++i) await again.key('Down');  // from the first of six demo scenes to the saved one
    await again.key('Return');
    const line = await waitFor('the saved scene opened', () => /^\S+ page (.*)$/m.exec(app.stdout())?.[1] ?? null,
      { timeoutMs: 15000, intervalMs: 200 });
    assert.equal(line, 'reopened false');
  } finally {
    await app?.stop();
    await xvfb.stop();
    rmSync(data, { recursive: true, force: true });
  }
});
