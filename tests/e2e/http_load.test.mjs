// The dev server under load: hundreds of clients that trickle their headers leave other requests
// answered, and are dropped once their request is overdue; a burst of busy clients downloading the
// largest asset leaves the server's memory within a bound.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { connect } from 'node:net';
import { Agent, get as httpGet } from 'node:http';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { startServer, releaseDir, sleep } from './lib.mjs';

/** Opens `count` sockets that send the start of a request, then one more header byte every 2 s. */
async function trickle(server, count) {
  const clients = [];
  for (let i = 0; i < count; ++i) {
    const socket = connect(server.port, '127.0.0.1');
    const client = { socket, closedAt: null, timer: null };
    socket.on('error', () => {});
    socket.on('close', () => { client.closedAt = Date.now(); clearInterval(client.timer); });
    socket.on('data', () => {});
    clients.push(client);
  }
  await Promise.all(clients.map(({ socket }) => new Promise((done, fail) => {
    socket.once('connect', done);
    socket.once('error', fail);
  })));
  for (const client of clients) {
    client.socket.write('GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n');
    client.timer = setInterval(() => client.socket.write('X'), 2000);
  }
  return { clients, stop: () => clients.forEach((c) => { clearInterval(c.timer); c.socket.destroy(); }) };
}

/** Milliseconds one GET of `path` takes to be answered completely (fails after 3 s). */
async function timedGet(server, path) {
  const start = performance.now();
  const response = await fetch(`${server.origin}${path}`, { signal: AbortSignal.timeout(3000) });
  const body = Buffer.from(await response.arrayBuffer());
  assert.equal(response.status, 200, path);
  assert.ok(body.equals(readFileSync(join(releaseDir, path))), `${path}: the file's bytes`);
  return performance.now() - start;
}

test('300 clients trickling their headers leave other requests answered, and are dropped when overdue', { timeout: 30000 }, async () => {
  const server = await startServer();
  let slow;
  try {
    const opened = Date.now();
    // Far more than the server has workers, and each one never silent for long.
    slow = await trickle(server, 300);
    await sleep(2500);  // every slow client has sent a few bytes more, none has finished its request
    assert.equal(slow.clients.filter((c) => c.closedAt !== null).length, 0, 'the slow clients are still connected');
    const latencies = [];
    for (const path of ['/style.css', '/index.html', '/src/settings.json', '/style.css', '/index.html']) {
      latencies.push(await timedGet(server, path));
    }
    console.log(`# with 300 trickling clients: ${latencies.map((ms) => ms.toFixed(1)).join(', ')} ms`);
    assert.ok(Math.max(...latencies) < 1000, `requests took ${latencies.map((ms) => ms.toFixed(0)).join(', ')} ms`);

    // A request's head must arrive whole within a few seconds, however steadily it trickles.
    const end = Date.now() + 12000;
    while (slow.clients.some((c) => c.closedAt === null) && Date.now() < end) await sleep(200);
    const open = slow.clients.filter((c) => c.closedAt === null).length;
    assert.equal(open, 0, `${open} slow clients are still connected ${Date.now() - opened} ms after they connected`);
    const longest = Math.max(...slow.clients.map((c) => c.closedAt - opened));
    assert.ok(longest < 10000, `the last slow client was dropped after ${longest} ms`);
    assert.ok((await timedGet(server, '/style.css')) < 1000, 'still serving afterwards');
  } finally {
    slow?.stop();
    await server.stop();
  }
});

function largestReleaseFile() {
  const walk = (dir) => readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? walk(path) : [path];
  });
  const largest = walk(releaseDir).sort((a, b) => statSync(b).size - statSync(a).size)[0];
  return '/' + relative(releaseDir, largest).split('\\').join('/');
}

/** Resident and peak resident memory of process `pid`, MB. */
function memory(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const kb = (key) => Number(new RegExp(`${key}:\\s+(\\d+) kB`).exec(status)[1]);
  return { rss: kb('VmRSS') / 1024, peak: kb('VmHWM') / 1024 };
}

test('32 busy clients downloading the largest asset, compressed or not, leave memory bounded', { timeout: 30000 }, async () => {
  const server = await startServer();
  const agent = new Agent({ keepAlive: true, maxSockets: 64 });
  try {
    const path = largestReleaseFile();
    const size = statSync(join(releaseDir, path)).size;
    const download = (encoding) => new Promise((done, fail) => {
      const request = httpGet({ host: '127.0.0.1', port: server.port, path, agent, timeout: 10000,
        headers: { 'Accept-Encoding': encoding } }, (response) => {
        let received = 0;
        response.on('data', (chunk) => (received += chunk.length));
        response.on('end', () => done({ status: response.statusCode, received, encoded: response.headers['content-encoding'] }));
        response.on('error', fail);
      });
      request.on('timeout', () => request.destroy(new Error('download timed out')));
      request.on('error', fail);
    });
    const first = await download('identity');
    assert.deepEqual(first, { status: 200, received: size, encoded: undefined });
    const before = memory(server.process.pid);

    let downloads = 0;
    const stopAt = Date.now() + 4000;
    const busy = async (encoding) => {
      while (Date.now() < stopAt) {
        const r = await download(encoding);
        assert.equal(r.status, 200);
        if (encoding === 'identity') assert.equal(r.received, size);
        ++downloads;
      }
    };
    await Promise.all(Array.from({ length: 32 }, (_, i) => busy(i % 4 === 3 ? 'br' : 'identity')));
    const after = memory(server.process.pid);
    const grown = after.peak - before.rss;
    console.log(`# ${downloads} downloads of ${path} (${(size / 1e6).toFixed(1)} MB): resident ${before.rss.toFixed(1)} MB before, ` +
      `${after.rss.toFixed(1)} MB after, peak ${after.peak.toFixed(1)} MB`);
    assert.ok(downloads >= 64, `only ${downloads} downloads in 4 s`);
    // Every asset decompressed once is below 10 MB; a copy of the body per reply in flight would
    // be 32 times the asset.
    assert.ok(grown < 40, `the peak is ${grown.toFixed(1)} MB above the resident memory before the burst`);
  } finally {
    agent.destroy();
    await server.stop();
  }
});
