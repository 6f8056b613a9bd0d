// The full refresh of a 100-point strip (smoothness 16, collider on) with the per-point features
// off and on: width scales on every point, sharp points (every fourth, or all of them) and both
// corner frames. The ratio on / off, per render mode, is what the features cost a refresh.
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

/// 0: no features; 1: widths, every fourth point sharp, corner frames; 2: the same, every point sharp.
void BM_RefreshHundredPoints(benchmark::State& state) {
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
  v->_renderMode = static_cast<vl::TerrainRenderMode>(state.range(0));
  v->_physcisOnOff = true;
  v->_thickness = 48;
  vl::PointList points;
  for (int i = 0; i < 100; ++i)
    points.push_back({float(-5000 + 100 * i), float(150 * std::sin(i * 0.7) + 80 * std::sin(i * 1.9)), 0});
  v->_controlPoints = points;
  const int features = static_cast<int>(state.range(1));
  if (features > 0) {
    vl::PointStyles styles(points.size());
    for (std::size_t i = 0; i < styles.size(); ++i)
      styles[i] = {1.0f + 0.5f * float(std::sin(double(i))), features == 2 || i % 4 == 0};
    v->_pointStyles = styles;
    v->_innerCornerFrame = frame(32, 32);
    v->_outerCornerFrame = frame(32, 32);
  }
  scene->addChild(n);
  for (auto _ : state) {
    v->_refreshAll();
    benchmark::DoNotOptimize(v->node()->getComponent<vl::MeshRenderer>()->mesh());
  }
  engine.director().reset();
  vl::setLogSink(previous);
}
BENCHMARK(BM_RefreshHundredPoints)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->ArgNames({"mode", "features"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
