#!/usr/bin/env bash
# Runs every benchmark and writes one markdown report, $build/bench/report.md (./bench calls this):
#   1. the machine at the start (cores, load average, date, commit), since the machine is shared;
#   2. the native Google Benchmark programs (asset set and request handler, terrain builders, every
#      demo strip's refresh, the terrain drag frame, physics), each into $build/bench/<program>.json;
#   3. the timed page runs in Chromium: tests/e2e/bench.test.mjs (start-up of the page and of the
#      desktop window, frames, scene switches), tests/e2e/bench_scenes.test.mjs (every demo
#      scene's frames, strips and fills) and tests/e2e/bench_scale.test.mjs (levels of 30 to 3000
#      markers), into tests/e2e/output/metrics-{engine,scenes,scale}.json;
#   4. scripts/bench_report.mjs, which turns those files into the report.
# Sets up and builds first. A failing step is reported and the report is still written (its
# figures then read "not measured"); the exit status is then non-zero. Takes about ten minutes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
build="$root/${VORLANE_BUILD_DIR:-build}"
out="$build/bench"
pages="$root/tests/e2e/output"
mkdir -p "$out" "$pages"
rm -f "$out"/*.json "$out/report.md" "$pages/metrics-engine.json" "$pages/metrics-scenes.json" "$pages/metrics-scale.json"

commit=$(git -C "$root" rev-parse --short HEAD)
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then commit="$commit (with uncommitted changes)"; fi
read -r l1 l5 l15 _ < /proc/loadavg
printf '{"date": "%s", "commit": "%s", "cores": %s, "loadavg": [%s, %s, %s]}\n' \
  "$(date -u +%Y-%m-%dT%H:%M:%SZ)" "$commit" "$(nproc)" "$l1" "$l5" "$l15" > "$out/machine-start.json"

status=0
# Every program the build made under bench/ (one per benchmark file), so a new one is run too.
for b in "$build"/native/bench/*/*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== ${b#"$build"/native/}"
  "$b" --benchmark_min_time=0.5 --benchmark_out="$out/$(basename "$b").json" --benchmark_out_format=json ||
    { echo "bench: $b failed" >&2; status=1; }
done

cd "$root"
VORLANE_BENCH_FRAMES=600 VORLANE_BENCH_REPEATS=200 \
  node --test --test-concurrency=1 --test-timeout=600000 tests/e2e/bench.test.mjs tests/e2e/bench_scenes.test.mjs \
    tests/e2e/bench_scale.test.mjs ||
  { echo "bench: a page benchmark failed (see above)" >&2; status=1; }

node "$root/scripts/bench_report.mjs" "$out" "$pages"
exit $status
