// Building a polygon collider from a long terrain outline, for outlines of 1,000 / 10,000 /
// 50,000 points: convex decomposition alone; the rebuild of a static body's fixtures
// (decomposition + Box2D shapes) once per frame, every point moved; a collider added and rebuilt
// before the world's first step; and a 930-point outline (the drag scene's) dragged as a marker
// drags it, rebuilt near the marker against rebuilt in full (aim: at most a quarter), and the
// same drag on a 16,000-point outline (the long level's colliders).
//
// Each outline is a band as the tangent-centred collider gives it: a centre line (12 px between
// points) pushed out by half the thickness along its normals on both sides.
//   shape 0  clean: a rolling hill line, 64 px thick
//   shape 1  looped: the same hill 480 px thick, wider than its tightest bends, so each edge
//            loops over itself at every crest (a thick collider on a sharp hill)
//   shape 2  coiled: a 64 px band wound on a spiral whose turns lie 50 px apart, so every turn
//            overlaps its neighbours along its whole length (a terrain dragged over itself)
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/physics2d/physics2d.h"

namespace {

using vl::Vec2;

enum Shape { kClean = 0, kLooped = 1, kCoiled = 2 };

std::vector<Vec2> centreLine(int perEdge, Shape shape) {
  std::vector<Vec2> centre;
  if (shape == kCoiled) {
    // r = 100 + 8·a: 50 px between turns; steps of 12 px along the curve.
    float a = 0;
    for (int i = 0; i < perEdge; ++i) {
      const float r = 100 + 8 * a;
      centre.push_back({r * std::cos(a), r * std::sin(a)});
      a += 12 / r;
    }
    return centre;
  }
  for (int i = 0; i < perEdge; ++i) {
    const float x = 12.0f * static_cast<float>(i);
    const float t = x / 207;
    centre.push_back({x, 90 * std::sin(t * 0.9f) + 40 * std::sin(t * 2.3f)});
  }
  return centre;
}

std::vector<Vec2> terrainBand(int points, Shape shape) {
  const int perEdge = points / 2;
  const float thickness = shape == kLooped ? 480.0f : 64.0f;
  const std::vector<Vec2> centre = centreLine(perEdge, shape);
  std::vector<Vec2> upper, lower;
  for (int i = 0; i < perEdge; ++i) {
    const Vec2 before = centre[static_cast<size_t>(i > 0 ? i - 1 : i)];
    const Vec2 after = centre[static_cast<size_t>(i + 1 < perEdge ? i + 1 : i)];
    const Vec2 tangent = (after - before).normalized();
    const Vec2 normal{-tangent.y, tangent.x};
    upper.push_back(centre[static_cast<size_t>(i)] + normal * (thickness / 2));
    lower.push_back(centre[static_cast<size_t>(i)] - normal * (thickness / 2));
  }
  std::vector<Vec2> outline = upper;
  outline.insert(outline.end(), lower.rbegin(), lower.rend());
  return outline;
}

void counters(benchmark::State& state, const std::vector<Vec2>& outline, size_t pieces) {
  state.counters["points"] = static_cast<double>(outline.size());
  state.counters["pieces"] = static_cast<double>(pieces);
}

void BM_DecomposeTerrainOutline(benchmark::State& state) {
  const std::vector<Vec2> outline = terrainBand(static_cast<int>(state.range(0)), static_cast<Shape>(state.range(1)));
  size_t pieces = 0;
  for (auto _ : state) {
    vl::ConvexDecomposition d = vl::decomposeConvex(outline);
    pieces = d.pieces.size();
    benchmark::DoNotOptimize(d.pieces.data());
  }
  counters(state, outline, pieces);
}

/// The outline with every point raised by a 64th of a pixel, or not: new points everywhere, so
/// that each rebuild is a full one.
std::vector<Vec2> nudged(const std::vector<Vec2>& outline, bool up) {
  std::vector<Vec2> moved = outline;
  for (Vec2& p : moved) p.y += up ? 1.0f / 64 : 0.0f;
  return moved;
}

void BM_RebuildTerrainCollider(benchmark::State& state) {
  const std::vector<Vec2> outline = terrainBand(static_cast<int>(state.range(0)), static_cast<Shape>(state.range(1)));
  vl::setPhysicsLogSink([](std::string_view) {});  // a crossing outline is reported on every build
  vl::PhysicsWorld2D world;
  vl::BodyId ground = world.createBody({.type = vl::BodyType::Static});
  vl::ColliderId collider = world.addCollider(ground, vl::ColliderShape::polygon(outline));
  world.step(world.settings().fixedTimeStep + 1e-9);  // a collider that has been in the world a frame
  const std::vector<Vec2> shapes[2] = {outline, nudged(outline, true)};
  int frame = 0;
  for (auto _ : state) {
    world.setColliderShape(collider, vl::ColliderShape::polygon(shapes[++frame % 2]));
    world.flushPendingShapes();
    // The next step empties Box2D's queue of new proxies, as the page's next frame does.
    world.step(world.settings().fixedTimeStep + 1e-9);
  }
  counters(state, outline, world.fixtureCount(collider));
  vl::setPhysicsLogSink({});
}

// A collider added and given new points before the world steps (a terrain that refreshes twice
// in its first frame): the second build replaces fixtures Box2D has not stepped yet.
void BM_ReplaceFreshTerrainCollider(benchmark::State& state) {
  const std::vector<Vec2> outline = terrainBand(static_cast<int>(state.range(0)), static_cast<Shape>(state.range(1)));
  vl::setPhysicsLogSink([](std::string_view) {});
  size_t pieces = 0;
  for (auto _ : state) {
    vl::PhysicsWorld2D world;
    vl::BodyId ground = world.createBody({.type = vl::BodyType::Static});
    vl::ColliderId collider = world.addCollider(ground, vl::ColliderShape::polygon(outline));
    world.setColliderShape(collider, vl::ColliderShape::polygon(outline));
    world.flushPendingShapes();
    pieces = world.fixtureCount(collider);
  }
  counters(state, outline, pieces);
  vl::setPhysicsLogSink({});
}

/// One frame of a marker drag on `outline` per iteration: 48 points of the upper edge from
/// `first` on, and the 48 below them, bend by up to 40 px; the world rebuilds the collider and
/// steps. `full`: every point raised by a 64th of a pixel on every other frame as well, which
/// forces a full rebuild; `told`: the world is told where the points changed (as a terrain tells
/// it). The counter "made" is fixtures made per frame.
void dragTerrainCollider(benchmark::State& state, const std::vector<Vec2>& outline, size_t first, bool full,
                         bool told) {
  const size_t perEdge = outline.size() / 2, run = 48;
  vl::setPhysicsLogSink([](std::string_view) {});  // a crossing outline is reported on a full build
  vl::PhysicsWorld2D world;
  vl::BodyId ground = world.createBody({.type = vl::BodyType::Static});
  vl::ColliderId collider = world.addCollider(ground, vl::ColliderShape::polygon(outline));
  world.step(world.settings().fixedTimeStep + 1e-9);
  const uint64_t madeBefore = world.fixturesMade();
  int frame = 0;
  for (auto _ : state) {
    std::vector<Vec2> moved = full ? nudged(outline, frame % 2 == 1) : outline;
    const float lift = 40 * std::sin(static_cast<float>(++frame) / 10);
    for (size_t k = 0; k < run; ++k) {
      const float taper = std::sin(3.14159265f * static_cast<float>(k + 1) / static_cast<float>(run + 1));
      moved[first + k].y += lift * taper;
      moved[2 * perEdge - 1 - (first + k)].y += lift * taper;
    }
    vl::OutlineChange changed{static_cast<uint32_t>(outline.size()), {}};
    changed.add(static_cast<uint32_t>(first), static_cast<uint32_t>(first + run));
    changed.add(static_cast<uint32_t>(2 * perEdge - first - run), static_cast<uint32_t>(2 * perEdge - first));
    world.setColliderShape(collider, vl::ColliderShape::polygon(moved), told ? &changed : nullptr);
    world.step(world.settings().fixedTimeStep + 1e-9);
  }
  counters(state, outline, world.fixtureCount(collider));
  state.counters["made"] = static_cast<double>(world.fixturesMade() - madeBefore) / static_cast<double>(frame);
  vl::setPhysicsLogSink({});
}

// The drag scene's 930-point terrain collider dragged, rebuilt near the marker (full:0), in full
// every frame (full:1), and near the marker told where the points changed (full:2).
void BM_DragTerrainCollider(benchmark::State& state) {
  dragTerrainCollider(state, terrainBand(930, kClean), 200, state.range(0) == 1, state.range(0) == 2);
}
BENCHMARK(BM_DragTerrainCollider)->ArgName("full")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The same drag on a 16,000-point collider (the long level's: 8,000 points an edge), clean or
// looped over itself at every crest: near the marker, told where (full:0), and in full (full:1).
void BM_DragLongTerrainCollider(benchmark::State& state) {
  dragTerrainCollider(state, terrainBand(16000, static_cast<Shape>(state.range(1))), 1000, state.range(0) == 1,
                      state.range(0) == 0);
}
BENCHMARK(BM_DragLongTerrainCollider)
    ->ArgNames({"full", "shape"})
    ->Args({0, kClean})
    ->Args({1, kClean})
    ->Args({0, kLooped})
    ->Args({1, kLooped})
    ->Unit(benchmark::kMicrosecond);

void outlineSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"points", "shape"});
  for (int shape : {kClean, kLooped, kCoiled})
    for (int points : {1000, 10000, 50000}) b->Args({points, shape});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_DecomposeTerrainOutline)->Apply(outlineSizes);
BENCHMARK(BM_RebuildTerrainCollider)->Apply(outlineSizes);
BENCHMARK(BM_ReplaceFreshTerrainCollider)->Apply(outlineSizes);

}  // namespace
