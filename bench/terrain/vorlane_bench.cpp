// The full refresh of one strip, collider on, smoothness 16, per render mode: 8 control points;
// and 100 control points with the per-point features off, on at every fourth point (width
// scales on every point, every fourth point sharp, both corner frames, edge frames on floors and
// walls) and on at every point (every point sharp), each with the same points or with one moved
// before each refresh (as a drag): the ratio on / off is what the features cost a refresh. Then the refresh after one
// marker moved on a short and a long strip.
#include <benchmark/benchmark.h>

#include <cmath>
#include <type_traits>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/ui/mesh_renderer.h"
#include "geometry/components/register_geometry.h"
#include "terrain/register_terrain.h"
#include "terrain/vorlane.h"

namespace {

std::shared_ptr<vl::SpriteFrame> frame512x32() {
  auto tex = std::make_shared<vl::Texture2D>();
  tex->setPixels(512, 32, std::vector<uint8_t>(512 * 32 * 4, 200));
  auto f = std::make_shared<vl::SpriteFrame>();
  f->texture = tex;
  f->rect = {0, 0, 512, 32};
  f->originalSize = {512, 32};
  return f;
}

/// A running scene with one strip of the given mode, collider on; `setUp` finishes the strip
/// before it enters the scene, and the loop times its refresh, each after `change` (if any).
template <class SetUp, class Change = std::nullptr_t>
void timeRefresh(benchmark::State& state, vl::TerrainRenderMode mode, SetUp setUp, Change change = nullptr) {
  auto previous = vl::setLogSink([](vl::LogLevel, std::string_view) {});
  vl::Engine engine{vl::ComponentTable{vl::registerGeometryComponents, vl::registerTerrainComponents}};
  auto scene = vl::Node::create("scene");
  engine.director().runSceneImmediate(scene);
  auto n = vl::Node::create("terrain");
  auto* v = n->addComponent<vl::Vorlane>();
  v->_spFrame = frame512x32();
  auto effect = std::make_shared<vl::EffectAsset>();
  effect->name = "../vorlane/vorlane-sprite";
  v->_spEffectAsset = effect;
  v->_renderMode = mode;
  v->_physcisOnOff = true;
  setUp(*v);
  scene->addChild(n);
  for (auto _ : state) {
    if constexpr (!std::is_same_v<Change, std::nullptr_t>) change(*v);
    v->_refreshAll();
    benchmark::DoNotOptimize(v->node()->getComponent<vl::MeshRenderer>()->mesh());
  }
  engine.director().reset();
  vl::setLogSink(previous);
}

void BM_RefreshAll(benchmark::State& state) {
  timeRefresh(state, static_cast<vl::TerrainRenderMode>(state.range(0)), [](vl::Vorlane& v) {
    v._controlPoints = {{-700, 0}, {-500, 80}, {-300, -40}, {-100, 60}, {100, -20}, {300, 90}, {500, 0}, {700, 40}};
  });
}
BENCHMARK(BM_RefreshAll)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

/// features 0: none; 1: widths, every fourth point sharp, corner frames, edge frames on floors and
/// walls; 2: the same, every point sharp; 3: as 1 without edge frames; 4: widths alone. moved 0: the same points each time; 1: point 50 moved before each refresh (as a drag).
void BM_RefreshHundredPoints(benchmark::State& state) {
  const int features = static_cast<int>(state.range(1));
  int frame = 0;
  const auto drag = [&frame](vl::Vorlane& v) {
    v._controlPoints[50].y = 40 * std::sin(static_cast<float>(frame++) / 10);
  };
  const auto setUp = [features](vl::Vorlane& v) {
    v._thickness = 48;
    for (int i = 0; i < 100; ++i)
      v._controlPoints.push_back({float(-5000 + 100 * i), float(150 * std::sin(i * 0.7) + 80 * std::sin(i * 1.9)), 0});
    v._controlPoints.erase(v._controlPoints.begin(), v._controlPoints.begin() + 4);  // the default curve's
    if (features == 0) return;
    v._pointStyles.resize(v._controlPoints.size());
    for (std::size_t i = 0; i < v._pointStyles.size(); ++i)
      v._pointStyles[i] = {1.0f + 0.5f * float(std::sin(double(i))), features != 4 && (features == 2 || i % 4 == 0)};
    if (features == 4) return;
    v._innerCornerFrame = frame512x32();
    v._outerCornerFrame = frame512x32();
    const auto floors = frame512x32(), walls = frame512x32();
    if (features != 3) v._edgeFrames = {{-40, 40, floors}, {40, 140, walls}, {220, 320, walls}};
  };
  const auto mode = static_cast<vl::TerrainRenderMode>(state.range(0));
  if (state.range(2) != 0)
    timeRefresh(state, mode, setUp, drag);
  else
    timeRefresh(state, mode, setUp);
}
BENCHMARK(BM_RefreshHundredPoints)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3, 4}, {0, 1}})
    ->ArgNames({"mode", "features", "moved"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The refresh after one marker moved, on a strip of N markers 50 px apart over rolling hills (as
// the tests' long level: a centred surface with length UVs and its collider, followed by a 400 px
// tangent band with its collider): marker 15 moved as the page's drag moves it, then the surface
// refreshed and the follower updated; with both colliders (1) or without (0). Counters: the
// surface's and follower's segment points.
void BM_RefreshAfterOneMarkerMoved(benchmark::State& state) {
  auto previous = vl::setLogSink([](vl::LogLevel, std::string_view) {});
  {
    vl::Engine engine{vl::ComponentTable{vl::registerGeometryComponents, vl::registerTerrainComponents}};
    auto scene = vl::Node::create("scene");
    engine.director().runSceneImmediate(scene);
    auto effect = std::make_shared<vl::EffectAsset>();
    effect->name = "../vorlane/vorlane-sprite";
    const auto make = [&](const char* name, vl::TerrainRenderMode mode, vl::TerrainUVRenderMode uv, float thickness) {
      auto n = vl::Node::create(name);
      auto* v = n->addComponent<vl::Vorlane>();
      v->_spFrame = frame512x32();
      v->_spEffectAsset = effect;
      v->_renderMode = mode;
      v->_renderUVMode = uv;
      v->_thickness = thickness;
      v->_physcisOnOff = state.range(1) != 0;
      scene->addChild(n);
      return v;
    };
    vl::Vorlane* surface =
        make("surface", vl::TerrainRenderMode::TANGENT_MODE_CENTER, vl::TerrainUVRenderMode::UV_REPEAT_LENGTH, 0);
    vl::Vorlane* follower =
        make("follower", vl::TerrainRenderMode::TANGENT_MODE, vl::TerrainUVRenderMode::UV_REPEAT_GRID, 400);
    follower->_syncOnOff = true;
    follower->_syncTarget = surface->node()->self();
    surface->_controlPoints.clear();
    for (int64_t i = 0; i < state.range(0); ++i) {
      const float x = -600.0f + 50.0f * static_cast<float>(i);
      surface->_controlPoints.push_back(
          {x, -120 + 110 * std::sin(x / 900) + 45 * std::sin(x / 370 + 1) + 12 * std::sin(x / 97), 0});
    }
    for (int i = 0; i < 3; ++i) engine.director().tick(1.0f / 60);
    const vl::Vec3 start = surface->_controlPoints[15];
    int frame = 0;
    for (auto _ : state) {
      surface->_controlPoints[15] = {start.x, start.y + 40 * std::sin(static_cast<float>(frame++) / 10), 0};
      surface->_refreshAll();
      follower->update(1.0f / 60);
    }
    state.counters["segmentPoints"] = static_cast<double>(surface->vertexesSegment().size());
    state.counters["followerPoints"] = static_cast<double>(follower->vertexesSegment().size());
    // The share of refreshes that rebuilt only the stretch (the rest rebuilt everything).
    const double refreshes = static_cast<double>(state.iterations());
    state.counters["surfacePatched"] = static_cast<double>(surface->stretchRefreshCount()) / refreshes;
    state.counters["followerPatched"] = static_cast<double>(follower->stretchRefreshCount()) / refreshes;
    engine.director().reset();
  }
  vl::setLogSink(previous);
}
BENCHMARK(BM_RefreshAfterOneMarkerMoved)
    ->ArgsProduct({{30, 2000}, {0, 1}})
    ->ArgNames({"markers", "colliders"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
