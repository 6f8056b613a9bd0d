// The scale table of the benchmark report: the tests' levels of 30, 300 and 3000 markers
// (engine_scale_<n>, the long level's generator at those lengths: a hilly surface, a ground band
// following it, both colliders, balls), each
//   BM_ScaleLoad/<scene>     loading the scene through its first two frames: the document read,
//                            its nodes made, then the frame in which the strips start (both built,
//                            with their meshes and collider outlines) and the physics world's first
//                            step, which takes the colliders (in the page it may fall into the
//                            second frame); a small scene between loads, untimed;
//   BM_ScaleRefresh/<scene>  the refresh after one marker moved: the surface's gizmo_15 moved as
//                            the drag moves it, then the surface's and its follower's updates,
//                            without the physics step or drawing (terrain/marker_move_refresh.h);
//   dragFrames/<scene>       whole page frames with that marker moved before each (counters p50_us,
//                            p99_us), and still_<scene>, the same frames with nothing moved.
// and the load and refresh of the 2000-marker long level (its frames are terrain_drag_bench's), and
// the refresh of engine_drag's 30-marker surface with its follower fill. The engine is started as the page starts it
// (bench/terrain/page_drag.h).
#include <cmath>

#include "bench/terrain/page_drag.h"
#include "terrain/marker_move_refresh.h"
#include "terrain/vorlane.h"

namespace {

using vl::bench::dragFrames;
using vl::bench::startLikeThePage;

void BM_ScaleLoad(benchmark::State& state, const char* scene) { vl::bench::sceneLoads(state, scene, 2); }

void BM_ScaleRefresh(benchmark::State& state, const char* scene) {
  auto previous = vl::setLogSink([](vl::LogLevel, std::string_view) {});
  {
    vl::Engine engine{vl::testing::productComponents()};
    double clockMs = 0;
    if (!startLikeThePage(engine, scene, clockMs)) {
      vl::setLogSink(previous);
      state.SkipWithError("the page's start-up or the scene did not load");
      return;
    }
    for (int i = 0; i < 10; ++i) engine.game().frame(clockMs += vl::testing::kPageFrameMs);
    vl::Node* marker = vl::bench::findPath(*engine.director().getScene(), {"Canvas", "surface", "gizmo_15"});
    const auto strips = marker ? vl::stripsMovedWith(*marker) : std::vector<vl::Vorlane*>{};
    if (strips.size() != 2) {
      vl::setLogSink(previous);
      state.SkipWithError("no surface marker gizmo_15 with one follower");
      return;
    }
    const vl::Vec3 start = marker->position();
    int frame = 0;
    for (auto _ : state) {
      ++frame;
      vl::moveMarkerAndRefresh(*marker, {start.x, start.y + 40 * std::sin(static_cast<float>(frame) / 10), 0}, strips);
    }
    state.counters["markers"] = static_cast<double>(strips.front()->controlPoints().size());
  }
  vl::setLogSink(previous);
}

#define SCALE_LEVEL(scene)                                                                                   \
  BENCHMARK_CAPTURE(BM_ScaleLoad, scene, #scene)->Unit(benchmark::kMillisecond);                            \
  BENCHMARK_CAPTURE(BM_ScaleRefresh, scene, #scene)->Unit(benchmark::kMicrosecond);                         \
  BENCHMARK_CAPTURE(dragFrames, scene, #scene, {"Canvas", "surface", "gizmo_15"})->Unit(benchmark::kMicrosecond); \
  BENCHMARK_CAPTURE(dragFrames, still_##scene, #scene, {"Canvas", "surface", "gizmo_15"}, true)            \
      ->Unit(benchmark::kMicrosecond)

SCALE_LEVEL(engine_scale_30);
SCALE_LEVEL(engine_scale_300);
SCALE_LEVEL(engine_scale_3000);
BENCHMARK_CAPTURE(BM_ScaleLoad, engine_long_level, "engine_long_level")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScaleRefresh, engine_long_level, "engine_long_level")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScaleRefresh, engine_drag, "engine_drag")->Unit(benchmark::kMicrosecond);

}  // namespace
