// The serving rules through the real dev server and a plain HTTP client.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { connect } from 'node:net';
import { brotliDecompressSync } from 'node:zlib';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { startServer, releaseDir, sleep } from './lib.mjs';

let server;
let page;

before(async () => {
  server = await startServer();
  page = readFileSync(join(releaseDir, 'index.html'));
});
after(async () => server?.stop());

async function get(path) {
  const response = await fetch(`${server.origin}${path}`, { signal: AbortSignal.timeout(5000) });
  return { status: response.status, type: response.headers.get('content-type'),
    allowOrigin: response.headers.get('access-control-allow-origin'),
    csp: response.headers.get('content-security-policy'),
    body: Buffer.from(await response.arrayBuffer()) };
}

// Sends one request with the given request target as is (fetch always normalises it), and any
// extra header lines ("Name: value\r\n" each).
function rawRequest(target, headers = '') {
  return new Promise((done, fail) => {
    const socket = connect(server.port, '127.0.0.1');
    let data = '';
    socket.setTimeout(5000, () => { socket.destroy(); fail(new Error('raw request timed out')); });
    socket.on('connect', () => socket.write(`GET ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\n${headers}Connection: close\r\n\r\n`));
    // Done at the end of the stream, or once the announced body is complete (the server may keep
    // a refused connection open).
    const complete = () => {
      const head = data.indexOf('\r\n\r\n');
      const length = /content-length: (\d+)/i.exec(data.slice(0, head));
      return head >= 0 && length && data.length - head - 4 >= Number(length[1]);
    };
    socket.on('data', (chunk) => {
      data += chunk.toString('latin1');
      if (complete()) { socket.destroy(); done(data); }
    });
    socket.on('end', () => done(data));
    socket.on('error', fail);
  });
}

function releaseFile(extension) {
  const walk = (dir) => readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? walk(path) : [path];
  });
  const found = walk(releaseDir).find((path) => path.endsWith(extension));
  return found ? '/' + relative(releaseDir, found).split('\\').join('/') : null;
}

test('the page and its fallbacks', async () => {
  const settings = readFileSync(join(releaseDir, 'src/settings.json'));
  const style = readFileSync(join(releaseDir, 'style.css'));
  const cases = [
    ['/', page, 'text/html'],
    ['/index.html', page, 'text/html'],
    ['/src/settings.json?x#y', settings, 'application/json'],
    ['/src/settings.json?x=1&y=2', settings, 'application/json'],
    ['/assets/main/', page, 'text/html'],
    ['/style%2Ecss', style, 'text/css'],
    ['/style.css/', style, 'text/css'],
    ['/src/no-such-script.js', page, 'text/html'],
    ['/no-such-image.svg', page, 'text/html'],
    ['/Style.css', page, 'text/html'],
    ['/src/import-map.json', Buffer.from('{"imports":{"cc":"./../cocos-js/cc.js"}}'), 'application/json'],
  ];
  for (const [path, body, type] of cases) {
    const r = await get(path);
    assert.equal(r.status, 200, path);
    assert.equal(r.type, type, path);
    assert.ok(r.body.equals(body), `${path}: body differs from the release folder's file`);
    assert.equal(r.allowOrigin, server.origin, path);
    assert.equal(r.csp, null, path);
  }
});

test('the bare origin, with and without "/"', async () => {
  for (const target of [`${server.origin}`, `${server.origin}/`]) {
    const reply = await rawRequest(target);
    assert.match(reply, /^HTTP\/1\.1 200/, target);
    assert.match(reply, /Content-Type: text\/html/i, target);
    assert.ok(reply.endsWith(page.toString('latin1')), `${target}: the page is served`);
  }
});

test('a .wasm is application/wasm and a .png image/png, byte for byte', async (t) => {
  for (const [extension, type] of [['.wasm', 'application/wasm'], ['.png', 'image/png']]) {
    const path = releaseFile(extension);
    assert.ok(path, `no ${extension} file in the release folder: the build made no engine or no art`);
    const r = await get(path);
    assert.equal(r.type, type, path);
    assert.ok(r.body.equals(readFileSync(join(releaseDir, path))), path);
  }
});

test('a client that takes br gets the stored stream, any other the file itself; the type is the same', async () => {
  const cases = [['/index.html', 'text/html'], ['/style.css', 'text/css'], ['/src/settings.json', 'application/json'],
    [releaseFile('.wasm'), 'application/wasm'], [releaseFile('.png'), 'image/png'], ['/no-such-script.js', 'text/html']];
  for (const [path, type] of cases) {
    const file = readFileSync(join(releaseDir, path === '/no-such-script.js' ? 'index.html' : path));
    for (const [accept, encoded] of [['gzip, deflate, br, zstd', true], ['br;q=0, gzip', false], [null, false]]) {
      const reply = parseReply(await rawRequest(path, accept ? `Accept-Encoding: ${accept}\r\n` : ''));
      const label = `${path} (Accept-Encoding: ${accept})`;
      assert.equal(reply.status, 200, label);
      assert.equal(reply.headers['content-type'], type, label);
      assert.equal(reply.headers['content-encoding'], encoded ? 'br' : undefined, label);
      assert.equal(reply.headers.vary, 'Accept-Encoding', label);
      const body = Buffer.from(reply.body, 'latin1');
      assert.equal(reply.headers['content-length'], String(body.length), label);
      assert.ok((encoded ? brotliDecompressSync(body) : body).equals(file), `${label}: the file's bytes`);
    }
  }
});

test('the page tests\' bundle is served only by a server started with --test-bundle', async () => {
  const withTests = await startServer({ testBundle: true });
  try {
    for (const [origin, served] of [[server.origin, false], [withTests.origin, true]]) {
      for (const path of ['/assets/tests/config.json', '/assets/tests/scenes/engine_test.json']) {
        const response = await fetch(`${origin}${path}`);
        const body = Buffer.from(await response.arrayBuffer());
        assert.equal(response.headers.get('content-type'), served ? 'application/json' : 'text/html', path);
        assert.equal(body.equals(page), !served, `${path}: the page is the answer without the bundle`);
      }
    }
    // The app's own files are the same either way.
    const a = await fetch(`${server.origin}/assets/main/config.json`).then((r) => r.arrayBuffer());
    const b = await fetch(`${withTests.origin}/assets/main/config.json`).then((r) => r.arrayBuffer());
    assert.ok(Buffer.from(a).equals(Buffer.from(b)));
  } finally {
    await withTests.stop();
  }
});

test('hostile addresses are answered from the table and the server survives', async () => {
  for (const path of ['/../../etc/passwd', '/..%2F..%2Fetc%2Fpasswd', '/%00', '/%FF%FE', '/%', '//etc/passwd',
    '/index.html%00.png']) {
    const r = await get(path);
    assert.equal(r.status, 200, path);
    assert.ok(r.body.equals(page), path);
  }
  const long = await rawRequest('/' + 'a'.repeat(100 * 1024));
  assert.match(long, /^HTTP\/1\.1 4\d\d/, 'a 100 KB target is refused by the HTTP layer');
  const post = await fetch(`${server.origin}/index.html`, { method: 'POST', body: 'x' });
  assert.equal(post.status, 405);
  assert.equal((await get('/style.css')).status, 200, 'still serving afterwards');
});

// Splits a raw reply into status, headers (lower-case names) and body bytes (latin1).
function parseReply(reply) {
  const head = reply.indexOf('\r\n\r\n');
  const [statusLine, ...lines] = reply.slice(0, head).split('\r\n');
  const headers = Object.fromEntries(lines.map((line) => {
    const colon = line.indexOf(':');
    return [line.slice(0, colon).toLowerCase(), line.slice(colon + 1).trim()];
  }));
  return { status: Number(statusLine.split(' ')[1]), headers, body: reply.slice(head + 4) };
}

test('Range is ignored: the whole asset with 200, and the body is what Content-Length says', async () => {
  const style = readFileSync(join(releaseDir, 'style.css')).toString('latin1');
  const ranges = ['bytes=0-9', 'bytes=10-', 'bytes=-5', 'bytes=0-99999999', 'bytes=99999999-',
    'bytes=0-1, 4-5', 'bytes=9-2', 'bytes=0-1, 9-2', 'bytes=x', 'items=0-1'];
  for (const range of ranges) {
    const reply = parseReply(await rawRequest('/style.css', `Range: ${range}\r\n`));
    assert.equal(reply.status, 200, range);
    assert.equal(reply.headers['accept-ranges'], 'none', range);
    assert.equal(reply.headers['content-range'], undefined, range);
    assert.equal(reply.headers['content-type'], 'text/css', range);
    assert.equal(reply.headers['content-length'], String(style.length), range);
    assert.ok(reply.body === style, `${range}: the whole file is served`);
  }
  const head = await fetch(`${server.origin}/style.css`, { method: 'HEAD', headers: { Range: 'bytes=0-9' } });
  assert.equal(head.status, 200);
  assert.equal(head.headers.get('content-length'), String(style.length));
  assert.equal(head.headers.get('accept-ranges'), 'none');
});

test('a request with a body ends its connection: its unread body is never taken for the next request', async () => {
  const reply = await new Promise((done, fail) => {
    const socket = connect(server.port, '127.0.0.1');
    let data = '';
    socket.setTimeout(5000, () => { socket.destroy(); fail(new Error('no end of the connection')); });
    socket.on('connect', () => socket.write('POST /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1\r\n\r\nx' +
      'GET /style.css HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n'));
    socket.on('data', (chunk) => (data += chunk.toString('latin1')));
    socket.on('end', () => done(data));
    socket.on('error', fail);
  });
  const statuses = reply.split('\r\n').filter((line) => /^HTTP\/1\.1 \d{3}/.test(line));
  assert.deepEqual(statuses, ['HTTP/1.1 405 Method Not Allowed'], reply);
  assert.match(reply, /\r\nConnection: close\r\n/i);
});
