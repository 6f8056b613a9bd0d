#!/usr/bin/env node
// Takes the geometry library's picture for the user's guide: the SVG that examples/strip_svg
// writes (the `geometry_package` test leaves it in the build tree) drawn by headless Chromium into
// docs/guide/library_strip.png.
//
//   node scripts/library_picture.mjs        (after `./test`, or `ctest -R geometry_package`)
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { root, buildDir, launchBrowser } from '../tests/e2e/lib.mjs';

const svg = join(buildDir, 'tests/package/geometry_package/strip.svg');
if (!existsSync(svg)) {
  console.error(`${svg} is missing: run ctest -R geometry_package in ${buildDir} first`);
  process.exit(1);
}
const browser = await launchBrowser();
try {
  const page = await browser.newPage({ viewport: { width: 820, height: 360 } });
  await page.goto(pathToFileURL(svg).href);
  const out = join(root, 'docs/guide/library_strip.png');
  await page.screenshot({ path: out });
  console.log(`wrote ${out}`);
} finally {
  await browser.close();
}
