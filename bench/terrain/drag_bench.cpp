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
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "tests/support/main_bundle.h"
#include "tests/support/page_start.h"
#include "tests/support/product_components.h"

namespace {

namespace fs = std::filesystem;
const fs::path kRoot = VORLANE_SOURCE_DIR;
constexpr double kFrameMs = vl::testing::kPageFrameMs;

vl::Node* findPath(vl::Node& scene, std::initializer_list<const char*> path) {
  vl::Node* n = nullptr;
  auto it = path.begin();
  for (auto& r : scene.children())
    if (r->name() == *it) n = r.get();
  for (++it; n && it != path.end(); ++it) n = n->getChildByName(*it);
  return n;
}

/// The page's start-up, then `scene` of the page tests' bundle "tests", loaded as they load it;
/// false when any step fails.
bool startLikeThePage(vl::Engine& engine, const char* scene, double& clockMs) {
  if (!vl::testing::startLikeThePage(engine, kRoot, VORLANE_SCENE_DIR, clockMs)) return false;
  if (!vl::testing::loadTestBundle(engine.assets(), kRoot, VORLANE_SCENE_DIR)) return false;
  return engine.director().loadScene(scene);
}

/// Frames of `scene` with the marker at `markerPath` moved before each, as the page's drag test
/// moves it (or, `still`, left where it is: the frames between drags); the median and p99 of the
/// frames as counters.
void dragFrames(benchmark::State& state, const char* scene, std::initializer_list<const char*> markerPath,
                bool still = false) {
  auto previous = vl::setLogSink([](vl::LogLevel, std::string_view) {});
  {
    vl::Engine engine{vl::testing::productComponents()};
    double clockMs = 0;
    if (!startLikeThePage(engine, scene, clockMs)) {
      vl::setLogSink(previous);
      state.SkipWithError("the page's start-up or the scene did not load");
      return;
    }
    vl::Game& game = engine.game();
    for (int i = 0; i < 10; ++i) game.frame(clockMs += kFrameMs);
    vl::Node* marker = findPath(*engine.director().getScene(), markerPath);
    if (!marker) {
      vl::setLogSink(previous);
      state.SkipWithError("no such marker");
      return;
    }
    const vl::Vec3 start = marker->position();
    int frame = 0;
    std::vector<double> frameUs;
    for (auto _ : state) {
      const auto began = std::chrono::steady_clock::now();
      if (!still) marker->setPosition({start.x, start.y + 40 * std::sin(static_cast<float>(frame++) / 10), 0});
      game.frame(clockMs += kFrameMs);
      frameUs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began).count());
    }
    std::sort(frameUs.begin(), frameUs.end());
    auto percentile = [&frameUs](double p) { return frameUs[static_cast<size_t>(p * static_cast<double>(frameUs.size() - 1))]; };
    if (!frameUs.empty()) {
      state.counters["p50_us"] = percentile(0.5);
      state.counters["p99_us"] = percentile(0.99);
    }
  }
  vl::setLogSink(previous);
}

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

// Loading the long level: the document read, its nodes made, both strips and both colliders
// built (the engine started as the page starts it once; a small scene runs between loads, untimed,
// so that each load also leaves a small scene instead of the last long level).
void BM_LongLevelLoad(benchmark::State& state) {
  auto previous = vl::setLogSink([](vl::LogLevel, std::string_view) {});
  {
    vl::Engine engine{vl::testing::productComponents()};
    double clockMs = 0;
    if (!startLikeThePage(engine, "engine_test", clockMs)) {
      vl::setLogSink(previous);
      state.SkipWithError("the page's start-up or the scene did not load");
      return;
    }
    for (auto _ : state) {
      state.PauseTiming();
      engine.director().loadScene("engine_test");
      state.ResumeTiming();
      if (!engine.director().loadScene("engine_long_level")) {
        state.SkipWithError("engine_long_level did not load");
        break;
      }
    }
  }
  vl::setLogSink(previous);
}
BENCHMARK(BM_LongLevelLoad)->Unit(benchmark::kMillisecond);

// Between drags: the engine_drag scene and the long level with no marker moved (their strips stay
// as built).
BENCHMARK_CAPTURE(dragFrames, still_engine_drag, "engine_drag", {"Canvas", "surface", "gizmo_15"}, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(dragFrames, still_engine_long_level, "engine_long_level", {"Canvas", "surface", "gizmo_15"}, true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
