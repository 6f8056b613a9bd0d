// Helpers for the end-to-end tests: the dev server, Chromium through Playwright, Xvfb and the
// desktop app. Every process started here is stopped by the returned handle's stop(), which the
// tests call in `finally` / `after`; every wait has a timeout.
import assert from 'node:assert/strict';
import { spawn, execFile } from 'node:child_process';
import { createRequire } from 'node:module';
import { existsSync, mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
// VORLANE_BUILD_DIR picks another build tree (as scripts/build.sh does).
const buildRoot = join(root, process.env.VORLANE_BUILD_DIR ?? 'build');
export const buildDir = process.env.VORLANE_NATIVE_BUILD ?? join(buildRoot, 'native');
export const releaseDir = join(buildRoot, 'web-mobile');
export const outputDir = join(root, 'tests/e2e/output');
export const bin = (name) => join(buildDir, 'shell', name);
export const execFileP = promisify(execFile);

const requireFromWebapp = createRequire(join(root, 'webapp/package.json'));

export function sleep(ms) {
  return new Promise((done) => setTimeout(done, ms));
}

/** Polls `probe` until it returns a truthy value; throws `what` after `timeoutMs`. */
export async function waitFor(what, probe, { timeoutMs = 10000, intervalMs = 100 } = {}) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
    await sleep(intervalMs);
  }
}

/** Whether the page's running scene is `name`. */
export const sceneIs = (page, name) => page.evaluate((n) => window.cc?.director.getScene()?.name === n, name);

/** Loads scene `name` through cc.director.loadScene and waits until it is the running scene. */
export async function enterScene(page, name, { timeoutMs = 5000, intervalMs = 10 } = {}) {
  assert.equal(await page.evaluate((n) => window.cc.director.loadScene(n), name), true, `loadScene('${name}')`);
  await waitFor(`scene ${name}`, () => sceneIs(page, name), { timeoutMs, intervalMs });
}

function stopProcess(child, signal = 'SIGTERM') {
  return new Promise((done) => {
    if (child.exitCode !== null || child.signalCode !== null) return done();
    const timer = setTimeout(() => child.kill('SIGKILL'), 3000);
    child.once('exit', () => {
      clearTimeout(timer);
      done();
    });
    child.kill(signal);
  });
}

/**
 * Starts vorlane-serve on a free port; with testBundle it also serves the page tests' bundle
 * "tests" (the engine's test and benchmark scenes); with scenes (a folder) it stores scene
 * documents there (--scenes). Returns { url, origin, port, stop }.
 */
export async function startServer({ testBundle = false, scenes = null } = {}) {
  const args = ['--port', '0', ...(testBundle ? ['--test-bundle'] : []), ...(scenes ? ['--scenes', scenes] : [])];
  const child = spawn(bin('vorlane-serve'), args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  child.stdout.on('data', (chunk) => (out += chunk));
  child.stderr.on('data', (chunk) => process.stderr.write(chunk));
  const url = await waitFor('vorlane-serve to print its address', () => {
    if (child.exitCode !== null) throw new Error(`vorlane-serve exited with ${child.exitCode}`);
    const line = out.split('\n')[0];
    return out.includes('\n') && line.startsWith('http://127.0.0.1:') ? line : null;
  }, { timeoutMs: 5000, intervalMs: 20 });
  const origin = url.replace(/\/$/, '');
  return { url, origin, port: Number(new URL(url).port), process: child, stop: () => stopProcess(child) };
}

/**
 * True when the asset set carries the engine: its module /cocos-js/cc.js and the WebAssembly it
 * instantiates. A missing entry is answered with the page, so the content type tells.
 */
export async function hasEngine(server) {
  const expected = { '/cocos-js/cc.js': 'text/javascript', '/cocos-js/vorlane-engine.wasm': 'application/wasm' };
  for (const [path, type] of Object.entries(expected)) {
    const response = await fetch(`${server.origin}${path}`);
    await response.arrayBuffer();
    if (response.headers.get('content-type') !== type) return false;
  }
  return true;
}

/** Why a page test fails at once: the asset set was built without the wasm engine. */
export const noEngine = 'the asset set has no engine module (build the wasm target vorlane_engine first)';

/**
 * What a file of page tests shares: one dev server and one browser. Use as
 *   let server, browser, engine;
 *   before(async () => ({ server, browser, engine } = await openSuite()));
 *   after(() => closeSuite({ server, browser }));
 * { testBundle: true } serves the bundle "tests" too (see loadTestBundle).
 */
export async function openSuite({ testBundle = false } = {}) {
  const server = await startServer({ testBundle });
  const browser = await launchBrowser();
  return { server, browser, engine: await hasEngine(server) };
}

/**
 * Reads the bundle "tests" into the open page, so that its scenes (engine_test, engine_bench,
 * engine_drag, engine_long_level, engine_scale_30|300|3000, engine_hostile, engine_deep) load by name; the server must serve it (testBundle).
 */
export async function loadTestBundle(page) {
  await waitFor('window.cc', () => page.evaluate(() => typeof window.cc === 'object'), { timeoutMs: 15000, intervalMs: 20 });
  if (!(await page.evaluate(() => window.cc.assetManager.loadBundle('tests')))) {
    throw new Error('the page could not read the bundle "tests" (is vorlane-serve serving it, --test-bundle?)');
  }
}

export async function closeSuite({ server, browser }) {
  await browser?.close();
  await server?.stop();
}

export const chromiumArgs = [
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/** Launches headless Chromium. Returns the Playwright browser. */
export async function launchBrowser() {
  const { chromium } = requireFromWebapp('playwright-core');
  return chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: chromiumArgs, timeout: 30000 });
}

/**
 * Collects the page's console errors and uncaught exceptions, from now on. Returns the live list.
 */
export function consoleErrors(page) {
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(`uncaught: ${error.message}`));
  return errors;
}

/**
 * Opens the app page of `server` in a fresh context at width x height. Returns
 * { page, context, errors, close }; `errors` is the consoleErrors() list.
 */
export async function openPage(browser, server, { width = 1280, height = 720, path = '' } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  page.setDefaultTimeout(15000);
  const errors = consoleErrors(page);
  await page.goto(`${server.url}${path}`, { waitUntil: 'load', timeout: 15000 });
  return { page, context, errors, close: () => context.close() };
}

/** Saves a screenshot as tests/e2e/output/<name>.png and returns its path. */
export async function screenshot(page, name) {
  mkdirSync(outputDir, { recursive: true });
  const path = join(outputDir, `${name}.png`);
  await page.screenshot({ path });
  return path;
}

/** A display number with neither a socket nor a lock file. */
export function freeDisplay(from = 90) {
  for (let n = from; n < from + 100; ++n) {
    if (!existsSync(`/tmp/.X11-unix/X${n}`) && !existsSync(`/tmp/.X${n}-lock`)) return n;
  }
  throw new Error('no free X display number');
}

/** Starts Xvfb on a free display. Returns { display, env, stop }. */
export async function startXvfb({ width = 1600, height = 1000 } = {}) {
  const number = freeDisplay(90 + Math.floor(Math.random() * 50));
  const child = spawn('Xvfb', [`:${number}`, '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'], {
    stdio: 'ignore',
  });
  await waitFor(`Xvfb :${number}`, () => {
    if (child.exitCode !== null) throw new Error(`Xvfb exited with ${child.exitCode}`);
    return existsSync(`/tmp/.X11-unix/X${number}`);
  }, { timeoutMs: 10000, intervalMs: 50 });
  const display = `:${number}`;
  return { display, env: { ...process.env, DISPLAY: display }, stop: () => stopProcess(child) };
}

/** Environment for the desktop app: WebKit's sandbox cannot start as root, so tests lift it then. */
export function desktopEnv(xvfb) {
  const env = { ...xvfb.env };
  if (process.getuid && process.getuid() === 0) env.WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS = '1';
  return env;
}

/**
 * Starts the desktop app (or `program`, another build of it such as vorlane-startup-trace) with
 * `env` added to its environment. Returns { process, exited (a promise of the exit code), stdout,
 * stderr, stop }.
 */
export function startDesktop(xvfb, args = [], { env = {}, program = 'vorlane' } = {}) {
  const child = spawn(bin(program), args, { env: { ...desktopEnv(xvfb), ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (chunk) => (stdout += chunk));
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const exited = new Promise((done) => child.once('exit', (code, signal) => done(code ?? signal)));
  return { process: child, exited, stdout: () => stdout, stderr: () => stderr, stop: () => stopProcess(child, 'SIGKILL') };
}

/**
 * Runs a command on the Xvfb display and resolves with its trimmed stdout. A failing command
 * rejects with its stderr, unless its exit code is in `allowedCodes` (then stdout, maybe '').
 */
export async function x11(xvfb, command, args, { allowedCodes = [] } = {}) {
  try {
    const { stdout } = await execFileP(command, args, { env: xvfb.env, timeout: 10000 });
    return stdout.trim();
  } catch (error) {
    if (allowedCodes.includes(error.code)) return (error.stdout ?? '').trim();
    throw new Error(`${command} ${args.join(' ')} failed (${error.code ?? error.signal}): ${(error.stderr ?? '').trim()}`);
  }
}

/** Ids of the X11 windows whose title is exactly `title` (none yet is not an error). */
export async function windowsTitled(xvfb, title) {
  const escaped = title.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  // xdotool search exits with 1 when no window matches.
  const out = await x11(xvfb, 'xdotool', ['search', '--name', `^${escaped}$`], { allowedCodes: [1] });
  return out ? out.split('\n') : [];
}

/** The desktop window under `xvfb` once past its splash, focused, and a way to press keys in it. */
export async function desktopWindow(xvfb) {
  const [id] = await waitFor('the main window', async () => {
    const found = await windowsTitled(xvfb, 'Kirrow2d(Vorlane2d)');
    return found.length > 0 ? found : null;
  }, { timeoutMs: 20000, intervalMs: 200 });
  await sleep(8000);  // past the splash: the menu runs and the studio is there
  await x11(xvfb, 'xdotool', ['windowactivate', '--sync', id]).catch(() => {});
  await x11(xvfb, 'xdotool', ['windowfocus', '--sync', id]).catch(() => {});
  return {
    id,
    key: async (...keys) => {
      await x11(xvfb, 'xdotool', ['key', '--window', id, ...keys]);
      await sleep(400);
    },
  };
}
