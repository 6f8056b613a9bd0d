// The wasm build's own checks, run under node: the physics scenes every build must survive end
// in the state pinned for wasm (its C library rounds sinf/cosf unlike the native one).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { root, execFileP } from './lib.mjs';

const build = join(root, process.env.VORLANE_BUILD_DIR ?? 'build', 'wasm', 'tests');

test('the wasm physics build steps the shared scenes into its pinned state', async () => {
  const check = join(build, 'physics2d_cross_build_check.js');
  assert.ok(existsSync(check), `${check} was not built`);
  const { stdout } = await execFileP(process.execPath, ['--no-experimental-fetch', check], { timeout: 60000 });
  assert.match(stdout, /physics2d determinism hash: ([0-9a-f]{16}) \(pinned \1\)/, stdout);
});
