// One frame of the page's terrain drag: the engine_drag scene (a 30-point hill surface over
// ~6000 px with its collider, and a follower fill) loaded through the asset database, one
// surface marker moved before every director frame. Aim: well under 1 ms per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "demo/register_demo.h"
#include "engine/app/director.h"
#include "engine/assets/asset_db.h"
#include "tests/support/main_bundle.h"
#include "engine/core/log.h"
#include "engine/physics2d/components/physics_system_2d.h"
#include "engine/ui/ui.h"
#include "engine/ui/view.h"
#include "terrain/register_terrain.h"

namespace {

namespace fs = std::filesystem;
const fs::path kRoot = VORLANE_SOURCE_DIR;


vl::Node* findPath(std::initializer_list<const char*> path) {
  vl::Node* n = nullptr;
  auto it = path.begin();
  for (auto& r : vl::Director::instance().getScene()->children())
    if (r->name() == *it) n = r.get();
  for (++it; n && it != path.end(); ++it) n = n->getChildByName(*it);
  return n;
}

void BM_DragFrame(benchmark::State& state) {
  auto previous = vl::setLogSink([](vl::LogLevel, std::string_view) {});
  vl::registerUiComponents();
  vl::registerTerrainComponents();
  vl::registerPhysicsComponents();
  vl::registerDemoComponents();
  vl::Director::instance().reset();
  // The page's frame systems without drawing: the physics step rebuilds the changed collider.
  vl::FrameSystems& systems = vl::Director::instance().systems();
  systems.stepPhysics = [](float dt) { vl::PhysicsSystem2D::instance().stepPhysics(dt); };
  systems.sceneLaunched = [](vl::Node& scene) { vl::PhysicsSystem2D::instance().sceneLaunched(scene); };
  vl::View::instance().setCanvasSize(1280, 720);
  if (!vl::testing::loadMainBundle(kRoot, VORLANE_SCENE_DIR) || !vl::testing::loadTestBundle(kRoot, VORLANE_SCENE_DIR) ||
      !vl::Director::instance().loadScene("engine_drag")) {
    vl::setLogSink(previous);
    state.SkipWithError("engine_drag could not be loaded");
    return;
  }
  for (int i = 0; i < 10; ++i) vl::Director::instance().tick(1 / 60.f);
  vl::Node* marker = findPath({"Canvas", "surface", "gizmo_15"});
  if (!marker) {
    vl::setLogSink(previous);
    state.SkipWithError("no marker gizmo_15");
    return;
  }
  const vl::Vec3 start = marker->position();
  int frame = 0;
  for (auto _ : state) {
    marker->setPosition({start.x, start.y + 40 * std::sin(static_cast<float>(frame++) / 10), 0});
    vl::Director::instance().tick(1 / 60.f);
  }
  systems.stepPhysics = nullptr;
  systems.sceneLaunched = nullptr;
  vl::Director::instance().reset();
  vl::AssetDatabase::instance().clear();
  vl::setLogSink(previous);
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
