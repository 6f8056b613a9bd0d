// The full refresh (Vorlane::_refreshAll) of every strip of the demo, one benchmark per strip,
// named BM_DemoRefreshAll/<scene>/<node path>. The engine is made and started as the page makes
// it (every component class of the product, the page's settings and main bundle, a recording
// device); each demo scene is loaded once, run for a few frames, and its strips are timed where
// the scene put them. The page times the same strips through cc.debug.module.benchRefresh.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/engine.h"
#include "engine/app/node_path.h"
#include "engine/core/log.h"
#include "terrain/vorlane.h"
#include "tests/support/main_bundle.h"
#include "tests/support/page_start.h"
#include "tests/support/product_components.h"

namespace {

namespace fs = std::filesystem;
const fs::path kRoot = VORLANE_SOURCE_DIR;
const fs::path kScenes = VORLANE_SCENE_DIR;
constexpr double kFrameMs = vl::testing::kPageFrameMs;
constexpr int kSettleFrames = 30;

/// The demo's scenes: the main bundle's scene paths ("db:/assets/vorlane-sample/scene_BASE1"),
/// by their last name, in the config's order.
std::vector<std::string> demoSceneNames() {
  const auto bytes = vl::testing::readBytes(kRoot / "webapp/assets/main/config.json");
  const auto config = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  std::vector<std::string> names;
  if (!config.is_object() || !config.contains("paths")) return names;
  for (const auto& [index, entry] : config["paths"].items()) {
    if (!entry.is_array() || entry.empty() || !entry[0].is_string()) continue;
    const std::string name = fs::path(entry[0].get<std::string>()).filename().string();
    if (fs::exists(kScenes / (name + ".json"))) names.push_back(name);
  }
  return names;
}

void collectStrips(const vl::Node& node, std::vector<std::string>& paths) {
  if (node.getComponent<vl::Vorlane>()) paths.push_back(vl::nodePath(node));
  for (const auto& child : node.children()) collectStrips(*child, paths);
}

/// The one engine every benchmark runs in, and the scene it shows.
struct DemoEngine {
  vl::Engine engine{vl::testing::productComponents()};
  double clockMs = 0;
  std::string scene;

  bool show(const std::string& name) {
    if (scene == name) return true;
    if (!engine.director().loadScene(name)) return false;
    for (int i = 0; i < kSettleFrames; ++i) engine.game().frame(clockMs += kFrameMs);
    scene = name;
    return true;
  }
};

void refreshStrip(benchmark::State& state, DemoEngine& demo, const std::string& scene, const std::string& path) {
  vl::Node* node = demo.show(scene) ? vl::findNodeByPath(demo.engine.director().getScene(), path) : nullptr;
  auto* strip = node ? node->getComponent<vl::Vorlane>() : nullptr;
  if (!strip) {
    state.SkipWithError((scene + ": no Vorlane at " + path).c_str());
    return;
  }
  for (auto _ : state) strip->_refreshAll();
  state.counters["controlPoints"] = static_cast<double>(strip->_controlPoints.size());
}

}  // namespace

int main(int argc, char** argv) {
  auto previous = vl::setLogSink([](vl::LogLevel, std::string_view) {});
  int status = 0;
  {
    DemoEngine demo;
    if (!vl::testing::startLikeThePage(demo.engine, kRoot, kScenes, demo.clockMs)) {
      vl::setLogSink(previous);
      std::fprintf(stderr, "demo_refresh_bench: the page's start-up failed (settings or main bundle)\n");
      return 1;
    }
    // Scenes are loaded in the order the benchmarks are registered, so each loads once.
    for (const std::string& scene : demoSceneNames()) {
      if (!demo.show(scene)) {
        std::fprintf(stderr, "demo_refresh_bench: scene %s did not load\n", scene.c_str());
        status = 1;
        continue;
      }
      std::vector<std::string> paths;
      collectStrips(*demo.engine.director().getScene(), paths);
      for (const std::string& path : paths) {
        benchmark::RegisterBenchmark(("BM_DemoRefreshAll/" + scene + "/" + path).c_str(), refreshStrip, std::ref(demo),
                                     scene, path)
            ->Unit(benchmark::kMicrosecond);
      }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    demo.engine.director().reset();
  }
  vl::setLogSink(previous);
  return status;
}
