// Closing the desktop window under Xvfb, with a temporary XDG_DATA_HOME: with unsaved studio
// edits the page asks first; Cancel keeps the window and the edits, Save… saves them and then
// closes, "Close without saving" closes with nothing saved. With nothing unsaved the window closes
// at once, and a page that hangs does not keep it open: a native dialog offers to close anyway,
// which also ends the hung web process; after its Wait, a page that recovers answers after all.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, existsSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startXvfb, startDesktop, desktopWindow, windowsTitled, x11, bin, outputDir, waitFor, sleep, execFileP } from './lib.mjs';

const title = 'Kirrow2d(Vorlane2d)';

let xvfb, data;

before(async () => {
  xvfb = await startXvfb();
  data = mkdtempSync(join(tmpdir(), 'vorlane-close-'));
});
after(async () => {
  await xvfb?.stop();
  if (data) rmSync(data, { recursive: true, force: true });
});

const env = () => ({ XDG_DATA_HOME: data });
const sceneFolder = () => join(data, 'vorlane', 'scenes');
const savedScenes = () => (existsSync(sceneFolder()) ? readdirSync(sceneFolder()) : []);

/** Sends the window the close request a window manager sends for its close button. */
async function askToClose() {
  const closed = await execFileP(bin('vorlane-x11-close'), [title], { env: xvfb.env, timeout: 10000 });
  assert.equal(closed.stdout.trim(), '1');
}

async function screenshotRoot(name) {
  mkdirSync(outputDir, { recursive: true });
  await execFileP('import', ['-window', 'root', join(outputDir, `${name}.png`)], { env: xvfb.env, timeout: 15000 });
}

const within = (app, ms) => Promise.race([app.exited, sleep(ms).then(() => 'still running')]);

// A key that closes its window: the window may be gone before the key's release is sent.
const lastKey = (key, name) => key(name).catch((e) => assert.match(e.message, /BadWindow/));

/** The pids of WebKit web processes on X display `display` (from their environment). */
function webProcessesOn(display) {
  return readdirSync('/proc').filter((pid) => /^\d+$/.test(pid)).filter((pid) => {
    try {
      return readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith('WebKitWebProces') &&
        readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(`DISPLAY=${display}`);
    } catch {
      return false;  // gone meanwhile, or not ours to read
    }
  });
}

/** The native question's window, once it shows; `answer(keys)` presses a button's mnemonic in it. */
async function nativeQuestion(timeoutMs) {
  const [id] = await waitFor('the native question', async () => {
    const found = await windowsTitled(xvfb, `${title}: not answering`);
    return found.length > 0 ? found : null;
  }, { timeoutMs, intervalMs: 100 });
  return {
    answer: async (keys) => {
      await x11(xvfb, 'xdotool', ['windowfocus', '--sync', id]).catch(() => {});
      await lastKey((k) => x11(xvfb, 'xdotool', ['key', '--window', id, k]), keys);
    },
  };
}

// The start of a page probe (vorlane-startup-trace --page-probe): once the menu runs, a surface
// strip is added through the studio's own action, as its Add menu does, so that the scene has an
// unsaved edit; until then the probe answers nothing.
const EDITED = `
  const cc = window.cc;
  if (!cc || !cc.studio || !cc.studio.actions || cc.director.getScene()?.name !== 'scene_START') return null;
  if (!window.closeTestEdit) window.closeTestEdit = cc.studio.actions.addTemplate('surface') ? 'added' : 'refused';
  if (window.closeTestEdit !== 'added' || !cc.edit.dirty()) return 'the edit was refused';`;

// The page line of vorlane-startup-trace once the close question has been up and was answered:
// whether the edit is still there.
const AFTER_QUESTION = `(() => {${EDITED}
  const box = document.querySelector('.studio-dialog');
  const up = !!box && !box.hidden && /not saved/.test(box.textContent);
  if (up) window.closeQuestionSeen = box.textContent;
  if (!window.closeQuestionSeen || up) return null;
  return JSON.stringify({ question: window.closeQuestionSeen, dirty: cc.edit.dirty(), strip: !!cc.find('Canvas/surface') });
})()`;

const pageLine = (app) => /^\S+ page (.*)$/m.exec(app.stdout())?.[1] ?? null;

test('unsaved edits: closing asks; Cancel keeps the window and the edit; Save… saves, then closes', { timeout: 120000 }, async () => {
  const app = startDesktop(xvfb, ['--page-probe', AFTER_QUESTION], { env: env(), program: 'vorlane-startup-trace' });
  try {
    const { key } = await desktopWindow(xvfb);
    await askToClose();
    await sleep(1500);
    await screenshotRoot('desktop-close-question');
    assert.equal(await within(app, 0), 'still running', 'the window waits for the answer');
    assert.equal((await windowsTitled(xvfb, title)).length, 1);

    await key('Escape');  // Cancel
    const answered = JSON.parse(await waitFor('the question answered', () => pageLine(app), { timeoutMs: 10000 }));
    assert.match(answered.question, /Save…\s*Close without saving\s*Cancel/);
    assert.deepEqual({ dirty: answered.dirty, strip: answered.strip }, { dirty: true, strip: true }, 'the edit is kept');
    await sleep(2000);
    assert.equal(await within(app, 0), 'still running', 'cancelled: the window stays');
    assert.deepEqual(savedScenes(), []);

    await askToClose();
    await sleep(1000);
    await key('shift+Tab', 'shift+Tab');  // from Cancel to Save…
    await key('Return');                  // the name prompt, the scene's name selected
    await x11(xvfb, 'xdotool', ['type', '--window', (await windowsTitled(xvfb, title))[0], 'closed_over']);
    await lastKey(key, 'Return');
    assert.equal(await within(app, 15000), 0, `saved, then closed; stderr: ${app.stderr()}`);
    const doc = JSON.parse(readFileSync(join(sceneFolder(), 'closed_over.json'), 'utf8'));
    assert.ok(doc.nodes.find((n) => n.name === 'Canvas')?.children?.some((n) => n.name === 'surface'), 'with the added strip');
  } finally {
    await app.stop();
  }
});

test('nothing unsaved closes at once; "Close without saving" closes and saves nothing', { timeout: 120000 }, async () => {
  let app = startDesktop(xvfb, [], { env: env() });
  try {
    await desktopWindow(xvfb);
    const started = Date.now();
    await askToClose();
    assert.equal(await within(app, 5000), 0, `closed at once; stderr: ${app.stderr()}`);
    console.log(`closed ${Date.now() - started} ms after the request`);
  } finally {
    await app.stop();
  }

  const before = savedScenes();
  app = startDesktop(xvfb, ['--page-probe', `(() => {${EDITED} return 'edited'; })()`], { env: env(), program: 'vorlane-startup-trace' });
  try {
    const { key } = await desktopWindow(xvfb);
    assert.equal(await waitFor('the edit', () => pageLine(app), { timeoutMs: 10000 }), 'edited');
    await askToClose();
    await sleep(1000);
    assert.equal(await within(app, 0), 'still running', 'asked first');
    await key('shift+Tab');  // from Cancel to "Close without saving"
    await lastKey(key, 'Return');
    assert.equal(await within(app, 10000), 0, `closed; stderr: ${app.stderr()}`);
    assert.deepEqual(savedScenes(), before, 'nothing saved');
  } finally {
    await app.stop();
  }
});

test('a page that hangs does not keep the window open: the native question closes it anyway', { timeout: 90000 }, async () => {
  // Once the studio is there, the page's main loop is stuck for good half a second later.
  const HANG = `(() => {
    if (!window.cc || !window.cc.studio) return null;
    setTimeout(() => { for (;;) {} }, 500);
    return 'hanging';
  })()`;
  const app = startDesktop(xvfb, ['--page-probe', HANG], { env: env(), program: 'vorlane-startup-trace' });
  try {
    await desktopWindow(xvfb);
    assert.equal(pageLine(app), 'hanging');
    await askToClose();
    const question = await nativeQuestion(8000);
    await sleep(500);
    await screenshotRoot('desktop-close-not-answering');
    assert.equal(await within(app, 0), 'still running');
    await question.answer('alt+c');  // "Close anyway"
    assert.equal(await within(app, 10000), 0, `closed; stderr: ${app.stderr()}`);
    await sleep(300);
    assert.deepEqual(webProcessesOn(xvfb.display), [], 'the hung web process is ended, not left running');
  } finally {
    await app.stop();
  }
});

test('a page that stalls and recovers: after Wait its late answer counts, and its own question comes up', { timeout: 90000 }, async () => {
  // With the scene's unsaved edit made, F9 gets the page's main loop stuck for 5 s.
  const STALL = `(() => {${EDITED}
    window.addEventListener('keydown', (e) => {
      if (e.key === 'F9') setTimeout(() => { const end = performance.now() + 5000; while (performance.now() < end) {} });
    });
    return 'ready';
  })()`;
  const app = startDesktop(xvfb, ['--page-probe', STALL], { env: env(), program: 'vorlane-startup-trace' });
  try {
    const { id, key } = await desktopWindow(xvfb);
    assert.equal(await waitFor('the edit', () => pageLine(app), { timeoutMs: 10000 }), 'ready');
    await key('F9');
    await askToClose();
    await (await nativeQuestion(4000)).answer('alt+w');  // "Wait"
    await sleep(5000);  // the page is back and has answered
    assert.deepEqual(await windowsTitled(xvfb, `${title}: not answering`), [], 'the native question is gone');
    assert.equal(await within(app, 0), 'still running', 'the page asks its own question');
    await screenshotRoot('desktop-close-after-stall');
    await x11(xvfb, 'xdotool', ['windowfocus', '--sync', id]).catch(() => {});  // no window manager gives it back
    await key('shift+Tab');  // from Cancel to "Close without saving"
    await lastKey(key, 'Return');
    assert.equal(await within(app, 10000), 0, `closed; stderr: ${app.stderr()}`);
  } finally {
    await app.stop();
  }
});
