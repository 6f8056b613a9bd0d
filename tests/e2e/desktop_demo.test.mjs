// The demo in the real desktop window under Xvfb, clicked through xdotool: after the splash the
// menu; buttons 1, 3, 4 and 5 each open their scene (its picture differs from the menu's) and the
// back button returns to the menu; closing the window ends the process with status 0.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { startXvfb, startDesktop, windowsTitled, x11, bin, outputDir, waitFor, sleep, execFileP } from './lib.mjs';

const title = 'Kirrow2d(Vorlane2d)';
const HEIGHT = 720;
// Design points (y up, origin bottom-left of the 1280 x 720 content) of the nodes clicked.
const BUTTONS = [
  { scene: 'scene_BASE1', x: 640 - 489.665 },
  { scene: 'scene_HILLCLIMB', x: 640 + 6.21 },
  { scene: 'scene_ROPE', x: 640 + 254.148 },
  { scene: 'scene_CLOSEDAREA', x: 640 + 502.086 },
].map((b) => ({ ...b, y: 360 + 17.486 }));
const BACK = { x: 640 - 481.609, y: 360 - 314.087 };
// Inside button 1 but above its caption: the button's own colour in the menu.
const BUTTON1_FACE = { x: BUTTONS[0].x, y: BUTTONS[0].y + 150 };
const MENU_BUTTON_RGB = [9, 43, 0];

async function windowGeometry(xvfb, id) {
  const info = await x11(xvfb, 'xwininfo', ['-id', id]);
  const value = (key) => Number(new RegExp(`${key}:\\s+(-?\\d+)`).exec(info)?.[1]);
  return { width: value('Width'), height: value('Height'), x: value('Absolute upper-left X'), y: value('Absolute upper-left Y') };
}

async function screenshotRoot(xvfb, name) {
  mkdirSync(outputDir, { recursive: true });
  const file = join(outputDir, `${name}.png`);
  await execFileP('import', ['-window', 'root', file], { env: xvfb.env, timeout: 15000 });
  return file;
}

// Colour of the image pixel at (x, y) as [r, g, b].
async function pixel(file, x, y) {
  const at = `p{${Math.round(x)},${Math.round(y)}}`;
  const { stdout } = await execFileP('convert', [file, '-format', `%[fx:int(255*${at}.r)],%[fx:int(255*${at}.g)],%[fx:int(255*${at}.b)]`, 'info:'], { timeout: 10000 });
  return stdout.trim().split(',').map(Number);
}

// Pixels that differ by more than a few percent between two screenshots.
async function differingPixels(a, b) {
  try {
    await execFileP('compare', ['-metric', 'AE', '-fuzz', '8%', a, b, 'null:'], { timeout: 15000 });
    return 0;
  } catch (error) {
    return Number(String(error.stderr).trim().split(' ')[0]);
  }
}

const near = (rgb, expected, tolerance = 6) => expected.every((v, i) => Math.abs(rgb[i] - v) <= tolerance);

test('the desktop window: menu, buttons open their scenes, back returns, closing exits 0', { timeout: 170000 }, async () => {
  const xvfb = await startXvfb();
  let app;
  try {
    app = startDesktop(xvfb);
    const [id] = await waitFor('the main window', async () => {
      const found = await windowsTitled(xvfb, title);
      return found.length > 0 ? found : null;
    }, { timeoutMs: 20000, intervalMs: 200 });
    const g = await windowGeometry(xvfb, id);
    assert.deepEqual([g.width, g.height], [1280, 720]);
    const screen = ({ x, y }) => ({ x: g.x + x, y: g.y + HEIGHT - y });
    const face = screen(BUTTON1_FACE);
    const menuShown = async (name) => {
      const file = await screenshotRoot(xvfb, name);
      return near(await pixel(file, face.x, face.y), MENU_BUTTON_RGB) ? file : null;
    };
    const menu = await waitFor('the menu after the splash', () => menuShown('desktop-demo-menu'),
      { timeoutMs: 40000, intervalMs: 500 });

    const click = async ({ x, y }) => {
      await x11(xvfb, 'xdotool', ['mousemove', '--sync', String(Math.round(x)), String(Math.round(y))]);
      await x11(xvfb, 'xdotool', ['click', '1']);
    };
    for (const button of BUTTONS) {
      await click(screen(button));
      // The demo scene covers the menu's picture: most of the window changes.
      const scene = await waitFor(`${button.scene} on screen`, async () => {
        const file = await screenshotRoot(xvfb, `desktop-demo-${button.scene}`);
        const changed = await differingPixels(menu, file);
        return changed > 1280 * 720 * 0.1 && !near(await pixel(file, face.x, face.y), MENU_BUTTON_RGB) ? { file, changed } : null;
      }, { timeoutMs: 20000, intervalMs: 500 });
      assert.ok(scene.changed > 0);

      await sleep(1000);
      await click(screen(BACK));
      const back = await waitFor(`the menu after ${button.scene}`, () => menuShown('desktop-demo-menu-again'),
        { timeoutMs: 20000, intervalMs: 500 });
      assert.ok((await differingPixels(menu, back)) < 1280 * 720 * 0.02, `the menu looks as before after ${button.scene}`);
    }

    const closed = await execFileP(bin('vorlane-x11-close'), [title], { env: xvfb.env, timeout: 10000 });
    assert.equal(closed.stdout.trim(), '1');
    const status = await Promise.race([app.exited, sleep(15000).then(() => 'still running')]);
    assert.equal(status, 0, `exit status; stderr: ${app.stderr()}`);
  } finally {
    await app?.stop();
    await xvfb.stop();
  }
});
