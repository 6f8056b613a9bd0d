// The geometry half of one terrain refresh (sampling, outline, mesh arrays, collider polygon)
// and one MeshSprite rebuild, without engine work. Targets: < 50 µs per refresh, < 30 µs per
// 200-point fill.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/physics2d/convex_decomposition.h"
#include "geometry/builders/mesh_sprite_builder.h"
#include "geometry/builders/useful_tools.h"
#include "terrain/builders/outline.h"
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


/// The page's long hill: 30 control points over ~6000 px, rolling up and down.
PointList longHillControlPoints() {
  PointList cps;
  for (int i = 0; i < 30; ++i)
    cps.push_back({-600.0f + 207 * i, -80 + 90 * std::sin(i * 0.9f) + 40 * std::sin(i * 2.3f), 0});
  return cps;
}

/// ~480 segment points of the long hill at smoothness 16.
PointList longHillSegment() { return sampleSegmentPoints(longHillControlPoints(), 16, false).points; }

/// `n` points of the same rolling hill shape over 6000 px, for how the scans grow with length.
PointList hillPolyline(int n) {
  PointList p;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n - 1) * 29;
    p.push_back({-600 + 207 * t, -80 + 90 * std::sin(t * 0.9f) + 40 * std::sin(t * 2.3f), 0});
  }
  return p;
}

void selfIntersectScan(benchmark::State& state) {
  const PointList seg = hillPolyline(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(UsefulTools::isPolygonSelfIntersect(seg));
  state.counters["points"] = static_cast<double>(seg.size());
}
BENCHMARK(selfIntersectScan)->Arg(480)->Arg(2000)->Arg(8000)->ArgName("points")->Unit(benchmark::kMicrosecond);

// A 64 px surface band, and a 512 px ground fill like the drag scene's follower: its long ribs
// meet many more of the curve's edges in the bend repair's search.
void tangentOutlineLong(benchmark::State& state) {
  const PointList seg = hillPolyline(static_cast<int>(state.range(0)));
  const auto thickness = static_cast<float>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(tangentOutline(seg, thickness, {16, false}).vertexes.data());
  state.counters["points"] = static_cast<double>(seg.size());
}
BENCHMARK(tangentOutlineLong)
    ->ArgsProduct({{480, 2000, 8000}, {64, 512}})
    ->ArgNames({"points", "thickness"})
    ->Unit(benchmark::kMicrosecond);

void colliderPointsLong(benchmark::State& state) {
  const auto mode = static_cast<TerrainRenderMode>(state.range(0));
  const PointList cps = longHillControlPoints();
  const PointList seg = longHillSegment();
  std::size_t retries = 0, points = 0;
  for (auto _ : state) {
    const ColliderPoints c = buildColliderPoints({cps, seg, mode, 64, {0, 0, 0}, 16, false});
    retries = c.retrySteps.size();
    points = c.points.size();
    benchmark::DoNotOptimize(c.points.data());
  }
  state.counters["retries"] = static_cast<double>(retries);
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(colliderPointsLong)->Arg(0)->Arg(1)->Arg(2)->ArgName("mode")->Unit(benchmark::kMicrosecond);

void decomposeLongCollider(benchmark::State& state) {
  const PointList cps = longHillControlPoints();
  const PointList seg = longHillSegment();
  const ColliderPoints c = buildColliderPoints({cps, seg, TerrainRenderMode::TANGENT_MODE_CENTER, 64, {0, 0, 0}, 16, false});
  std::size_t pieces = 0;
  for (auto _ : state) {
    const ConvexDecomposition d = decomposeConvex(c.points);
    pieces = d.pieces.size();
    benchmark::DoNotOptimize(d.pieces.data());
  }
  state.counters["points"] = static_cast<double>(c.points.size());
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(decomposeLongCollider)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vl
