// Time per fixed step of a terrain scene: 40 dynamic circles falling on and rolling over a static
// 290-point concave polygon (the size of the largest terrain collider in the scenes), 600 steps.
// Also the cost of rebuilding that polygon's fixtures, which a terrain drag does once per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/physics2d/physics2d.h"

namespace {

std::vector<vl::Vec2> wavyBand() {
  std::vector<vl::Vec2> upper, outline;
  for (int i = 0; i < 145; ++i) {
    float x = -700 + 1400 * static_cast<float>(i) / 144;
    upper.push_back({x, 60 * std::sin(x / 90) + 25 * std::sin(x / 31)});
  }
  outline = upper;
  for (int i = 144; i >= 0; --i) outline.push_back(upper[static_cast<size_t>(i)] - vl::Vec2{0, 40});
  return outline;
}

vl::PhysicsSettings projectSettings() {
  vl::PhysicsSettings s;
  s.collisionGroups = {{0, "DEFAULT"}, {1, "OBJECT"}, {2, "GROUND"}};
  s.collisionMatrix[0] = 1;
  s.collisionMatrix[1] = 4;
  s.collisionMatrix[2] = 2;
  return s;
}

void BM_Step40CirclesOnTerrain(benchmark::State& state) {
  const std::vector<vl::Vec2> band = wavyBand();
  for (auto _ : state) {
    state.PauseTiming();
    vl::PhysicsWorld2D world(projectSettings());
    vl::BodyId terrain = world.createBody({.type = vl::BodyType::Static});
    world.addCollider(terrain, vl::ColliderShape::polygon(band), {.friction = 0.8f});
    for (int i = 0; i < 40; ++i) {
      vl::BodyId ball = world.createBody(
          {.position = {-640 + 32 * static_cast<float>(i), 200 + 40 * static_cast<float>(i % 5)}});
      world.addCollider(ball, vl::ColliderShape::circle(12 + static_cast<float>(i % 4) * 3),
                        {.restitution = i % 3 == 0 ? 1.0f : 0.2f});
    }
    state.ResumeTiming();
    for (int step = 0; step < 600; ++step) world.step(0.0166667 + 1e-9);
    benchmark::DoNotOptimize(world.stateHash());
  }
  // Steps per second of timed work (the time per step is its inverse; an inverted rate would be
  // stored and shown in seconds).
  state.counters["steps_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 600, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Step40CirclesOnTerrain)->Unit(benchmark::kMillisecond);

void BM_Rebuild290PointPolygon(benchmark::State& state) {
  const std::vector<vl::Vec2> band = wavyBand();
  vl::PhysicsWorld2D world(projectSettings());
  vl::BodyId terrain = world.createBody({.type = vl::BodyType::Static});
  vl::ColliderId c = world.addCollider(terrain, vl::ColliderShape::polygon(band));
  // One rebuild and one step per frame, as a dragged terrain does (the step empties Box2D's queue
  // of moved proxies, which a rebuild fills).
  for (auto _ : state) {
    world.setColliderShape(c, vl::ColliderShape::polygon(band));
    world.step(0.0166667 + 1e-9);
    benchmark::DoNotOptimize(world.fixtureCount(c));
  }
}
BENCHMARK(BM_Rebuild290PointPolygon)->Unit(benchmark::kMicrosecond);

void BM_Decompose290PointPolygon(benchmark::State& state) {
  const std::vector<vl::Vec2> band = wavyBand();
  for (auto _ : state) benchmark::DoNotOptimize(vl::decomposeConvex(band).pieces.size());
}
BENCHMARK(BM_Decompose290PointPolygon)->Unit(benchmark::kMicrosecond);

}  // namespace
