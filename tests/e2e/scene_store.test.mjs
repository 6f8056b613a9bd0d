// The scene store of `vorlane-serve --scenes DIR`: its routes through a plain HTTP client (who may
// write, what is refused), the page saving and opening through webapp/cocos-js/scene_store.js, and
// a page of another origin in the same browser that tries to read the token and to write.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { request as httpRequest, createServer } from 'node:http';
import { connect } from 'node:net';
import { mkdtempSync, readFileSync, readdirSync, existsSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer, launchBrowser, openPage, hasEngine, noEngine, waitFor, sceneIs } from './lib.mjs';

let server;
let folder;

before(async () => {
  folder = mkdtempSync(join(tmpdir(), 'vorlane-scenes-'));
  server = await startServer({ scenes: join(folder, 'scenes') });
});
after(async () => {
  await server?.stop();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

// One request with exactly these headers (fetch would add or refuse some, Origin among them).
function send(method, path, { headers = {}, body = null } = {}) {
  return new Promise((done, fail) => {
    if (body !== null) headers = { 'Content-Length': Buffer.byteLength(body), ...headers };
    const r = httpRequest({ host: '127.0.0.1', port: server.port, method, path, headers, timeout: 10000 }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => done({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks).toString() }));
    });
    r.on('timeout', () => r.destroy(new Error(`${method} ${path} timed out`)));
    r.on('error', fail);
    if (body !== null) r.write(body);
    r.end();
  });
}

// Sends a request head alone and resolves with what comes back until the server closes.
function headOnly(head) {
  return new Promise((done, fail) => {
    const socket = connect(server.port, '127.0.0.1');
    let data = '';
    socket.setTimeout(10000, () => { socket.destroy(); fail(new Error('no answer to the head')); });
    socket.on('connect', () => socket.write(head));
    socket.on('data', (chunk) => (data += chunk));
    socket.on('close', () => done(data));
    socket.on('error', () => done(data));
  });
}

const document = (nodes) => JSON.stringify({ name: 'hills', nodes });
const stored = (name) => readFileSync(join(folder, 'scenes', `${name}.json`), 'utf8');

test('the routes: a round trip from the own page, and every write they refuse', async () => {
  const token = (await send('GET', '/scenes/token')).body;
  assert.match(token, /^[0-9a-f]{64}$/);
  assert.deepEqual(JSON.parse((await send('GET', '/scenes/')).body), { scenes: [] });

  const own = { Origin: server.origin, 'X-Vorlane-Token': token, 'Content-Type': 'application/json' };
  const first = document([]);
  const second = document([{ name: 'Canvas' }]);
  assert.equal((await send('PUT', '/scenes/hills.json', { headers: own, body: first })).status, 204);
  assert.equal((await send('PUT', '/scenes/hills.json', { headers: own, body: second })).status, 204);
  const read = await send('GET', '/scenes/hills.json');
  assert.equal(read.status, 200);
  assert.equal(read.body, second);
  assert.equal(read.headers['access-control-allow-origin'], undefined, 'no other origin may read it');
  assert.equal(read.headers['cross-origin-resource-policy'], 'same-origin');
  assert.deepEqual(JSON.parse((await send('GET', '/scenes/')).body), { scenes: ['hills'] });
  assert.equal(readFileSync(join(folder, 'scenes', 'hills.json.prev'), 'utf8'), first, 'the previous version is kept');

  const refused = [
    ['foreign Origin', '/scenes/hills.json', { ...own, Origin: 'http://evil.example' }, first, 403],
    ['no Origin', '/scenes/hills.json', { 'X-Vorlane-Token': token }, first, 403],
    ['no token', '/scenes/hills.json', { Origin: server.origin }, first, 403],
    ['a wrong token', '/scenes/hills.json', { ...own, 'X-Vorlane-Token': '0'.repeat(64) }, first, 403],
    ['another Host (DNS rebinding)', '/scenes/hills.json', { ...own, Host: `evil.example:${server.port}` }, first, 403],
    ['a name leaving the folder', '/scenes/..%2Fescaped.json', own, first, 400],
    ['a name with a NUL', '/scenes/a%00b.json', own, first, 400],
    ['a name with a slash', '/scenes/a%2Fb.json', own, first, 400],
    ['not JSON', '/scenes/hills.json', own, '{"nodes": [', 400],
    ['too deep', '/scenes/hills.json', own, `{"a": ${'['.repeat(600)}${']'.repeat(600)}}`, 400],
  ];
  for (const [what, path, headers, body, status] of refused) {
    const answer = await send('PUT', path, { headers, body });
    assert.equal(answer.status, status, `${what}: ${answer.body}`);
    assert.ok(answer.body.trim().length > 0, `${what}: says why`);
  }
  // A document beyond 4 MiB is refused from its head, before its body is sent.
  const tooLarge = await headOnly(`PUT /scenes/big.json HTTP/1.1\r\nHost: 127.0.0.1:${server.port}\r\n` +
    `Origin: ${server.origin}\r\nX-Vorlane-Token: ${token}\r\nContent-Length: ${4 * 1024 * 1024 + 1}\r\n\r\n`);
  assert.match(tooLarge, /^HTTP\/1\.1 413 /);
  assert.match(tooLarge, /more than the 4194304 a scene may have/);
  assert.equal(stored('hills'), second, 'no refused write reached the file');
  assert.deepEqual(readdirSync(folder).sort(), ['scenes']);
  assert.deepEqual(readdirSync(join(folder, 'scenes')).sort(), ['hills.json', 'hills.json.prev']);

  // The token only for the own page: a browser's cross-site request gets none.
  assert.equal((await send('GET', '/scenes/token', { headers: { 'Sec-Fetch-Site': 'cross-site' } })).status, 403);
  assert.equal((await send('GET', '/scenes/token', { headers: { Origin: 'http://evil.example' } })).status, 403);
  // The asset set is served as before.
  assert.equal((await send('GET', '/index.html')).status, 200);
});

test('a refused write whose body is still being sent: the client reads the refusal, not a reset', async () => {
  const token = (await send('GET', '/scenes/token')).body;
  const own = { Origin: server.origin, 'X-Vorlane-Token': token, 'Content-Type': 'application/json' };
  const large = (bytes) => '{"nodes": []}' + ' '.repeat(bytes);
  const cases = [
    ['a wrong token', { ...own, 'X-Vorlane-Token': '0'.repeat(64) }, large(3 * 1024 * 1024), 403],
    ['a foreign Origin', { ...own, Origin: 'http://evil.example' }, large(1024 * 1024), 403],
    ['more than a scene may have', own, large(5 * 1024 * 1024), 413],
  ];
  for (const [what, headers, body, status] of cases) {
    const answer = await send('PUT', '/scenes/big.json', { headers, body });
    assert.equal(answer.status, status, `${what}: ${answer.body}`);
    assert.equal(answer.headers.connection, 'close', `${what}: the connection ends after the refusal`);
  }
  assert.equal(existsSync(join(folder, 'scenes', 'big.json')), false);
  assert.equal((await send('GET', '/index.html')).status, 200, 'the server goes on');
});

test('the page saves its scene, lists it and opens it; a broken document leaves the running scene', { timeout: 90000 }, async (t) => {
  if (!(await hasEngine(server))) return t.skip(noEngine);
  const browser = await launchBrowser();
  try {
    const { page, errors, close } = await openPage(browser, server);
    await waitFor('scene_START', () => sceneIs(page, 'scene_START'), { timeoutMs: 20000 });
    assert.deepEqual(errors, [], 'a start with a store but no launch scene logs nothing');
    const result = await page.evaluate(async () => {
      const scenes = await System.import('./cocos-js/scene_store.js');
      const saved = await scenes.saveCurrentScene('my_menu');
      const list = await scenes.listScenes();
      const text = await scenes.readScene('my_menu');
      const bad = await scenes.saveScene('../x', text);
      const large = await scenes.saveScene('large', ' '.repeat(4 * 1024 * 1024 + 1));
      return { saved, list, length: text.length, bad, large };
    });
    assert.equal(result.saved.ok, true, result.saved.message);
    assert.ok(result.list.store && result.list.saved.includes('my_menu'), result.list.saved.join());
    assert.ok(result.list.demo.includes('scene_HILLCLIMB'), result.list.demo.join());
    assert.equal(result.bad.status, 400);
    assert.equal(result.large.status, 413, result.large.message);
    const written = JSON.parse(stored('my_menu'));
    assert.equal(written.name, 'scene_START');

    // Open another scene, then the saved one again from the store.
    assert.ok(await page.evaluate(() => window.cc.director.loadScene('scene_BASE1')));
    await waitFor('scene_BASE1', () => sceneIs(page, 'scene_BASE1'), { timeoutMs: 20000 });
    const opened = await page.evaluate(async () => {
      const scenes = await System.import('./cocos-js/scene_store.js');
      return scenes.openScene(await scenes.readScene('my_menu'), 'my_menu');
    });
    assert.equal(opened, true);
    await waitFor('the saved menu', () => sceneIs(page, 'scene_START'), { timeoutMs: 5000 });
    assert.ok(await page.evaluate(() => window.cc.find('Canvas') !== null));

    errors.length = 0;
    const refused = await page.evaluate(async () => {
      const scenes = await System.import('./cocos-js/scene_store.js');
      return [await scenes.openScene('{"name": "x", "nodes": [', 'broken.json'), await scenes.openScene('{"name": "x"}', 'shapeless.json')];
    });
    assert.deepEqual(refused, [false, false]);
    assert.ok(await sceneIs(page, 'scene_START'), 'the running scene stays');
    assert.ok(errors.some((e) => e.includes('broken.json: the scene document is not valid JSON')), errors.join('\n'));
    assert.ok(errors.some((e) => e.includes('shapeless.json: scene has no "nodes" list')), errors.join('\n'));
    await close();
  } finally {
    await browser.close();
  }
});

test('a page of another origin in the same browser can neither read the token nor write', { timeout: 60000 }, async () => {
  // The foreign page: another port of the same host is another origin.
  const foreign = createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html' });
    res.end('<!DOCTYPE html><title>elsewhere</title>');
  });
  await new Promise((done) => foreign.listen(0, '127.0.0.1', done));
  const browser = await launchBrowser();
  try {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${foreign.address().port}/`);
    const attempts = await page.evaluate(async (target) => {
      const outcome = async (run) => {
        try { return await run(); } catch (e) { return 'blocked'; }
      };
      return {
        token: await outcome(async () => (await fetch(`${target}/scenes/token`)).text()),
        opaque: await outcome(async () => (await fetch(`${target}/scenes/token`, { mode: 'no-cors' })).type),
        put: await outcome(async () => (await fetch(`${target}/scenes/stolen.json`, {
          method: 'PUT', headers: { 'X-Vorlane-Token': 'guess' }, body: '{"nodes": []}' })).status),
        simple: await outcome(async () => (await fetch(`${target}/scenes/stolen.json`, {
          method: 'POST', mode: 'no-cors', headers: { 'Content-Type': 'text/plain' }, body: '{"nodes": []}' })).type),
      };
    }, server.origin);
    assert.equal(attempts.token, 'blocked');
    assert.ok(attempts.opaque === 'opaque' || attempts.opaque === 'blocked', String(attempts.opaque));
    assert.equal(attempts.put, 'blocked');
    assert.ok(!existsSync(join(folder, 'scenes', 'stolen.json')), 'nothing was written');
    await context.close();
  } finally {
    await browser.close();
    foreign.close();
  }
});
