// The benchmark report's scale sections (scripts/bench_report.mjs prints them): the scale table
// (levels of 30, 300, 2000 and 3000 markers: load, refresh after one marker moved, idle and drag
// frames, in the page and natively), the long level against 30 markers as ratios, and what fits in
// a 60 Hz frame on this machine, derived from the table.
//
// Page figures come from tests/e2e/bench_scale.test.mjs (metrics-scale.json); native ones from
// terrain_scale_bench (and the long level's frames from terrain_drag_bench).

const FRAME_BUDGET_MS = 1000 / 60;

// The table's levels: [markers, scene, what the row calls it].
const LEVELS = [
  [30, 'engine_scale_30', ''],
  [300, 'engine_scale_300', ''],
  [2000, 'engine_long_level', ' (the long level)'],
  [3000, 'engine_scale_3000', ''],
];

/** A Google Benchmark entry's time per iteration in ms; NaN when absent. */
function msOf(entry) {
  if (!entry) return NaN;
  return (entry.real_time * { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[entry.time_unit]);
}

/** The native figures of `scene`, ms: { load, refresh, drag: {median, p99}, idle }. */
function nativeLevel(nativeBench, scene) {
  // The long level's frames are timed by terrain_drag_bench, the others' by the scale benchmark.
  const framesOf = scene === 'engine_long_level' ? 'terrain_drag_bench' : 'terrain_scale_bench';
  const frames = (name) => {
    const b = nativeBench(framesOf, name);
    return b ? { median: b.p50_us / 1000, p99: b.p99_us / 1000 } : undefined;
  };
  return {
    load: msOf(nativeBench('terrain_scale_bench', `BM_ScaleLoad/${scene}`)),
    refresh: msOf(nativeBench('terrain_scale_bench', `BM_ScaleRefresh/${scene}`)),
    drag: frames(`dragFrames/${scene}`),
    idle: frames(`dragFrames/still_${scene}`)?.median,
  };
}

/** The page figures of `scene`, ms, in the same shape. */
function pageLevel(scale, scene) {
  const e = scale?.levels?.[scene];
  if (!e) return { load: NaN, refresh: NaN, drag: undefined, idle: NaN };
  return { load: e.loadMs.median, refresh: e.refreshMs.median, drag: e.dragFrameCpuMs, idle: e.idleFrameCpuMs.median,
    firstWithFetch: e.loadMs.firstWithFetchMs };
}

/**
 * The number of markers at which `points` ([markers, ms], by markers) reach `budget`: linear
 * between the two measured levels on either side, or past the last two when every level is under
 * it. { markers, beyond } (beyond: extrapolated past the largest level), or null when the
 * figures are missing or do not grow.
 */
function markersWithin(points, budget) {
  const known = points.filter(([, ms]) => Number.isFinite(ms));
  if (known.length < 2) return null;
  if (known[0][1] >= budget) return { markers: known[0][0], under: true };
  for (let i = 1; i < known.length; ++i) {
    const [n0, t0] = known[i - 1];
    const [n1, t1] = known[i];
    const lastPair = i === known.length - 1;
    if (t1 >= budget || lastPair) {
      if (t1 <= t0) return lastPair && t1 < budget ? { markers: n1, flat: true } : null;
      return { markers: Math.floor(n0 + ((budget - t0) * (n1 - n0)) / (t1 - t0)), beyond: t1 < budget };
    }
  }
  return null;
}

export function scaleSections({ scale, nativeBench, num, table, NOT }) {
  const page = Object.fromEntries(LEVELS.map(([, scene]) => [scene, pageLevel(scale, scene)]));
  const native = Object.fromEntries(LEVELS.map(([, scene]) => [scene, nativeLevel(nativeBench, scene)]));
  const pair = (s) => (s ? `${num(s.median)} / ${num(s.p99)}` : NOT);
  const ms = (v, digits) => (Number.isFinite(v) ? `${num(v, digits)} ms` : NOT);
  const times = (v) => (Number.isFinite(v) ? `${num(v, 1)}×` : NOT);
  const scaleRows = (figures) => LEVELS.map(([markers, scene, note]) => {
    const f = figures[scene];
    return [`${markers}${note}`, scene, num(f.load, 1), num(f.refresh, 3), pair(f.drag), num(f.idle, 3)];
  });
  const head = ['markers', 'scene', 'load', 'refresh after one marker moved', 'drag frame, median / p99', 'idle frame, median'];

  // ---- the long level against 30 markers ----------------------------------------------------
  const dragRef = scale?.levels?.engine_drag;
  const ratioRow = (what, long, short, aim) => {
    const ratio = long / short;
    const verdict = !Number.isFinite(ratio) ? NOT : ratio <= aim ? 'within' : '**over**';
    return [what, `${ms(long, 3)} / ${ms(short, 3)}`, times(ratio), `≤ ${aim}×`, verdict];
  };
  const dragFrameNative = nativeBench('terrain_drag_bench', 'BM_DragFrame');
  const checks = [
    ratioRow('page: the long level\'s drag frame / engine_drag\'s (30 markers), medians',
      page.engine_long_level.drag?.median, dragRef?.dragFrameCpuMs.median, 1.5),
    ratioRow('page: the long level\'s refresh after one marker moved / a 30-marker strip\'s (engine_scale_30)',
      page.engine_long_level.refresh, page.engine_scale_30.refresh, 2),
    ratioRow('native: the long level\'s drag frame / engine_drag\'s (BM_DragFrame), medians',
      native.engine_long_level.drag?.median, dragFrameNative ? dragFrameNative.p50_us / 1000 : NaN, 1.5),
    ratioRow('native: the long level\'s refresh after one marker moved / engine_scale_30\'s',
      native.engine_long_level.refresh, native.engine_scale_30.refresh, 2),
  ];
  const refreshAgainstDrag = [page.engine_long_level.refresh / dragRef?.refreshMs.median,
    native.engine_long_level.refresh / msOf(nativeBench('terrain_scale_bench', 'BM_ScaleRefresh/engine_drag'))];
  const dragAgainstScale30 = [page, native].map((f) => f.engine_long_level.drag?.median / f.engine_scale_30.drag?.median);

  // ---- what fits in a 60 Hz frame --------------------------------------------------------------
  const budget = FRAME_BUDGET_MS;
  const fits = (figures, label) => {
    const dragPoints = LEVELS.map(([markers, scene]) => [markers, figures[scene].drag?.median]);
    const dragP99Points = LEVELS.map(([markers, scene]) => [markers, figures[scene].drag?.p99]);
    const idlePoints = LEVELS.map(([markers, scene]) => [markers, figures[scene].idle]);
    const say = (found) => {
      if (!found) return NOT;
      if (found.under) return `fewer than ${found.markers} markers (the smallest level already takes the frame)`;
      if (found.flat) return `some number past ${found.markers.toLocaleString('en')} markers (the frame did not grow over the sizes measured)`;
      // Past the measured sizes two figures say enough.
      const shown = found.beyond ? Number(found.markers.toPrecision(2)) : found.markers;
      return `about ${shown.toLocaleString('en')} markers${found.beyond ? ' (extrapolated past 3,000)' : ''}`;
    };
    const together = (f) => {
      const extra = f.drag?.median - f.idle;
      return Number.isFinite(extra) && extra > 0 ? Math.floor((budget - f.idle) / extra) : NaN;
    };
    const refreshed = (f) => (Number.isFinite(f.refresh) && f.refresh > 0 ? Math.floor(budget / f.refresh) : NaN);
    const [s30, s300, s3000] = ['engine_scale_30', 'engine_scale_300', 'engine_scale_3000'].map((scene) => figures[scene]);
    return [
      `- **${label}**`,
      `  - dragging a marker: a surface with its following band and both colliders stays within the frame up to ` +
        `${say(markersWithin(dragPoints, budget))} in the median frame, up to ${say(markersWithin(dragP99Points, budget))} ` +
        'in the slowest 1 % (p99);',
      `  - at rest: 3,000 markers take ${ms(s3000.idle, 2)} a frame; ${say(markersWithin(idlePoints, budget))} would fill it;`,
      `  - strips changed in the same frame, a marker of each moved: ${num(together(s30), 0)} strips of 30 markers or ` +
        `${num(together(s300), 0)} of 300 (the whole frame: refresh, the colliders' rebuild, drawing); the strips' own refresh ` +
        `alone: ${num(refreshed(s30), 0)} of 30, ${num(refreshed(s300), 0)} of 300, ${num(refreshed(s3000), 0)} of 3,000.`,
    ];
  };

  return [
    ['Scale: levels of 30 to 3,000 markers',
      'The long level\'s generator (tests/e2e/scenes/make_engine_scenes.py) at 30, 300, 2,000 and 3,000 markers 50 px apart: ' +
      'a hilly surface with a 400 px ground band following it, both colliders on, five balls. ms, medians. ' +
      '*Load*: loadScene with the files in, after a small scene, through the first two frames (the strips start in the first, ' +
      'built with their meshes and collider outlines; the physics world takes the colliders at its first step). *Refresh after one marker moved*: the surface\'s gizmo_15 moved, then the surface\'s and the ' +
      'band\'s update (sampling, outline, mesh, the collider outline handed over), no physics step or drawing. *Drag frame*: the ' +
      'whole frame (update, physics, drawing) with that marker moved before each; *idle*: nothing moved.', '',
      `Page (Chromium, ${scale?.frames ?? NOT} frames per figure; load the median of ${scale?.levels?.engine_scale_30?.loadMs.loads ?? NOT}, ` +
      `refresh of ${scale?.levels?.engine_scale_30?.refreshMs.rounds ?? NOT} rounds):`, '',
      table(head, scaleRows(page)), '',
      'Native (Google Benchmark, the engine started as the page starts it, a recording device):', '',
      table(head, scaleRows(native)), '',
      `The first load in the page, its files fetched: ${LEVELS.map(([m, scene]) => `${m} markers ${ms(page[scene].firstWithFetch, 0)}`).join(', ')}.`],
    ['Scale: the long level against 30 markers',
      'The 2,000-marker long level against a 30-marker level, in the same run, as ratios:', '',
      table(['check', 'figures', 'ratio', 'aim', ''], checks), '',
      `The long level's refresh against engine_drag's 30-marker surface (smoothness 16, a follower fill) instead: ` +
        `${times(refreshAgainstDrag[0])} in the page, ${times(refreshAgainstDrag[1])} natively. Its drag frame against ` +
        `engine_scale_30's (the same level at 30 markers: band, both colliders, balls): ${times(dragAgainstScale30[0])} in the page, ` +
        `${times(dragAgainstScale30[1])} natively.`],
    ['What fits in a 60 Hz frame on this machine',
      `Derived from the scale table above: a frame at 60 Hz has ${num(budget, 1)} ms. Method: the drag-frame and idle-frame medians ` +
      '(and the drag frames\' p99) of the four levels, joined by straight lines between the measured sizes (continued past the largest when all are under ' +
      'the budget); the number of markers where the line reaches the budget. For several strips changing in one frame: ' +
      '(budget − the idle frame) / (the drag frame − the idle frame) of that size, i.e. each more strip pays what dragging one ' +
      'adds; and the budget / the refresh alone (the strips\' own work, without the physics world\'s rebuild of their colliders). ' +
      'Frames in the page are CPU time; the ' +
      'browser\'s compositing comes on top.', '',
      ...fits(page, 'In the page'), ...fits(native, 'Natively')],
  ];
}
