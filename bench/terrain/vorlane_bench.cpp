// The full refresh of one strip: 8 control points, smoothness 16, collider on, per render mode.
#include <benchmark/benchmark.h>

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

void BM_RefreshAll(benchmark::State& state) {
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
  v->_renderMode = static_cast<vl::TerrainRenderMode>(state.range(0));
  v->_physcisOnOff = true;
  v->_controlPoints = {{-700, 0}, {-500, 80}, {-300, -40}, {-100, 60}, {100, -20}, {300, 90}, {500, 0}, {700, 40}};
  scene->addChild(n);
  for (auto _ : state) {
    v->_refreshAll();
    benchmark::DoNotOptimize(v->node()->getComponent<vl::MeshRenderer>()->mesh());
  }
  engine.director().reset();
  vl::setLogSink(previous);
}
BENCHMARK(BM_RefreshAll)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
