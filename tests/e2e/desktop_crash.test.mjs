// The desktop window when its web process is killed under Xvfb: the page comes back at the menu
// and the title says it was restarted; after the third kill within a minute the window stops
// reloading and shows a message page instead; it still closes with status 0.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { startXvfb, startDesktop, windowsTitled, x11, bin, outputDir, waitFor, sleep, execFileP } from './lib.mjs';

const title = 'Kirrow2d(Vorlane2d)';
// Button 1 of the menu and a point of it above its caption (design points, y up), and that
// point's colour in the menu.
const BUTTON1 = { x: 640 - 489.665, y: 360 + 17.486 };
const BUTTON1_FACE = { x: BUTTON1.x, y: BUTTON1.y + 150 };
const MENU_BUTTON_RGB = [9, 43, 0];
const MESSAGE_PAGE_RGB = [90, 30, 30];

let xvfb, app, windowId, geometry;

before(async () => {
  xvfb = await startXvfb();
  app = startDesktop(xvfb);
  [windowId] = await waitFor('the main window', async () => {
    const found = await windowsTitled(xvfb, title);
    return found.length > 0 ? found : null;
  }, { timeoutMs: 20000, intervalMs: 200 });
  const info = await x11(xvfb, 'xwininfo', ['-id', windowId]);
  const value = (key) => Number(new RegExp(`${key}:\\s+(-?\\d+)`).exec(info)?.[1]);
  geometry = { x: value('Absolute upper-left X'), y: value('Absolute upper-left Y') };
});
after(async () => {
  await app?.stop();
  await xvfb?.stop();
});

async function screenshotRoot(name) {
  mkdirSync(outputDir, { recursive: true });
  const file = join(outputDir, `${name}.png`);
  await execFileP('import', ['-window', 'root', file], { env: xvfb.env, timeout: 15000 });
  return file;
}

async function pixel(file, { x, y }) {
  const at = `p{${Math.round(x)},${Math.round(y)}}`;
  const { stdout } = await execFileP('convert', [file, '-format', `%[fx:int(255*${at}.r)],%[fx:int(255*${at}.g)],%[fx:int(255*${at}.b)]`, 'info:'], { timeout: 10000 });
  return stdout.trim().split(',').map(Number);
}

const near = (rgb, expected, tolerance = 6) => expected.every((v, i) => Math.abs(rgb[i] - v) <= tolerance);
const screen = ({ x, y }) => ({ x: geometry.x + x, y: geometry.y + 720 - y });

/** Waits until the screen shows the menu; returns the screenshot's path. */
const menuShown = (name, timeoutMs = 40000) => waitFor(`the menu (${name})`, async () => {
  const file = await screenshotRoot(name);
  return near(await pixel(file, screen(BUTTON1_FACE)), MENU_BUTTON_RGB) ? file : null;
}, { timeoutMs, intervalMs: 500 });

/** Clicks menu button 1 and waits until its scene covers the menu. */
async function openFirstScene(name) {
  const button = screen(BUTTON1);
  // --sync waits for the pointer to move: it must not be there already.
  await x11(xvfb, 'xdotool', ['mousemove', '--sync', String(Math.round(button.x) + 40), String(Math.round(button.y))]);
  await x11(xvfb, 'xdotool', ['mousemove', '--sync', String(Math.round(button.x)), String(Math.round(button.y))]);
  await x11(xvfb, 'xdotool', ['click', '1']);
  await waitFor(`scene_BASE1 on screen (${name})`, async () => {
    const file = await screenshotRoot(name);
    return near(await pixel(file, screen(BUTTON1_FACE)), MENU_BUTTON_RGB) ? null : file;
  }, { timeoutMs: 20000, intervalMs: 500 });
}

/** The window's title now (xdotool reads it from the X server). */
const windowTitle = () => x11(xvfb, 'xdotool', ['getwindowname', windowId]);

/** Process ids of the app's web processes (WebKit names them WebKitWebProcess). */
function webProcesses() {
  const parent = new Map();
  const name = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const close = stat.lastIndexOf(')');
      name.set(Number(entry), stat.slice(stat.indexOf('(') + 1, close));
      parent.set(Number(entry), Number(stat.slice(close + 2).split(' ')[1]));
    } catch { /* the process ended meanwhile */ }
  }
  const descends = (pid) => {
    for (let p = parent.get(pid); p !== undefined && p > 1; p = parent.get(p)) if (p === app.process.pid) return true;
    return false;
  };
  return [...name].filter(([pid, comm]) => comm.startsWith('WebKitWebProces') && descends(pid)).map(([pid]) => pid);
}

/** Kills the app's web process with SIGKILL, as a crash would end it; returns the pids killed. */
async function killWebProcess() {
  const pids = await waitFor('a web process of the app', () => {
    const found = webProcesses();
    return found.length > 0 ? found : null;
  }, { timeoutMs: 20000, intervalMs: 100 });
  for (const pid of pids) process.kill(pid, 'SIGKILL');
  return pids;
}

test('a killed web process: the page is reloaded and starts again at the menu; the title says so', { timeout: 120000 }, async () => {
  await menuShown('desktop-crash-menu');
  // Leave the menu, so that coming back to it shows the app started again.
  await openFirstScene('desktop-crash-scene');

  const killed = await killWebProcess();
  const noted = await waitFor('the title to note the restart', async () => {
    const now = await windowTitle();
    return now.startsWith(`${title} (page restarted`) ? now : null;
  }, { timeoutMs: 10000, intervalMs: 100 });
  assert.equal(noted, `${title} (page restarted: its process ended)`);
  const back = await menuShown('desktop-after-web-process-killed');
  console.log(`# killed web process ${killed.join(', ')}; the menu is back: ${back}`);
  assert.notDeepEqual(webProcesses(), killed, 'a new web process shows the page');
  await openFirstScene('desktop-crash-scene-again');  // clicks work again
  assert.match(app.stderr(), /the web process crashed; reloading the page/);
});

test('the third kill within a minute: no more reloads, a message page says why', { timeout: 120000 }, async () => {
  await killWebProcess();
  await waitFor('the second restart in the title', async () => (await windowTitle()).includes('ended 2 times'),
    { timeoutMs: 10000, intervalMs: 100 });
  await killWebProcess();
  await waitFor('the title to say the page stopped', async () => (await windowTitle()) === `${title} (page stopped)`,
    { timeoutMs: 10000, intervalMs: 100 });
  const message = await waitFor('the message page', async () => {
    const file = await screenshotRoot('desktop-web-process-gave-up');
    return near(await pixel(file, screen({ x: 40, y: 40 })), MESSAGE_PAGE_RGB) ? file : null;
  }, { timeoutMs: 20000, intervalMs: 500 });
  console.log(`# the message page: ${message}`);
  assert.match(app.stderr(), /the web process crashed \(3 times within a minute\); the page is not reloaded again/);
  // Still a window that closes normally.
  await sleep(500);
  const closed = await execFileP(bin('vorlane-x11-close'), [title + ' (page stopped)'], { env: xvfb.env, timeout: 10000 });
  assert.equal(closed.stdout.trim(), '1');
  const status = await Promise.race([app.exited, sleep(15000).then(() => 'still running')]);
  assert.equal(status, 0, `exit status; stderr: ${app.stderr()}`);
});
