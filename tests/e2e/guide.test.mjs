// The user's guide's examples still work: every ```js block of docs/guide/*.md that follows a
// `<!-- checked -->` line runs in the page as it would in the console (as the body of an async
// function, so `await` works), without throwing and without a console error; a line whose comment
// is a plain literal (`strip.get('renderMode');  // 2`) must give that value. The scene document
// that follows `<!-- checked: scene document -->` must load through cc.director.loadSceneDocument
// and build what it describes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { root, openSuite, closeSuite, noEngine, openPage, sceneIs, waitFor } from './lib.mjs';

const GUIDE = join(root, 'docs/guide');

/** The fenced blocks of `lang` that follow a line `marker`, with the line they start on. */
function markedBlocks(file, marker, lang) {
  const lines = readFileSync(join(GUIDE, file), 'utf8').split('\n');
  const blocks = [];
  for (let i = 0; i + 1 < lines.length; ++i) {
    if (lines[i].trim() !== marker || lines[i + 1].trim() !== '```' + lang) continue;
    const end = lines.indexOf('```', i + 2);
    assert.ok(end > i, `${file}:${i + 1}: the block after ${marker} is not closed`);
    blocks.push({ where: `${file}:${i + 3}`, text: lines.slice(i + 2, end).join('\n') });
  }
  return blocks;
}

// A comment that is a literal and nothing else: a number, true/false/null, a quoted string, or an
// array or object of those, without an ellipsis (which marks a value shown in part).
const LITERAL = /^(-?\d+(\.\d+)?|true|false|null|'[^']*'|\[[^…]*\]|\{[^…]*\})$/;

/** The block with each `expression;  // literal` line turned into a check of that value. */
function withChecks(text) {
  return text.split('\n').map((line, n) => {
    const m = /^(\s*)(?!\/\/)(.+?);\s*\/\/\s*(.+?)\s*$/.exec(line);
    if (!m || !LITERAL.test(m[3]) || /^(const|let|var)\s/.test(m[2]) || /[^=!<>]=[^=]/.test(m[2])) return line;
    return `${m[1]}__expect(${m[2]}, (${m[3]}), ${JSON.stringify(`line ${n + 1}: ${line.trim()}`)});`;
  }).join('\n');
}

/** Runs `source` in the page; resolves to the mismatched checks, or throws what the block threw. */
function runBlock(page, source) {
  return page.evaluate(async (body) => {
    const mismatches = [];
    const __expect = (actual, expected, where) => {
      if (JSON.stringify(actual) !== JSON.stringify(expected))
        mismatches.push(`${where}: got ${JSON.stringify(actual)}`);
    };
    const AsyncFunction = (async () => {}).constructor;
    await new AsyncFunction('__expect', body)(__expect);
    return mismatches;
  }, source);
}

let server, browser, engine;

before(async () => ({ server, browser, engine } = await openSuite()));
after(() => closeSuite({ server, browser }));

const pages = readdirSync(GUIDE).filter((f) => f.endsWith('.md')).sort();

test('the guide marks examples to check', () => {
  const count = pages.reduce((n, f) => n + markedBlocks(f, '<!-- checked -->', 'js').length, 0);
  assert.ok(count >= 10, `${count} checked examples`);
  assert.equal(pages.reduce((n, f) => n + markedBlocks(f, '<!-- checked: scene document -->', 'json').length, 0), 1);
});

for (const file of pages) {
  const blocks = markedBlocks(file, '<!-- checked -->', 'js');
  if (!blocks.length) continue;
  test(`the console examples of ${file} work`, { timeout: 30000 + 15000 * blocks.length }, async () => {
    assert.ok(engine, noEngine);
    const { page, errors, close } = await openPage(browser, server);
    try {
      await waitFor('the start scene', () => sceneIs(page, 'scene_START'), { timeoutMs: 30000 });
      for (const block of blocks) {
        const before = errors.length;
        const mismatches = await runBlock(page, withChecks(block.text)).catch((e) => {
          throw new Error(`${block.where}: the example throws: ${e.message}`);
        });
        assert.deepEqual(mismatches, [], `${block.where}: values other than the comments say`);
        assert.deepEqual(errors.slice(before), [], `${block.where}: console errors`);
      }
    } finally {
      await close();
    }
  });
}

test('the example scene document loads and builds its strip', { timeout: 60000 }, async () => {
  assert.ok(engine, noEngine);
  const [block] = pages.flatMap((f) => markedBlocks(f, '<!-- checked: scene document -->', 'json'));
  const doc = JSON.parse(block.text);
  const { page, errors, close } = await openPage(browser, server);
  try {
    await waitFor('the start scene', () => sceneIs(page, 'scene_START'), { timeoutMs: 30000 });
    assert.equal(await page.evaluate((text) => window.cc.director.loadSceneDocument(text, 'guide example'), block.text), true);
    await waitFor(`scene ${doc.name}`, () => sceneIs(page, doc.name));
    // A few frames: the strip has refreshed and made its markers' parts and its collider.
    await page.waitForTimeout(500);
    const built = await page.evaluate(() => {
      const hill = window.cc.find('Canvas/hill');
      const holder = window.cc.find('Canvas/hill/physicContainerNode');
      return {
        children: hill.children.map((c) => c.name),
        marker: window.cc.find('Canvas/hill/gizmo_1').components,
        colliderPoints: holder.getComponent('cc.PolygonCollider2D').get('points').length,
        segmentPoints: hill.getComponent('Vorlane').get('vertexesSegment').length,
      };
    });
    assert.deepEqual(built.children, ['gizmo_1', 'gizmo_2', 'gizmo_3', 'gizmo_4', 'physicContainerNode']);
    assert.deepEqual(built.marker, ['cc.UIOpacity', 'cc.UITransform', 'cc.Sprite', 'VorlanePoint', 'MoveWithTouch']);
    assert.ok(built.segmentPoints > 4, 'the curve is sampled between the markers');
    assert.equal(built.colliderPoints, 2 * built.segmentPoints);
    assert.deepEqual(errors, [], 'console errors');
  } finally {
    await close();
  }
});
