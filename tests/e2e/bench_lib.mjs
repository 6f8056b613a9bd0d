// What the page benchmark files share: frames timed by the engine, and their summary.

/**
 * The engine's CPU time of the next `count` frames (cc.debug.frameStats()); with `markerPath`,
 * that marker is moved a little up or down before each of them, as a drag moves it.
 */
export function timedFrames(page, count, markerPath = null) {
  return page.evaluate(([n, path]) => new Promise((done) => {
    const marker = path ? window.cc.find(path) : null;
    const start = marker?.position;
    let frame = 0;
    const tick = () => {
      if (frame === n) return done(window.cc.debug.frameStats().slice(-n));
      if (marker) marker.position = { x: start.x, y: start.y + 40 * Math.sin(frame / 10), z: 0 };
      ++frame;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }), [count, markerPath]);
}

/** Frames, median, p99, max and mean of a list of times (ms, rounded to µs). */
export function summary(samples) {
  const s = [...samples].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  const round = (v) => Math.round(v * 1000) / 1000;
  return { frames: s.length, median: round(at(0.5)), p99: round(at(0.99)), max: round(s[s.length - 1]),
    mean: round(s.reduce((a, b) => a + b, 0) / s.length) };
}
