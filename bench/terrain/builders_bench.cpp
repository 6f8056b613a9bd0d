// The geometry half of one terrain refresh (sampling, outline, mesh arrays, collider polygon)
// and one MeshSprite rebuild, without engine work. Targets: < 50 µs per refresh, < 30 µs per
// 200-point fill.
#include <benchmark/benchmark.h>

#include <cmath>

#include "geometry/mesh_sprite_builder.h"
#include "terrain/builders/collider_points.h"
#include "terrain/builders/sampling.h"
#include "terrain/builders/strip_mesh.h"

namespace vl {
namespace {

/// Eight control points of a rolling hill line, every segment long enough for 16 steps.
PointList hillControlPoints() {
  PointList cps;
  for (int i = 0; i < 8; ++i) cps.push_back({-900.0f + i * 260.0f, 120.0f * std::sin(i * 1.3f), 0});
  return cps;
}

void refreshGeometry(benchmark::State& state) {
  const auto mode = static_cast<TerrainRenderMode>(state.range(0));
  const PointList cps = hillControlPoints();
  std::size_t vertices = 0, colliderPoints = 0;
  for (auto _ : state) {
    const PointList seg = sampleSegmentPoints(cps, 16, false).points;
    StripMeshInput in{{seg, {0, 0, 0}, mode, 32, {16, false}}};
    in.uvMode = mode == TerrainRenderMode::VERTICAL_MODE ? TerrainUVRenderMode::UV_REPEAT_GRID
                                                         : TerrainUVRenderMode::UV_REPEAT_LENGTH;
    in.frameWidth = 512;
    in.frameHeight = 32;
    const StripMesh mesh = buildStripMesh(in);
    const ColliderPoints collider = buildColliderPoints({cps, seg, mode, 32, {0, 0, 0}, 16, false});
    vertices = mesh.vertexes.size();
    colliderPoints = collider.points.size();
    benchmark::DoNotOptimize(mesh.indices.data());
    benchmark::DoNotOptimize(collider.points.data());
  }
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["colliderPoints"] = static_cast<double>(colliderPoints);
}
BENCHMARK(refreshGeometry)->Arg(0)->Arg(1)->Arg(2)->ArgName("mode")->Unit(benchmark::kMicrosecond);

void meshSpriteFill(benchmark::State& state) {
  // A closed, wobbly 200-point outline ending on its first point, as a terrain ring hands it over.
  std::vector<Vec3> ring;
  for (int i = 0; i < 200; ++i) {
    const float a = 2 * kPi * float(i) / 200;
    const float r = 300 * (1 + 0.15f * std::sin(6 * a));
    ring.push_back({r * std::cos(a), r * std::sin(a), 0});
  }
  ring.push_back(ring.front());
  std::size_t triangles = 0;
  for (auto _ : state) {
    const MeshSpriteGeometry g = buildMeshSpriteGeometry(ring, 512, 512, false);
    triangles = g.indices.size() / 3;
    benchmark::DoNotOptimize(g.indices.data());
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(meshSpriteFill)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vl
