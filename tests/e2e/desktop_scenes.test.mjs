// The desktop window's scene store under Xvfb, with a temporary XDG_DATA_HOME: the page saves its
// scene (recoloured) into $XDG_DATA_HOME/vorlane/scenes; after a restart `vorlane --scene FILE`
// opens that file once the splash is over; a broken file given so is refused on standard error and
// the menu starts as usual.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startXvfb, startDesktop, windowsTitled, x11, outputDir, waitFor, execFileP } from './lib.mjs';

const title = 'Kirrow2d(Vorlane2d)';
// The clear colour the saved scene is given, and the menu's own; a point of the window that shows
// only the clear colour in the menu.
const SAVED_RGB = '200,30,90';
const MENU_RGB = '48,48,48';
const CLEAR_ONLY = { x: 1270, y: 710 };

// Evaluated in the window's page until it answers a string (vorlane-startup-trace --page-probe):
// once the menu runs, recolour its camera, save the scene as "desk_menu" and list the store.
const SAVE_PROBE = `(() => {
  const scene = window.cc && window.cc.director.getScene();
  if (!scene || scene.name !== 'scene_START') return null;
  if (!window.sceneProbe) {
    window.sceneProbe = 'pending';
    System.import('./cocos-js/scene_store.js').then(async (scenes) => {
      window.cc.find('Canvas/Camera').getComponent('cc.Camera').set('clearColor', { r: 200, g: 30, b: 90, a: 255 });
      const saved = await scenes.saveCurrentScene('desk_menu');
      const bad = await scenes.saveScene('../outside', '{"nodes": []}');
      const list = await scenes.listScenes();
      window.sceneProbe = JSON.stringify({ saved, bad, list });
    }).catch((e) => { window.sceneProbe = JSON.stringify({ error: String(e) }); });
  }
  return window.sceneProbe === 'pending' ? null : window.sceneProbe;
})()`;

let xvfb, data;

before(async () => {
  xvfb = await startXvfb();
  data = mkdtempSync(join(tmpdir(), 'vorlane-data-'));
});
after(async () => {
  await xvfb?.stop();
  if (data) rmSync(data, { recursive: true, force: true });
});

async function pixelOfWindow(name, at) {
  const [id] = await windowsTitled(xvfb, title);
  if (!id) return null;
  const info = await x11(xvfb, 'xwininfo', ['-id', id]);
  const value = (key) => Number(new RegExp(`${key}:\\s+(-?\\d+)`).exec(info)?.[1]);
  const x = value('Absolute upper-left X') + at.x;
  const y = value('Absolute upper-left Y') + at.y;
  mkdirSync(outputDir, { recursive: true });
  const file = join(outputDir, `${name}.png`);
  await execFileP('import', ['-window', 'root', file], { env: xvfb.env, timeout: 15000 });
  const { stdout } = await execFileP('convert', [file, '-format',
    `%[fx:int(255*p{${x},${y}}.r)],%[fx:int(255*p{${x},${y}}.g)],%[fx:int(255*p{${x},${y}}.b)]`, 'info:'], { timeout: 10000 });
  return stdout.trim();
}

async function shows(name, rgb) {
  return waitFor(`the window to show ${rgb}`, async () => ((await pixelOfWindow(name, CLEAR_ONLY)) === rgb ? true : null),
    { timeoutMs: 45000, intervalMs: 500 });
}

test('the page saves into the data folder; after a restart --scene FILE opens it; a broken FILE is refused', { timeout: 150000 }, async () => {
  const env = { XDG_DATA_HOME: data };
  const stored = join(data, 'vorlane', 'scenes', 'desk_menu.json');

  let app = startDesktop(xvfb, ['--page-probe', SAVE_PROBE], { env, program: 'vorlane-startup-trace' });
  try {
    const line = await waitFor('the page to save', () => /^\S+ page (.*)$/m.exec(app.stdout())?.[1] ?? null,
      { timeoutMs: 40000, intervalMs: 200 });
    const result = JSON.parse(line);
    assert.equal(result.saved?.ok, true, line);
    assert.equal(result.bad.status, 400, 'a name that leaves the folder is refused');
    assert.ok(result.list.saved.includes('desk_menu'), line);
    assert.ok(!existsSync(join(data, 'vorlane', 'outside.json')));
    const document = JSON.parse(readFileSync(stored, 'utf8'));
    assert.equal(document.name, 'scene_START');
  } finally {
    await app.stop();
  }

  app = startDesktop(xvfb, ['--scene', stored], { env });
  try {
    assert.ok(await shows('desktop-scene-opened', SAVED_RGB), 'the saved scene runs');
    assert.equal(app.stderr().includes('--scene'), false, app.stderr());
  } finally {
    await app.stop();
  }

  const broken = join(data, 'broken.json');
  writeFileSync(broken, '{"name": "scene_START", "nodes": [');
  app = startDesktop(xvfb, ['--scene', broken], { env });
  try {
    await shows('desktop-scene-refused', MENU_RGB).catch((e) => { throw new Error(e.message + '; stderr: ' + app.stderr()); });
    await waitFor('the refusal on stderr', () => app.stderr().includes('broken.json: the scene document is not valid JSON') || null,
      { timeoutMs: 5000 });
  } finally {
    await app.stop();
  }
});
