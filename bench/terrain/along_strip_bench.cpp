// The full refresh of a 100-point strip (smoothness 16, TANGENT_MODE, collider on) plain against
// the same strip with what may vary along it switched on: a width scale at every point (0.5 …
// 1.5), every fifth point sharp, and three edge frames (floors, two wall ranges) that split the
// band into many stretches. Compare the two in one run: "features:1" over "features:0".
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/ui/mesh_renderer.h"
#include "geometry/components/register_geometry.h"
#include "terrain/register_terrain.h"
#include "terrain/vorlane.h"

namespace {

std::shared_ptr<vl::SpriteFrame> frame(int w, int h) {
  auto tex = std::make_shared<vl::Texture2D>();
  tex->setPixels(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 200));
  auto f = std::make_shared<vl::SpriteFrame>();
  f->texture = tex;
  f->rect = {0, 0, float(w), float(h)};
  f->originalSize = {float(w), float(h)};
  return f;
}

void BM_RefreshHundredPoints(benchmark::State& state) {
  const bool features = state.range(0) != 0;
  auto previous = vl::setLogSink([](vl::LogLevel, std::string_view) {});
  vl::Engine engine{vl::ComponentTable{vl::registerGeometryComponents, vl::registerTerrainComponents}};
  auto scene = vl::Node::create("scene");
  engine.director().runSceneImmediate(scene);
  auto n = vl::Node::create("terrain");
  auto* v = n->addComponent<vl::Vorlane>();
  v->_spFrame = frame(512, 32);
  auto effect = std::make_shared<vl::EffectAsset>();
  effect->name = "../vorlane/vorlane-sprite";
  v->_spEffectAsset = effect;
  v->_renderMode = vl::TerrainRenderMode::TANGENT_MODE;
  v->_physcisOnOff = true;
  // Hills with steep sides: floors, walls up and walls down along the way.
  for (int i = 0; i < 100; ++i)
    v->_controlPoints.push_back({i * 60.0f - 3000, 150 * std::sin(i * 0.9f) + 40 * std::sin(i * 2.3f), 0});
  if (features) {
    for (int i = 0; i < 100; ++i) v->_pointStyles.push_back({1 + 0.5f * std::sin(i * 0.7f), i % 5 == 0});
    const auto grass = frame(512, 32), rock = frame(256, 64);
    v->_edgeFrames = {{-40, 40, grass}, {40, 140, rock}, {220, 320, rock}};
  }
  scene->addChild(n);
  for (auto _ : state) {
    v->_refreshAll();
    benchmark::DoNotOptimize(v->node()->getComponent<vl::MeshRenderer>()->mesh());
  }
  engine.director().reset();
  vl::setLogSink(previous);
}
BENCHMARK(BM_RefreshHundredPoints)->Arg(0)->Arg(1)->ArgName("features")->Unit(benchmark::kMicrosecond);

}  // namespace
