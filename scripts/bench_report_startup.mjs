// The benchmark report's start-up against the platform's floor: the page's first engine frame
// beside a bare page's in the same browser, the desktop window's beside a bare window with one web
// view, each pair measured alternately in one run (tests/e2e/bench.test.mjs), as ratios with the
// five runs of each side.

let NOT, num;  // the report's own, handed over by startupAgainstFloor's caller
const each = (m) => (m?.each ? `${num(m.median, 1)} ms (${m.each.join(', ')})` : NOT);

/** [floor figure, ours, ratio, aim, verdict] for one pair; ratio and verdict "not measured" if either is missing. */
function row(what, ours, floor, aim) {
  const ratio = ours?.median / floor?.median;
  const verdict = !Number.isFinite(ratio) ? NOT : ratio <= aim ? 'met' : '**missed**';
  return [what, each(ours), each(floor), num(ratio), `≤ ${aim}×`, verdict];
}

/** The section's title and lines, from metrics-engine.json's `startup` and `desktopStartup`. */
export function startupAgainstFloor(page, helpers) {
  ({ NOT, num } = helpers);
  const s = page.startup;
  const d = page.desktopStartup;
  const rows = [
    row('page: navigation start → first engine frame / a bare WebGL 2 page', s?.navigationToFirstEngineFrameMs,
      s?.barePageFirstFrameMs, 1.5),
    row('desktop: process start → first engine frame on screen / a bare window with one web view',
      d?.processStartToFirstEngineFrameOnScreenMs, d?.bareViewOnScreenMs, 1.1),
  ];
  const head = ['start', 'ours, median (each)', 'floor, median (each)', 'ratio', 'aim', ''];
  const table = [`| ${head.join(' | ')} |`, `|${head.map(() => '---').join('|')}|`, ...rows.map((r) => `| ${r.join(' | ')} |`)];
  return ['Start-up against the floor', 'Medians of five, ours and the floor alternating in one run. The page\'s floor: ' +
    'tests/e2e/pages/bare-webgl2.html (a WebGL 2 context cleared once) from the same server in the same browser; the ' +
    'desktop\'s: vorlane-bare-view, a bare GTK window with one WebKitGTK view showing that page through a URI scheme, ' +
    'its libraries loaded in the app\'s order.', '', ...table];
}
