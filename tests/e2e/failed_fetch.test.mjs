// A scene whose files cannot be fetched (an error status, or the server gone for a moment): the
// load says so, naming the file, the running scene goes on, and the next load fetches the file
// again and succeeds once it can be had. The same for a scene document and for an image it draws,
// and for a bundle's config read through cc.assetManager.loadBundle.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openSuite, closeSuite, noEngine, waitFor } from './lib.mjs';
import { openDemo, frames, sceneName, waitForScene } from './demo_lib.mjs';

let server, browser, engine;

before(async () => ({ server, browser, engine } = await openSuite({ testBundle: true })));
after(() => closeSuite({ server, browser }));

const STRIP = 'Canvas/横向地形-1-平滑';
// [what fails, the file of scene_BASE1 that fails, how it fails]
const FAILURES = [
  ['the scene document answers 404', 'assets/main/scenes/scene_BASE1.json', (route) => route.fulfill({ status: 404, body: 'gone' })],
  ['the scene document: server down', 'assets/main/scenes/scene_BASE1.json', (route) => route.abort('connectionrefused')],
  ['an image the scene draws answers 503', 'assets/main/native/98/9879776e-e258-4951-8d51-dac6a3c2ab45.png',
    (route) => route.fulfill({ status: 503, body: 'busy' })],
];

/** Loads `name` through the bridge; resolves to what loadScene answered and what onLaunched got. */
function loadScene(page, name) {
  return page.evaluate((n) => new Promise((done) => {
    let answered;
    const timer = setTimeout(() => done({ answered, launched: 'never' }), 10000);
    answered = window.cc.director.loadScene(n, (error) => {
      clearTimeout(timer);
      done({ answered, launched: error ? `error: ${error.message}` : 'ok' });
    });
    if (!answered) { clearTimeout(timer); done({ answered, launched: 'not asked' }); }
  }), name);
}

for (const [what, file, fail] of FAILURES) {
  test(`a scene load whose file failed is retried: ${what}`, async (t) => {
    assert.ok(engine, noEngine);
    let failing = true;
    let requests = 0;
    const { page, messages, close } = await openDemo(browser, server, {
      prepare: (context) => context.route(`**/${file}`, (route) => {
        ++requests;
        return failing ? fail(route) : route.continue();
      }),
    });
    t.after(close);

    const before = requests;  // the background fetch after the start may have tried already
    const seen = messages.length;
    const first = await loadScene(page, 'scene_BASE1');
    assert.ok(requests > before, `the load asks for ${file} again (${requests} requests, ${before} before)`);
    assert.ok(first.launched.startsWith('error: ') && first.launched.includes(file), `onLaunched reports the failure naming the file (${JSON.stringify(first)})`);
    assert.ok(messages.slice(seen).some((m) => m.type === 'error' && m.text.includes(file)),
      `the console names ${file}: ${JSON.stringify(messages.slice(seen).map((m) => m.text))}`);
    await frames(page, 10);
    assert.equal(await sceneName(page), 'scene_START', 'the running scene goes on');
    assert.equal(await page.evaluate(() => window.cc.find('Canvas/button1')?.activeInHierarchy), true);

    failing = false;
    const retried = requests;
    const second = await loadScene(page, 'scene_BASE1');
    assert.deepEqual(second, { answered: true, launched: 'ok' });
    assert.ok(requests > retried, 'the retry fetches the file again');
    await waitForScene(page, 'scene_BASE1');
    const frame = await page.evaluate((p) => window.cc.find(p).getComponent('Vorlane').get('_spFrame'), STRIP);
    assert.equal(frame?.uuid, '9879776e-e258-4951-8d51-dac6a3c2ab45@f9941', 'the strip draws its image');
    assert.deepEqual(messages.filter((m) => m.text.startsWith('uncaught')), []);
  });
}

test('a bundle whose config failed loads on the next loadBundle', async (t) => {
  assert.ok(engine, noEngine);
  let failing = true;
  const { page, messages, close } = await openDemo(browser, server, {
    prepare: (context) => context.route('**/assets/tests/config.json', (route) => (failing ? route.fulfill({ status: 500 }) : route.continue())),
  });
  t.after(close);
  await waitFor('window.cc', () => page.evaluate(() => typeof window.cc === 'object'));
  assert.equal(await page.evaluate(() => window.cc.assetManager.loadBundle('tests')), false);
  assert.ok(messages.some((m) => m.type === 'error' && m.text.includes('assets/tests/config.json answered 500')));
  failing = false;
  assert.equal(await page.evaluate(() => window.cc.assetManager.loadBundle('tests')), true);
  assert.deepEqual(await loadScene(page, 'engine_test'), { answered: true, launched: 'ok' });
});
