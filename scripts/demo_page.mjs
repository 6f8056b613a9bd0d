// The page the picture scripts (screenshots.mjs, guide_pictures.mjs) take their pictures of:
// vorlane-serve and headless Chromium, a 1280 x 720 page at scale 1 whose errors and warnings go
// to stderr, opened and past its splash at the start scene.
//
//   await withDemoPage(async ({ context, page, sceneName }) => { … });
//
// sceneName() is the running scene's name; the browser and the server end when `run` does.
import { startServer, launchBrowser, waitFor } from '../tests/e2e/lib.mjs';

export async function withDemoPage(run) {
  const server = await startServer();
  const browser = await launchBrowser();
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
    const page = await context.newPage();
    page.on('console', (m) => {
      if (m.type() === 'error' || m.type() === 'warning') console.error(`[page ${m.type()}] ${m.text()}`);
    });
    page.on('pageerror', (e) => console.error(`[page uncaught] ${e.message}`));
    await page.goto(server.url, { waitUntil: 'load', timeout: 20000 });
    const sceneName = () => page.evaluate(() => window.cc?.director.getScene()?.name ?? null);
    await waitFor('the start scene', async () => (await sceneName()) === 'scene_START', { timeoutMs: 30000 });
    await run({ context, page, sceneName });
  } finally {
    await browser.close();
    await server.stop();
  }
}
