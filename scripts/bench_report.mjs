// Writes the benchmark report: one markdown file from what scripts/bench.sh collected.
//
//   node scripts/bench_report.mjs <bench folder> <page output folder>
//
// <bench folder> (build/bench) holds machine-start.json and the native programs' Google Benchmark
// JSON (<program>.json); <page output folder> (tests/e2e/output) the page runs' metrics-engine.json,
// metrics-scenes.json and metrics-scale.json. Writes <bench folder>/report.md and prints its path. A figure whose
// input is missing reads "not measured"; nothing here measures anything but the machine's load.
import { existsSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { basename, join } from 'node:path';
import { startupAgainstFloor } from './bench_report_startup.mjs';
import { scaleSections } from './bench_scale_report.mjs';

const [benchDir, pageDir] = process.argv.slice(2);
if (!benchDir || !pageDir) {
  console.error('usage: node scripts/bench_report.mjs <bench folder> <page output folder>');
  process.exit(2);
}

function readJson(path) {
  if (!existsSync(path)) return null;
  try {
    return JSON.parse(readFileSync(path, 'utf8'));
  } catch (e) {
    console.error(`bench_report: ${path} is not valid JSON (${e.message}); its figures read "not measured"`);
    return null;
  }
}

const machine = readJson(join(benchDir, 'machine-start.json')) ?? {};
const page = readJson(join(pageDir, 'metrics-engine.json')) ?? {};
const scenes = readJson(join(pageDir, 'metrics-scenes.json')) ?? {};
const scale = readJson(join(pageDir, 'metrics-scale.json'));
/** Native results by program name: { context, benchmarks }. */
const native = Object.fromEntries(readdirSync(benchDir).filter((f) => f.endsWith('.json') && f !== 'machine-start.json')
  .map((f) => [basename(f, '.json'), readJson(join(benchDir, f))]).filter(([, v]) => v?.benchmarks));

const NOT = 'not measured';
const num = (v, digits = 2) => (Number.isFinite(v) ? v.toFixed(digits) : NOT);
const kib = (bytes) => (Number.isFinite(bytes) ? `${(bytes / 1024).toFixed(1)} KiB` : NOT);
const table = (head, rows) => [`| ${head.join(' | ')} |`, `|${head.map(() => '---').join('|')}|`,
  ...rows.map((r) => `| ${r.join(' | ')} |`)].join('\n');
const frames = (s) => (s ? `${num(s.median)} / ${num(s.p99)}` : NOT);
const withUnit = (shown, unit) => (shown === NOT ? NOT : `${shown} ${unit}`);

/** A native benchmark's time per iteration in `unit` ("us" or "ms"); NaN when absent. */
function nativeTime(program, name, unit = 'us') {
  const b = native[program]?.benchmarks.find((x) => x.name === name && (x.run_type ?? 'iteration') === 'iteration');
  if (!b) return NaN;
  const toNs = { ns: 1, us: 1e3, ms: 1e6, s: 1e9 }[b.time_unit];
  return (b.real_time * toNs) / { us: 1e3, ms: 1e6 }[unit];
}

// ---- aims --------------------------------------------------------------------------------------

const hill = page.scene_HILLCLIMB?.dragFrameCpuMs ?? scenes.scenes?.scene_HILLCLIMB?.dragFrameCpuMs;
// The native drag frames report their median and p99 as counters (µs); the collider's share on
// the 930-point outline is its local rebuild against the full one.
const nativeBench = (program, name) => native[program]?.benchmarks.find((x) => x.name === name && (x.run_type ?? 'iteration') === 'iteration');
const dragNative = (name) => { const b = nativeBench('terrain_drag_bench', name); return b ? { median: b.p50_us / 1000, p99: b.p99_us / 1000 } : undefined; };
const [surfaceNative, hillNative, base2Native] = ['BM_DragFrame', 'dragFrames/scene_HILLCLIMB', 'dragFrames/scene_BASE2'].map(dragNative);
const colliderShare = nativeTime('collider_build_bench', 'BM_DragTerrainCollider/full:0') / nativeTime('collider_build_bench', 'BM_DragTerrainCollider/full:1');
const bridgeWorst = page.bridge ? Math.max(page.bridge.setMedianUs, page.bridge.getMedianUs) : NaN;
// [what, figure as shown, [value, limit] pairs that must all be under their limit]
const AIMS = [
  ['page: navigation start → first engine frame, median of five', withUnit(num(page.startup?.navigationToFirstEngineFrameMs.median, 1), 'ms'),
    '< 300 ms', [[page.startup?.navigationToFirstEngineFrameMs.median, 300]]],
  ['desktop: process start → first engine frame on screen, median of five',
    withUnit(num(page.desktopStartup?.processStartToFirstEngineFrameOnScreenMs.median, 1), 'ms'), '< 450 ms',
    [[page.desktopStartup?.processStartToFirstEngineFrameOnScreenMs.median, 450]]],
  ['page: long-surface drag frame (engine_drag, collider on), median / p99', withUnit(frames(page.terrainDrag?.frameCpuMs), 'ms'),
    '< 1.2 / 2.5 ms', [[page.terrainDrag?.frameCpuMs.median, 1.2], [page.terrainDrag?.frameCpuMs.p99, 2.5]]],
  ['page: hill climb, surface marker dragged while the car drives, median / p99', withUnit(frames(hill), 'ms'), '< 2 / 4 ms',
    [[hill?.median, 2], [hill?.p99, 4]]],
  ['page: BASE2 surface drag (with its follower), median', withUnit(num(scenes.scenes?.scene_BASE2?.dragFrameCpuMs?.median), 'ms'),
    '< 1 ms', [[scenes.scenes?.scene_BASE2?.dragFrameCpuMs?.median, 1]]],
  ['native: long-surface drag frame (BM_DragFrame), median / p99', withUnit(frames(surfaceNative), 'ms'), '< 1.2 / 2.5 ms',
    [[surfaceNative?.median, 1.2], [surfaceNative?.p99, 2.5]]],
  ['native: hill climb surface drag frame, median / p99', withUnit(frames(hillNative), 'ms'), '< 2 / 4 ms',
    [[hillNative?.median, 2], [hillNative?.p99, 4]]],
  ['native: BASE2 surface drag frame, median', withUnit(num(base2Native?.median), 'ms'), '< 1 ms', [[base2Native?.median, 1]]],
  ['collider share of a drag on a 930-point outline (local rebuild / full rebuild)', num(colliderShare), '≤ 0.25',
    [[colliderShare, 0.2500001]]],
  ['a 200-point list through the JS bridge (set and get medians)',
    page.bridge ? `set ${num(page.bridge.setMedianUs, 1)} µs, get ${num(page.bridge.getMedianUs, 1)} µs` : NOT,
    '< 40 µs', [[bridgeWorst, 40]]],
];
const verdict = (checks) => (checks.some(([v]) => !Number.isFinite(v)) ? NOT
  : checks.every(([v, limit]) => v < limit) ? 'met' : '**missed**');

// ---- sections ----------------------------------------------------------------------------------

const out = [];
const section = (title, ...lines) => out.push(`## ${title}`, '', ...lines, '');

const load = (l) => (l ? l.map((x) => x.toFixed(2)).join(', ') : NOT);
out.push('# Vorlane benchmark report', '',
  `Date ${machine.date ?? NOT}, commit ${machine.commit ?? NOT}, ${machine.cores ?? cpus().length} cores; ` +
  `load average (1, 5, 15 min) at the start ${load(machine.loadavg)}, at the end ${load(loadavg())}.`,
  'The machine is shared: compare runs made in one sitting. Page figures are Chromium with SwiftShader ' +
  'through vorlane-serve; frame times are the engine\'s CPU time per frame (update, physics, draw submission).', '');

section('Aims', table(['what', 'figure', 'aim', ''], AIMS.map(([what, shown, aim, checks]) => [what, shown, aim, verdict(checks)])));

const steps = (stepsMs) => (stepsMs ? table(['step', 'ms (median)'], Object.entries(stepsMs).map(([k, v]) => [k, num(v, 1)])) : NOT);
const s = page.startup;
section('Start-up: page', s ? [
  `Navigation start → first engine frame (the splash): median ${num(s.navigationToFirstEngineFrameMs.median, 1)} ms ` +
    `(${s.navigationToFirstEngineFrameMs.each.join(', ')}); WebAssembly compiled ${num(s.wasmCompiledAfterCcStartMs, 1)} ms after cc.js started.` +
    (s.barePageFirstFrameMs ? ` A bare page (a WebGL 2 context cleared once, same server): ${num(s.barePageFirstFrameMs.median, 1)} ms; ` +
      `the page takes ${num(s.againstBarePage)}× that.` : ''),
  `Fetched before the first frame: ${s.filesBeforeFirstFrame} files, ${kib(s.transferBytesBeforeFirstFrame)} over the wire ` +
    `(${kib(s.bodyBytesBeforeFirstFrame)} decoded). First scene frame without the ${s.splashMs} ms splash: ` +
    `${num(s.navigationToFirstSceneFrameWithoutSplashMs, 1)} ms.`, '', steps(s.stepsMs)].join('\n') : NOT,
page.smallAnswers ? `\n${page.smallAnswers.requests} small answers (${page.smallAnswers.path}) on one connection: ` +
  `median ${num(page.smallAnswers.answerMs.median)} ms, p99 ${num(page.smallAnswers.answerMs.p99)} ms.` : '');

section(...startupAgainstFloor(page, { NOT, num }));

const d = page.desktopStartup;
section('Start-up: desktop', d ? [
  `Process start → first engine frame on screen (Xvfb): median ${num(d.processStartToFirstEngineFrameOnScreenMs.median, 1)} ms ` +
    `(${d.processStartToFirstEngineFrameOnScreenMs.each.join(', ')}); window mapped at ${num(d.processStartToWindowMs, 1)} ms.`,
  `The steps, from vorlane-startup-trace (median ${num(d.traced.processStartToFirstEngineFrameOnScreenMs, 1)} ms to the screen):`,
  '', steps(d.traced.stepsMs), '',
  `${d.traced.schemeAnswers} scheme answers before the first frame, ${num(d.traced.schemeHandlerMs, 1)} ms in the handler ` +
    `(slowest ${d.traced.slowestSchemeAnswer.uri}: ${num(d.traced.slowestSchemeAnswer.ms)} ms).`].join('\n') : NOT);

const assets = native.asset_bench;
section('Asset set and request handler', assets ? [
  `${assets.context.asset_entries} files, ${kib(Number(assets.context.asset_stored_bytes))} stored (Brotli), ` +
    `${kib(Number(assets.context.asset_served_bytes))} decompressed.`, '',
  table(['handler benchmark', 'entry', 'MB/s'], assets.benchmarks.map((b) =>
    [b.name, b.label ?? '', num(b.bytes_per_second / 1e6, 1)]))].join('\n') : NOT);

// _refreshAll: the native benchmarks are named BM_DemoRefreshAll/<scene>/<node path>.
const refreshRows = new Map();
for (const b of native.demo_refresh_bench?.benchmarks ?? []) {
  const [, scene, ...path] = b.name.split('/');
  refreshRows.set(`${scene}/${path.join('/')}`, { scene, node: path.join('/'), points: b.controlPoints,
    native: nativeTime('demo_refresh_bench', b.name) });
}
for (const r of scenes.refreshAll ?? []) {
  const key = `${r.scene}/${r.node}`;
  refreshRows.set(key, { ...(refreshRows.get(key) ?? { scene: r.scene, node: r.node }), page: r.ms * 1000 });
}
section('`_refreshAll` per demo strip',
  `Native: Google Benchmark, the scene loaded headless with the product's components. Page: ` +
  `cc.debug.module.benchRefresh, the median of five rounds of ${scenes.repeats ?? NOT} calls in a row.`, '',
  refreshRows.size ? table(['scene', 'node', 'control points', 'native µs', 'page µs', 'page / native'],
    [...refreshRows.values()].map((r) => [r.scene, r.node, r.points ?? '', num(r.native, 1), num(r.page, 1),
      num(r.page / r.native, 1)])) : NOT);

section('MeshSprite against earcut 3 (same rings, same page)',
  'MeshSprite: its whole rebuild (UVs, ear clipping, mesh) and its ear clipping alone (C++ earcut in WebAssembly); ' +
  'earcut: npm earcut 3 in the page on the same x, y. ms per ring.', '',
  scenes.fills ? table(['ring', 'points', 'MeshSprite rebuild', 'MeshSprite ear clipping', 'earcut JS', 'triangles (MeshSprite / earcut)'],
    scenes.fills.map((f) => [f.ring, f.points, num(f.meshSprite.refreshMs, 4), num(f.meshSprite.triangulateMs, 4),
      num(f.earcut.ms, 4), `${f.meshSprite.triangles} / ${f.earcut.triangles}`])) : NOT);

const sceneRows = Object.entries(scenes.scenes ?? {}).map(([name, e]) => [name, frames(e.idleFrameCpuMs),
  e.drag ?? `none (${e.noDrag})`, e.drag ? frames(e.dragFrameCpuMs) : '—']);
const pageRows = [
  ['engine_bench (60 nodes, 40 balls), idle', frames(page.benchFrameCpuMs)],
  ['engine_drag (30 points over 6000 px, follower, collider), drag', frames(page.terrainDrag?.frameCpuMs)],
  ['engine_drag, drag with the collider off', frames(page.terrainDrag?.withoutColliderFrameCpuMs)],
  ...['scene_CLOSEDAREA', 'scene_ROPE', 'scene_HILLCLIMB'].map((n) => [`${n}, idle (600 frames)`, frames(page[n]?.frameCpuMs)]),
  ['scene_HILLCLIMB, surface marker dragged while driving (600 frames)', frames(page.scene_HILLCLIMB?.dragFrameCpuMs)],
  ['engine_long_level (2000 points over ~100,000 px, follower, both colliders, balls), idle', frames(page.longLevel?.idleFrameCpuMs)],
  ['engine_long_level, drag', frames(page.longLevel?.dragFrameCpuMs)],
];
const longNative = dragNative('dragFrames/engine_long_level');
const longStill = dragNative('dragFrames/still_engine_long_level');
section('Frames per scene (ms, median / p99)',
  `Demo scenes, ${scenes.frames ?? NOT} frames each: idle, then a terrain marker moved every frame.`, '',
  sceneRows.length ? table(['scene', 'idle', 'drag target', 'drag'], sceneRows) : NOT, '',
  'Engine scenes and longer runs (bench.test.mjs):', '', table(['run', 'median / p99'], pageRows), '',
  `Native BM_DragFrame (engine_drag headless, recording device): ${withUnit(num(nativeTime('terrain_drag_bench', 'BM_DragFrame'), 1), 'µs')} per frame (mean).`,
  `The long level (engine_long_level): page loadScene → running ${page.longLevel ? `${page.longLevel.loadMs.first} ms with its files fetched, ${page.longLevel.loadMs.again} ms again` : NOT}; ` +
    `native load (BM_LongLevelLoad) ${withUnit(num(nativeTime('terrain_drag_bench', 'BM_LongLevelLoad', 'ms'), 1), 'ms')}, ` +
    `drag frame ${withUnit(frames(longNative), 'ms')}, frame with no marker moved ${withUnit(frames(longStill), 'ms')} (median / p99).`);

for (const [title, ...lines] of scaleSections({ scale, nativeBench, num, table, NOT })) section(title, ...lines);

const sw = page.sceneSwitches;
const memRow = (key, f = (v) => v) => [key, f(sw.before[key]), f(sw.after[key])];
section('Wasm heap after ten scene switches (engine_bench ↔ scene_START)', sw ? [
  table(['', 'before', 'after ten rounds'], [memRow('heapBytes', kib), memRow('allocatedBytes', kib),
    memRow('meshes'), memRow('textures')]), '',
  `Allocated bytes grew by ${sw.allocatedGrowthBytes} bytes over the ten rounds.`].join('\n') : NOT);

const b = page.bridge;
section('JS bridge lists', b ? `${b.points} points: set ${num(b.setMedianUs, 1)} µs` +
  (Number.isFinite(b.setFloat32MedianUs) ? ` (from a Float32Array ${num(b.setFloat32MedianUs, 1)} µs)` : '') +
  `, get ${num(b.getMedianUs, 1)} µs (medians), ${num(b.perPointUs, 3)} µs per point.` : NOT);

/** A Google Benchmark time in the unit that keeps it between 1 and 1000. */
function humanTime(value, unit) {
  const units = ['ns', 'us', 'ms', 's'];
  let i = units.indexOf(unit);
  while (value >= 1000 && i < units.length - 1) [value, i] = [value / 1000, i + 1];
  return `${num(value)} ${units[i].replace('us', 'µs')}`;
}
section('Native benchmarks', ...Object.entries(native).flatMap(([program, r]) => [`### ${program}`, '',
  table(['benchmark', 'time', 'CPU', 'iterations', 'counters'], r.benchmarks.map((x) => [x.name,
    humanTime(x.real_time, x.time_unit), humanTime(x.cpu_time, x.time_unit), x.iterations,
    Object.entries(x).filter(([k, v]) => typeof v === 'number' && !['real_time', 'cpu_time', 'iterations',
      'family_index', 'per_family_instance_index', 'repetitions', 'repetition_index', 'threads'].includes(k))
      .map(([k, v]) => `${k}=${Number.isInteger(v) ? v : v.toPrecision(4)}`).join(', ')])), '']));

const path = join(benchDir, 'report.md');
writeFileSync(path, `${out.join('\n').trimEnd()}\n`);
console.log(`benchmark report: ${path}`);
