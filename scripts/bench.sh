#!/usr/bin/env bash
# Runs every benchmark: the native Google Benchmark programs (asset set and request handler,
# terrain builders, the terrain drag frame, physics), then the timed page runs in Chromium
# (tests/e2e/bench.test.mjs). Builds first; prints the figures, writes the page's to
# tests/e2e/output/metrics-engine.json.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
native="$root/${VORLANE_BUILD_DIR:-build}/native/bench"
for b in assets/asset_bench terrain/terrain_builders_bench terrain/vorlane_bench terrain/terrain_drag_bench \
         physics2d/physics2d_bench physics2d/collider_build_bench; do
  echo "== $b"
  "$native/$b" --benchmark_min_time=0.5
done
cd "$root"
node --test --test-concurrency=1 --test-timeout=600000 tests/e2e/bench.test.mjs
