// The desktop app under Xvfb (no window manager): one window with the right title and content
// size, the page shown, zoom keys ignored, closing ends the process with status 0.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { startXvfb, startDesktop, windowsTitled, x11, bin, outputDir, waitFor, sleep, execFileP } from './lib.mjs';

const title = 'Kirrow2d(Vorlane2d)';

async function windowGeometry(xvfb, id) {
  const info = await x11(xvfb, 'xwininfo', ['-id', id]);
  const value = (key) => Number(new RegExp(`${key}:\\s+(-?\\d+)`).exec(info)?.[1]);
  return { width: value('Width'), height: value('Height'), x: value('Absolute upper-left X'), y: value('Absolute upper-left Y') };
}

// Colour of the screen pixel at (x, y), as "r,g,b".
async function pixel(file, x, y) {
  const { stdout } = await execFileP('convert', [file, '-format', `%[fx:int(255*p{${x},${y}}.r)],%[fx:int(255*p{${x},${y}}.g)],%[fx:int(255*p{${x},${y}}.b)]`, 'info:'], { timeout: 10000 });
  return stdout.trim();
}

async function screenshotRoot(xvfb, name) {
  mkdirSync(outputDir, { recursive: true });
  const file = join(outputDir, `${name}.png`);
  await execFileP('import', ['-window', 'root', file], { env: xvfb.env, timeout: 15000 });
  return file;
}

// Pixels that differ between two screenshots.
async function differingPixels(a, b) {
  try {
    await execFileP('compare', ['-metric', 'AE', a, b, 'null:'], { timeout: 15000 });
    return 0;
  } catch (error) {
    return Number(String(error.stderr).trim().split(' ')[0]);
  }
}

test('one 1280 x 720 window shows the page; zoom keys do nothing; closing exits 0', { timeout: 90000 }, async () => {
  const xvfb = await startXvfb();
  let app;
  try {
    app = startDesktop(xvfb, ['--ignored-argument', 'file.txt']);
    const ids = await waitFor('the main window', async () => {
      const found = await windowsTitled(xvfb, title);
      return found.length > 0 ? found : null;
    }, { timeoutMs: 20000, intervalMs: 200 });
    assert.equal(ids.length, 1, 'exactly one window with the title');
    const geometry = await windowGeometry(xvfb, ids[0]);
    assert.equal(geometry.width, 1280);
    assert.equal(geometry.height, 720);

    // Once the page is drawn its bottom-right corner shows the page background (#333), then the
    // engine's splash background, then the start scene's clear colour: whichever the first
    // screenshot catches.
    const inside = [geometry.x + 640, geometry.y + 360];
    const drawn = new Set(['51,51,51', '4,9,10', '48,48,48']);
    const shown = await waitFor('the page to be drawn', async () => {
      const file = await screenshotRoot(xvfb, 'desktop-start');
      return drawn.has(await pixel(file, geometry.x + 1270, geometry.y + 710)) ? file : null;
    }, { timeoutMs: 20000, intervalMs: 500 });
    assert.ok(shown);
    await sleep(2500);  // past the splash, if the engine is there
    const before = await screenshotRoot(xvfb, 'desktop-before-zoom');

    await x11(xvfb, 'xdotool', ['mousemove', String(inside[0]), String(inside[1])]);
    await x11(xvfb, 'xdotool', ['windowfocus', '--sync', ids[0]]);
    for (const keys of ['ctrl+plus', 'ctrl+equal', 'ctrl+plus', 'ctrl+minus', 'ctrl+minus', 'ctrl+minus', 'ctrl+KP_Add']) {
      await x11(xvfb, 'xdotool', ['key', '--clearmodifiers', keys]);
    }
    await x11(xvfb, 'xdotool', ['keydown', 'ctrl', 'click', '--repeat', '3', '4', 'keyup', 'ctrl']);
    await x11(xvfb, 'xdotool', ['keydown', 'ctrl', 'click', '--repeat', '3', '5', 'keyup', 'ctrl']);
    await sleep(1000);
    const after = await screenshotRoot(xvfb, 'desktop-after-zoom');
    // At another zoom the page would be laid out at another scale. A scene may animate a little,
    // so allow a few pixels, not a rescaled page.
    const changed = await differingPixels(before, after);
    assert.ok(changed < 1280 * 720 * 0.02, `${changed} pixels changed after the zoom keys`);
    assert.equal((await windowGeometry(xvfb, ids[0])).width, 1280);

    const closed = await execFileP(bin('vorlane-x11-close'), [title], { env: xvfb.env, timeout: 10000 });
    assert.equal(closed.stdout.trim(), '1');
    const status = await Promise.race([app.exited, sleep(15000).then(() => 'still running')]);
    assert.equal(status, 0, `exit status; stderr: ${app.stderr()}`);
    assert.deepEqual(await windowsTitled(xvfb, title), [], 'no window remains');
  } finally {
    await app?.stop();
    await xvfb.stop();
  }
});

test('without a display the app says that running it failed', { timeout: 30000 }, async () => {
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const status = await execFileP(bin('vorlane'), [], { env, timeout: 20000 }).then(() => 0, (error) => error);
  assert.notEqual(status, 0);
  assert.equal(status.code, 101);
  assert.match(status.stderr, /^running the application failed: .+\n$/);
});
