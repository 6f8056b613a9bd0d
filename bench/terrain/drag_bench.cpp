// One frame of the page's terrain drag: the engine made as the page makes it (every component class
// of the product, the page's frame wiring: input, updates, the 2D physics step with its debug
// shapes, drawing into a recording device), started through Game with the page's settings and
// bundles, then the engine_drag scene (a 30-point hill surface over ~6000 px with its collider,
// and a follower fill); one surface marker moved before every Game::frame, which is what the
// page's requestAnimationFrame calls. Aim: under 1.2 ms median and 2.5 ms p99 per frame; the
// counters p50_us and p99_us are those of every frame timed (Google Benchmark's own figure is the
// mean). The same for the demo's hill climb and BASE2 surfaces (dragFrames/<scene>), whose page
// aims are 2 ms median / 4 ms p99 and 1 ms median. And the tests' long level: its drag frames and
// its load (BM_LongLevelLoad).
#include "bench/terrain/page_drag.h"

namespace {

using vl::bench::dragFrames;

void BM_DragFrame(benchmark::State& state) { dragFrames(state, "engine_drag", {"Canvas", "surface", "gizmo_15"}); }
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMicrosecond);

// The demo's own drags: the hill climb's first surface while the car drives (the page test's
// marker), and BASE2's surface with the ground that follows it.
BENCHMARK_CAPTURE(dragFrames, scene_HILLCLIMB, "scene_HILLCLIMB", {"Canvas", "surface", "gizmo_5"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(dragFrames, scene_BASE2, "scene_BASE2", {"Canvas", "地表", "gizmo_5"})
    ->Unit(benchmark::kMicrosecond);
// The long level (engine_long_level: 2000 markers over ~100,000 px, a follower band, both
// colliders, balls): one marker in the first screen dragged, as for engine_drag.
BENCHMARK_CAPTURE(dragFrames, engine_long_level, "engine_long_level", {"Canvas", "surface", "gizmo_15"})
    ->Unit(benchmark::kMicrosecond);

// Loading the long level: the document read and its nodes made (the strips build their meshes
// and collider outlines in the first frame after, which this leaves out; the scale benchmark's
// BM_ScaleLoad/engine_long_level runs on through the first two frames).
void BM_LongLevelLoad(benchmark::State& state) { vl::bench::sceneLoads(state, "engine_long_level", 0); }
BENCHMARK(BM_LongLevelLoad)->Unit(benchmark::kMillisecond);

// Between drags: the engine_drag scene and the long level with no marker moved (their strips stay
// as built).
BENCHMARK_CAPTURE(dragFrames, still_engine_drag, "engine_drag", {"Canvas", "surface", "gizmo_15"}, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(dragFrames, still_engine_long_level, "engine_long_level", {"Canvas", "surface", "gizmo_15"}, true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
