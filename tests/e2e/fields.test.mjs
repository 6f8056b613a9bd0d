// The field metadata through the page's bridge, as the inspector and a person at the console use
// it: a terrain's fields() with meaning, kind, range, enum names and value, its node's; the loaded sprite
// frames by name; set taking a frame and an enum value by name, and refusing an unknown name or
// value with a message that names the field and what it takes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openSuite, closeSuite, noEngine, screenshot } from './lib.mjs';
import { enterThroughMenu, frames, openDemo as openDemoPage } from './demo_lib.mjs';

let server, browser, engine;

before(async () => ({ server, browser, engine } = await openSuite()));
after(() => closeSuite({ server, browser }));

const TERRAIN = 'Canvas/横向地表-1-平滑';

test('fields(), sprite frames by name, set by name and its refusals', { timeout: 90000 }, async () => {
  assert.ok(engine, noEngine);
  const { page, messages, close } = await openDemoPage(browser, server);
  try {
    await enterThroughMenu(page, 'scene_BASE1');
    const { fields, properties } = await page.evaluate((path) => {
      const terrain = window.cc.find(path).getComponent('Vorlane');
      return { fields: terrain.fields(), properties: terrain.properties };
    }, TERRAIN);
    assert.deepEqual(fields.map((f) => f.name), properties, 'one entry per registered property, in order');
    const byName = Object.fromEntries(fields.map((f) => [f.name, f]));
    for (const f of fields) assert.ok(f.meaning.length > 0, `${f.name} says what it means`);

    assert.equal(byName.renderMode.kind, 'enum');
    assert.deepEqual(byName.renderMode.enum, [
      { name: 'VERTICAL_MODE', value: 0 }, { name: 'TANGENT_MODE', value: 1 }, { name: 'TANGENT_MODE_CENTER', value: 2 }]);
    assert.equal(byName.renderMode.meaning, byName._renderMode.meaning, 'a property means what its field does');
    assert.deepEqual([byName.smoothness.min, byName.smoothness.max, byName.smoothness.step], [0, 32, 2]);
    assert.equal(byName.thickness.unit, 'px');
    assert.equal(byName.spFrame.kind, 'spriteFrame');
    assert.equal(byName.spFrame.value.name, 'terrain-surface');
    assert.equal(byName.innerMeshSprite.refClass, 'MeshSprite');
    assert.equal(byName.vertexesSegment.readOnly, true);
    assert.ok(Array.isArray(byName.controlPoints.value) && 'x' in byName.controlPoints.value[0], 'points as {x, y, z}');

    const nodeFields = await page.evaluate((path) => window.cc.find(path).fields(), TERRAIN);
    assert.deepEqual(nodeFields.map((f) => f.name), ['active', 'position', 'angle', 'scale']);
    const position = nodeFields.find((f) => f.name === 'position');
    assert.equal(position.kind, 'vector');
    assert.equal(position.unit, 'px');
    assert.ok(position.meaning.length > 0 && typeof position.value.x === 'number');

    const frameList = await page.evaluate(() => window.cc.assetManager.spriteFrames());
    const ground = frameList.find((f) => f.name === 'terrain-ground');
    assert.ok(ground, `terrain-ground among ${frameList.map((f) => f.name)}`);
    assert.deepEqual([ground.width, ground.height], [512, 512]);

    // Set by name: a frame from the catalogue, an enum value; both read back.
    const taken = await page.evaluate((path) => {
      const terrain = window.cc.find(path).getComponent('Vorlane');
      return {
        frame: terrain.set('spFrame', 'terrain-surface2'), frameNow: terrain.get('spFrame').name,
        mode: terrain.set('renderMode', 'TANGENT_MODE'), modeNow: terrain.get('renderMode'),
      };
    }, TERRAIN);
    assert.deepEqual(taken, { frame: true, frameNow: 'terrain-surface2', mode: true, modeNow: 1 });
    await frames(page, 3);
    await screenshot(page, 'fields-set-by-name');

    // Refusals: nothing changes and the console says why, naming the field and what it takes.
    const before = messages.length;
    const refused = await page.evaluate((path) => {
      const terrain = window.cc.find(path).getComponent('Vorlane');
      return [terrain.set('spFrame', 'no-such-frame'), terrain.set('renderMode', 'SIDEWAYS'), terrain.set('renderMode', 3),
        terrain.get('spFrame').name, terrain.get('renderMode')];
    }, TERRAIN);
    assert.deepEqual(refused, [false, false, false, 'terrain-surface2', 1]);
    const said = messages.slice(before).map((m) => m.text).join('\n');
    assert.match(said, /spFrame refused "no-such-frame" \(no sprite frame named 'no-such-frame' is loaded; cc\.assetManager\.spriteFrames\(\) lists the names\)/);
    assert.match(said, /renderMode refused "SIDEWAYS" \(not one of the names it takes: VERTICAL_MODE 0, TANGENT_MODE 1, TANGENT_MODE_CENTER 2\)/);
    assert.match(said, /renderMode refused 3 \(not one of the values it names: VERTICAL_MODE 0, TANGENT_MODE 1, TANGENT_MODE_CENTER 2\); kept 1/);
  } finally {
    await close();
  }
});
