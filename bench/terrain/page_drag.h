// page_drag.h — what the benchmarks that time the page's frames natively share: the page's
// start-up with a scene of the tests' bundle, frames with one marker moved before each, as the
// page's drag tests move it, and scene loads. The engine is made as the page makes it (every component class of
// the product, input, updates, the 2D physics step with its debug shapes, drawing into a recording
// device).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "tests/support/main_bundle.h"
#include "tests/support/page_start.h"
#include "tests/support/product_components.h"

namespace vl::bench {

inline Node* findPath(Node& scene, std::initializer_list<const char*> path) {
  Node* n = nullptr;
  auto it = path.begin();
  for (auto& r : scene.children())
    if (r->name() == *it) n = r.get();
  for (++it; n && it != path.end(); ++it) n = n->getChildByName(*it);
  return n;
}

/// The page's start-up, then `scene` of the page tests' bundle "tests", loaded as they load it;
/// false when any step fails.
inline bool startLikeThePage(Engine& engine, const char* scene, double& clockMs) {
  const std::filesystem::path root = VORLANE_SOURCE_DIR;
  if (!testing::startLikeThePage(engine, root, VORLANE_SCENE_DIR, clockMs)) return false;
  if (!testing::loadTestBundle(engine.assets(), root, VORLANE_SCENE_DIR)) return false;
  return engine.director().loadScene(scene);
}

/// Frames of `scene` with the marker at `markerPath` moved before each, as the page's drag test
/// moves it (or, `still`, left where it is: the frames between drags); the median and p99 of the
/// frames as counters p50_us and p99_us (Google Benchmark's own figure is the mean).
inline void dragFrames(benchmark::State& state, const char* scene, std::initializer_list<const char*> markerPath,
                       bool still = false) {
  auto previous = setLogSink([](LogLevel, std::string_view) {});
  {
    Engine engine{testing::productComponents()};
    double clockMs = 0;
    if (!startLikeThePage(engine, scene, clockMs)) {
      setLogSink(previous);
      state.SkipWithError("the page's start-up or the scene did not load");
      return;
    }
    Game& game = engine.game();
    for (int i = 0; i < 10; ++i) game.frame(clockMs += testing::kPageFrameMs);
    Node* marker = findPath(*engine.director().getScene(), markerPath);
    if (!marker) {
      setLogSink(previous);
      state.SkipWithError("no such marker");
      return;
    }
    const Vec3 start = marker->position();
    int frame = 0;
    std::vector<double> frameUs;
    for (auto _ : state) {
      const auto began = std::chrono::steady_clock::now();
      if (!still) marker->setPosition({start.x, start.y + 40 * std::sin(static_cast<float>(frame++) / 10), 0});
      game.frame(clockMs += testing::kPageFrameMs);
      frameUs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began).count());
    }
    std::sort(frameUs.begin(), frameUs.end());
    auto percentile = [&frameUs](double p) { return frameUs[static_cast<size_t>(p * static_cast<double>(frameUs.size() - 1))]; };
    if (!frameUs.empty()) {
      state.counters["p50_us"] = percentile(0.5);
      state.counters["p99_us"] = percentile(0.99);
    }
  }
  setLogSink(previous);
}

/// Loads of `scene` in an engine started as the page starts it once, each after a small scene
/// (engine_test, loaded untimed), so that each load also leaves a small scene; each timed load
/// runs on through the scene's first `frames` frames (in the first its components start: a strip
/// builds its mesh and collider outline; the physics world takes the colliders at its first step).
inline void sceneLoads(benchmark::State& state, const char* scene, int frames) {
  auto previous = setLogSink([](LogLevel, std::string_view) {});
  {
    Engine engine{testing::productComponents()};
    double clockMs = 0;
    if (!startLikeThePage(engine, "engine_test", clockMs)) {
      setLogSink(previous);
      state.SkipWithError("the page's start-up or the scene did not load");
      return;
    }
    for (auto _ : state) {
      state.PauseTiming();
      engine.director().loadScene("engine_test");
      state.ResumeTiming();
      if (!engine.director().loadScene(scene)) {
        state.SkipWithError("the scene did not load");
        break;
      }
      for (int i = 0; i < frames; ++i) engine.game().frame(clockMs += testing::kPageFrameMs);
    }
  }
  setLogSink(previous);
}

}  // namespace vl::bench
