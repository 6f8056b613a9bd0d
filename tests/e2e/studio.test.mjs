// Studio mode in the page, through what a person does: F2 and the edge tab open and close the
// panels; a click on a marker or on a terrain's band in the canvas selects that node (the tree
// highlights it, the outline is drawn around what is drawn); a field changed in the inspector
// changes the strip; a refused value is explained beside its field. The idle frame cost with the
// panels open is measured against closed in the same run.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { openSuite, closeSuite, noEngine, screenshot, waitFor, startXvfb, startDesktop, windowsTitled, x11, outputDir, execFileP, sleep } from './lib.mjs';
import { enterThroughMenu, frames, openDemo, screenOf, assertQuietConsole, percentile, saveMetrics, toCss, worldOf, waitForScene } from './demo_lib.mjs';

let server, browser, engine;

before(async () => ({ server, browser, engine } = await openSuite()));
after(() => closeSuite({ server, browser }));

const TERRAIN = 'Canvas/横向地表-1-平滑';
const MARKER = `${TERRAIN}/gizmo_5`;

const isOpen = (page) => page.evaluate(() => window.cc.studio?.isOpen() ?? null);
const selectedRow = (page) => page.evaluate(() => document.querySelector('.studio-row.selected')?.dataset.path ?? null);

/** Bounds of the drawn outline (page pixels), or null when none is drawn. */
function outlineBounds(page) {
  return page.evaluate(() => {
    const d = document.querySelector('.studio-outline path')?.getAttribute('d') ?? '';
    const n = (d.match(/-?\d+(\.\d+)?/g) ?? []).map(Number);
    if (n.length < 4) return null;
    const xs = n.filter((_, i) => i % 2 === 0), ys = n.filter((_, i) => i % 2 === 1);
    return { left: Math.min(...xs), right: Math.max(...xs), top: Math.min(...ys), bottom: Math.max(...ys), segments: n.length / 4 };
  });
}

async function clickAt(page, at) {
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await frames(page, 1);
  await page.mouse.up();
  await frames(page, 2);
}

async function openStudioDemo() {
  const demo = await openDemo(browser, server);
  await waitFor('the studio', () => demo.page.evaluate(() => typeof window.cc?.studio?.toggle === 'function'));
  return demo;
}

test('F2 and the edge tab toggle the panels; the tab clears the demo\'s own buttons', { timeout: 60000 }, async () => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openStudioDemo();
  try {
    assert.equal(await isOpen(page), false, 'closed at start');
    assert.equal(await page.locator('.studio-tree').isVisible(), false);
    await page.keyboard.press('F2');
    assert.equal(await isOpen(page), true);
    assert.ok(await page.locator('.studio-tree').isVisible() && await page.locator('.studio-inspector').isVisible());
    await page.keyboard.press('F2');
    assert.equal(await isOpen(page), false);
    await page.click('#studio-toggle');
    assert.equal(await isOpen(page), true);
    await page.click('#studio-toggle');
    assert.equal(await isOpen(page), false);

    // The tab lies on no button of the menu or the overlay: nothing the engine draws to be
    // pressed is under any of its corners.
    const box = await page.locator('#studio-toggle').boundingBox();
    const under = await page.evaluate((b) => [[b.x, b.y], [b.x + b.width, b.y], [b.x, b.y + b.height], [b.x + b.width, b.y + b.height]]
      .map(([x, y]) => window.cc.studio.pick(x, y)).filter((p) => p && /button|backStart|onoffDebug/.test(p)), box);
    assert.deepEqual(under, [], 'buttons under the tab');
    assertQuietConsole(messages);
  } finally {
    await close();
  }
});

test('clicks select a marker and a terrain band; the tree and the outline show the selection', { timeout: 90000 }, async () => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openStudioDemo();
  try {
    await enterThroughMenu(page, 'scene_BASE1');
    await page.keyboard.press('F2');
    await frames(page, 2);

    const marker = await screenOf(page, MARKER);
    await clickAt(page, marker);
    assert.equal(await page.evaluate(() => window.cc.studio.selected()), MARKER);
    await waitFor('the marker highlighted in the tree', async () => (await selectedRow(page)) === MARKER);
    const ring = await outlineBounds(page);
    assert.ok(ring && ring.segments === 4, `a sprite's rectangle: ${JSON.stringify(ring)}`);
    assert.ok(ring.left <= marker.x && marker.x <= ring.right && ring.top <= marker.y && marker.y <= ring.bottom,
      `outline ${JSON.stringify(ring)} around the marker at ${JSON.stringify(marker)}`);
    assert.ok(ring.right - ring.left < 120 && ring.bottom - ring.top < 120, 'the outline is the marker\'s, not a larger node\'s');

    // The band: the point of the strip's drawn line farthest from its markers, in page pixels.
    const bandAt = await page.evaluate((path) => {
      const t = window.cc.find(path);
      const w = t.worldPosition;
      const markers = t.children.filter((c) => c.name.startsWith('gizmo')).map((c) => c.worldPosition);
      let best = null, bestGap = -1;
      for (const p of t.getComponent('Vorlane').get('vertexesSegment')) {
        const at = { x: w.x + p.x, y: w.y + p.y };
        const gap = Math.min(...markers.map((m) => Math.hypot(m.x - at.x, m.y - at.y)));
        if (gap > bestGap) { bestGap = gap; best = at; }
      }
      return { x: best.x, y: 720 - best.y };
    }, TERRAIN);
    const picked = await page.evaluate(({ x, y }) => {
      // On the line or just beside it, inside the band.
      for (const dy of [0, 2, -2, 4, -4, 6, -6, 8, -8]) {
        const p = window.cc.studio.pick(x, y + dy);
        if (p) return { path: p, y: y + dy };
      }
      return null;
    }, bandAt);
    assert.equal(picked?.path, TERRAIN, `picked ${JSON.stringify(picked)} under the line`);
    await clickAt(page, { x: bandAt.x, y: picked.y });
    await waitFor('the terrain highlighted in the tree', async () => (await selectedRow(page)) === TERRAIN);
    const outline = await outlineBounds(page);
    assert.ok(outline && outline.segments > 20, `the strip's boundary: ${JSON.stringify(outline)}`);
    assert.ok(outline.left <= bandAt.x && bandAt.x <= outline.right, 'the outline spans the band where it was clicked');
    assert.equal(await page.locator('.studio-inspector .studio-title').textContent(), '横向地表-1-平滑');

    // A click in the tree selects too; Escape clears the selection.
    await page.click(`.studio-row[data-path="${MARKER}"]`);
    assert.equal(await page.evaluate(() => window.cc.studio.selected()), MARKER);
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => window.cc.studio.selected()), null);
    await frames(page, 2);
    assert.equal(await outlineBounds(page), null, 'no outline without a selection');
    assertQuietConsole(messages);
  } finally {
    await close();
  }
});

test('an edge-framed strip is picked and outlined as one drawing, its frames\' stretches and corner pieces included', { timeout: 90000 }, async () => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openStudioDemo();
  try {
    assert.equal(await page.evaluate(() => window.cc.assetManager.loadBundle('examples')), true);
    await page.evaluate(() => window.cc.director.loadScene('example_terrain_tools'));
    await waitForScene(page, 'example_terrain_tools');
    await page.keyboard.press('F2');
    await frames(page, 3);
    const PATH = 'Canvas/path';
    // The path's curve in page pixels, and which of its points lie away from its markers.
    const curve = await page.evaluate((p) => {
      const t = window.cc.find(p);
      const w = t.worldPosition;
      const marks = t.children.filter((c) => c.name.startsWith('gizmo')).map((c) => c.worldPosition);
      return t.getComponent('Vorlane').get('vertexesSegment').map((q) => {
        const at = { x: w.x + q.x, y: w.y + q.y };
        return { x: at.x, y: 720 - at.y, clear: Math.min(...marks.map((m) => Math.hypot(m.x - at.x, m.y - at.y))) > 50 };
      });
    }, PATH);
    // Every stretch is drawn by an edge frame or the strip's own frame: on or just beside the line
    // (inside the band) a pick finds the strip itself, never a node of its parts.
    const picks = await page.evaluate((points) => points.filter((p) => p.clear).map((p) => {
      for (const dy of [0, 2, -2, 4, -4, 6, -6, 8, -8]) {
        const hit = window.cc.studio.pick(p.x, p.y + dy);
        if (hit) return { hit, x: p.x, y: p.y + dy };
      }
      return { hit: null, x: p.x, y: p.y };
    }), curve);
    const onStrip = picks.filter((p) => p.hit === PATH);
    const under = picks.filter((p) => p.hit && p.hit.startsWith(`${PATH}/`) && !p.hit.includes('gizmo'));
    assert.deepEqual(under, [], 'picked a part of the strip as a node of its own');
    assert.ok(onStrip.length >= 0.8 * picks.length, `${onStrip.length} of ${picks.length} points on the band pick the strip`);

    // A click on the band selects the strip; the outline goes round the whole band.
    await clickAt(page, onStrip[Math.floor(onStrip.length / 2)]);
    await waitFor('the strip highlighted in the tree', async () => (await selectedRow(page)) === PATH);
    assert.equal(await page.evaluate(() => window.cc.studio.selected()), PATH);
    await frames(page, 2);
    const outline = await outlineBounds(page);
    const xs = curve.map((p) => p.x), ys = curve.map((p) => p.y);
    const span = { left: Math.min(...xs), right: Math.max(...xs), top: Math.min(...ys), bottom: Math.max(...ys) };
    assert.ok(outline && outline.segments > 40, `the band's boundary: ${JSON.stringify(outline)}`);
    assert.ok(outline.left <= span.left + 2 && outline.right >= span.right - 2 && outline.top <= span.top + 2 &&
      outline.bottom >= span.bottom - 2, `outline ${JSON.stringify(outline)} round the curve ${JSON.stringify(span)}`);
    // The tree offers the strip's markers, no node for its parts.
    const rows = await page.evaluate((p) => [...document.querySelectorAll('.studio-row')].map((r) => r.dataset.path)
      .filter((r) => r.startsWith(`${p}/`)), PATH);
    assert.ok(rows.length > 0 && rows.every((r) => /gizmo|physicContainerNode/.test(r)), `rows under the strip: ${rows}`);
    // … and a save writes none.
    const saved = await page.evaluate(() => window.cc.edit.document());
    assert.ok(!/_edgeFrame_|_innerCorners_|_outerCorners_/.test(saved), 'the saved document holds no generated part');
    await screenshot(page, 'studio-edge-framed-strip-selected');
    assertQuietConsole(messages);
  } finally {
    await close();
  }
});

test('a ball and a fill are picked where they are drawn, a fill not in its stored box off the drawing', { timeout: 90000 }, async () => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openStudioDemo();
  try {
    await enterThroughMenu(page, 'scene_BASE1');
    await page.keyboard.press('F2');
    // A ball keeps bouncing and rolling: its place is read and picked in one task, between frames.
    const ball = 'Canvas/gizmotagstar';
    for (let i = 0; i < 5; ++i) {
      const picked = await page.evaluate((b) => {
        const w = window.cc.find(b).worldPosition;
        return window.cc.studio.pick(w.x, 720 - w.y);
      }, ball);
      assert.equal(picked, ball, `pick ${i}`);
      await frames(page, 7);
    }
    await page.evaluate((b) => window.cc.studio.select(b), ball);
    await waitFor('the ball highlighted in the tree', async () => (await selectedRow(page)) === ball);
    const ring = await outlineBounds(page);
    assert.ok(ring && ring.segments === 4, `a ball's rectangle: ${JSON.stringify(ring)}`);

    // The fill of area1 is drawn far from its node, whose stored box stays empty. (The inspector
    // lies over the menu's last button: closed on the way.)
    await page.keyboard.press('F2');
    await enterThroughMenu(page, 'scene_CLOSEDAREA');
    await page.keyboard.press('F2');
    const fill = 'Canvas/area1/MeshSprite';
    const { origin, line } = await page.evaluate((f) => ({
      origin: window.cc.find(f).worldPosition, line: window.cc.find(f).getComponent('MeshSprite').get('vertexes') }), fill);
    const mid = line.reduce((s, p) => ({ x: s.x + p.x / line.length, y: s.y + p.y / line.length }), { x: 0, y: 0 });
    const onDrawing = toCss({ x: origin.x + (mid.x + line[2].x) / 2, y: origin.y + (mid.y + line[2].y) / 2 });
    const inBox = toCss({ x: origin.x - 90, y: origin.y - 63 });
    const picks = await page.evaluate(([a, b]) => [window.cc.studio.pick(a.x, a.y), window.cc.studio.pick(b.x, b.y)], [onDrawing, inBox]);
    assert.equal(picks[0], fill, 'on the drawn fill');
    assert.notEqual(picks[1], fill, 'in the stored box, off the drawing');
    await page.evaluate((f) => window.cc.studio.select(f), fill);
    await frames(page, 2);
    const outline = await outlineBounds(page);
    assert.ok(outline && outline.left <= onDrawing.x && onDrawing.x <= outline.right && outline.top <= onDrawing.y && onDrawing.y <= outline.bottom,
      `the fill's outline ${JSON.stringify(outline)} holds ${JSON.stringify(onDrawing)}`);
    await screenshot(page, 'studio-fill-selected');
    assertQuietConsole(messages);
  } finally {
    await close();
  }
});

test('a field changed in the inspector changes the strip; a refused or adjusted value is explained beside it', { timeout: 90000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openStudioDemo();
  try {
    await enterThroughMenu(page, 'scene_BASE1');
    await page.keyboard.press('F2');
    await page.click(`.studio-row[data-path="${TERRAIN}"]`);
    const field = (name) => page.locator(`.studio-inspector .studio-field[data-field="${name}"]`);
    const line = () => page.evaluate((p) => window.cc.find(p).getComponent('Vorlane').get('vertexesSegment').length, TERRAIN);
    assert.equal(await field('smoothness').locator('input').inputValue(), '16', 'the inspector shows the engine\'s value');
    const before = await line();

    // Typed and committed with Enter, as a person does; timed to the first frame drawn after it.
    const input = field('smoothness').locator('input');
    await input.fill('4');
    const timing = await page.evaluate(({ path }) => new Promise((done) => {
      const input = document.querySelector('.studio-inspector .studio-field[data-field="smoothness"] input');
      const start = performance.now();
      input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
      const points = () => window.cc.find(path).getComponent('Vorlane').get('vertexesSegment').length;
      // The engine's frame callback runs before this one in the next frame: it has drawn by then.
      requestAnimationFrame(() => done({ ms: performance.now() - start, points: points() }));
    }), { path: TERRAIN });
    const after = await line();
    assert.ok(after < before, `smoothness 16 → 4: the line has ${before} then ${after} points`);
    assert.equal(timing.points, after, 'the strip is rebuilt in the next frame');
    t.diagnostic(`field change → strip redrawn: ${timing.ms.toFixed(1)} ms (the next frame)`);
    assert.equal(await field('smoothness').locator('.studio-error').textContent(), '');

    // An odd count is taken adjusted, and the note says so beside the field.
    await input.fill('5');
    await input.press('Enter');
    assert.equal(await input.inputValue(), '6');
    assert.match(await field('smoothness').locator('.studio-error').textContent(), /odd/);

    // A thickness beyond the world's bound is refused: the message stands beside the field, the
    // strip keeps its thickness, and the field shows the engine's value again.
    const thickness = field('thickness').locator('input');
    await thickness.fill('1e12');
    await thickness.press('Enter');
    const refusal = await field('thickness').locator('.studio-error').textContent();
    assert.ok(refusal.length > 0 && await field('thickness').evaluate((e) => e.classList.contains('refused')), `refusal: "${refusal}"`);
    assert.equal(await thickness.inputValue(), '0');
    assert.equal(await page.evaluate((p) => window.cc.find(p).getComponent('Vorlane').get('thickness'), TERRAIN), 0);
    t.diagnostic(`refusal beside thickness: ${refusal}`);

    // An enum is chosen by name; the engine holds its value.
    const mode = field('renderMode').locator('select');
    assert.ok(await mode.count() === 1, 'renderMode is a select');
    await mode.selectOption({ label: 'TANGENT_MODE' });
    assert.equal(await page.evaluate((p) => window.cc.find(p).getComponent('Vorlane').get('renderMode'), TERRAIN), 1);
    assert.match(await field('renderMode').locator('.studio-meaning').textContent(), /\S/, 'the field says what it means');

    // Position through its x control: the node moves.
    const x = field('position').locator('input[data-axis="x"]');
    const was = await page.evaluate((p) => window.cc.find(p).position.x, TERRAIN);
    await x.fill(String(was + 25));
    await x.press('Enter');
    assert.ok(Math.abs(await page.evaluate((p) => window.cc.find(p).position.x, TERRAIN) - (was + 25)) < 1e-3);
    await frames(page, 3);
    await screenshot(page, 'studio-terrain-selected');
    // The engine's own warnings for the refused and adjusted values are the only ones besides the layers'.
    const extra = messages.filter((m) => m.type === 'warning' && /smoothness|thickness/.test(m.text));
    assert.ok(extra.length >= 2, 'the console has the engine\'s words too');
  } finally {
    await close();
  }
});

test('idle frame cost of scene_BASE1 with the panels open (a terrain outlined) against closed', { timeout: 120000 }, async (t) => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openStudioDemo();
  try {
    await enterThroughMenu(page, 'scene_BASE1');
    const sample = async (open) => {
      await page.evaluate((o) => (o ? window.cc.studio.open() : window.cc.studio.close()), open);
      if (open) await page.evaluate((p) => window.cc.studio.select(p), TERRAIN);
      await frames(page, 130);  // frameStats keeps the last frames; let it fill with this state
      return page.evaluate(() => ({ engine: window.cc.debug.frameStats().slice(-120), panel: window.cc.studio.panelTimes().slice(-120) }));
    };
    const closed = [], open = [], panel = [];
    for (let round = 0; round < 3; ++round) {
      closed.push(...(await sample(false)).engine);
      const o = await sample(true);
      open.push(...o.engine);
      panel.push(...o.panel);
    }
    const median = (xs) => percentile([...xs].sort((a, b) => a - b), 0.5);
    const m = { closedMs: median(closed), openMs: median(open), panelMs: median(panel) };
    m.ratio = (m.openMs + m.panelMs) / m.closedMs;
    t.diagnostic(`idle frame, median of ${closed.length}: closed ${m.closedMs.toFixed(3)} ms; open ${m.openMs.toFixed(3)} ms engine + ` +
      `${m.panelMs.toFixed(3)} ms panel work = ${m.ratio.toFixed(3)}× (aim ≤ 1.1×)`);
    saveMetrics({ studio_idle_frame: { ...m, frames: closed.length, date: new Date().toISOString() } });
    assert.ok(closed.length >= 300 && panel.length >= 300, 'frames ran in both states');
    assertQuietConsole(messages);
  } finally {
    await close();
  }
});

test('the desktop window: F2 opens and closes the panels over the running demo', { timeout: 120000 }, async () => {
  const xvfb = await startXvfb();
  let app;
  try {
    app = startDesktop(xvfb);
    const [id] = await waitFor('the main window', async () => {
      const found = await windowsTitled(xvfb, 'Kirrow2d(Vorlane2d)');
      return found.length > 0 ? found : null;
    }, { timeoutMs: 20000, intervalMs: 200 });
    const info = await x11(xvfb, 'xwininfo', ['-id', id]);
    const at = (key) => Number(new RegExp(`${key}:\\s+(-?\\d+)`).exec(info)?.[1]);
    const origin = { x: at('Absolute upper-left X'), y: at('Absolute upper-left Y') };
    // An empty stretch of the inspector (nothing selected), in window pixels from the top left.
    const probe = { x: origin.x + 1280 - 150, y: origin.y + 600 };
    mkdirSync(outputDir, { recursive: true });
    const shot = async (name) => {
      const file = join(outputDir, `${name}.png`);
      await execFileP('import', ['-window', 'root', file], { env: xvfb.env, timeout: 15000 });
      const { stdout } = await execFileP('convert', [file, '-format',
        `%[fx:int(255*p{${probe.x},${probe.y}}.r)],%[fx:int(255*p{${probe.x},${probe.y}}.g)],%[fx:int(255*p{${probe.x},${probe.y}}.b)]`, 'info:']);
      return stdout.trim().split(',').map(Number);
    };
    const panel = (rgb) => rgb.every((v, i) => Math.abs(v - [24, 26, 30][i]) <= 12);
    // Past the splash: the page has its studio tab; F2 goes to the focused web view.
    await sleep(8000);
    await x11(xvfb, 'xdotool', ['windowactivate', '--sync', id]).catch(() => {});
    await x11(xvfb, 'xdotool', ['windowfocus', '--sync', id]).catch(() => {});
    const closed = await shot('studio-desktop-closed');
    assert.ok(!panel(closed), `no panel before F2: ${closed}`);
    await x11(xvfb, 'xdotool', ['key', '--window', id, 'F2']);
    const open = await waitFor('the inspector on screen', async () => {
      const rgb = await shot('studio-desktop-open');
      return panel(rgb) ? rgb : null;
    }, { timeoutMs: 10000, intervalMs: 500 });
    assert.ok(open);
    await x11(xvfb, 'xdotool', ['key', '--window', id, 'F2']);
    await waitFor('the inspector gone', async () => !panel(await shot('studio-desktop-closed-again')), { timeoutMs: 10000, intervalMs: 500 });
  } finally {
    await app?.stop();
    await xvfb.stop();
  }
});
