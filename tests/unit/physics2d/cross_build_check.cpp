// Runs the physics scenes that every build must survive and prints the stepped-scene hash.
// Built natively (one more ctest) and with Emscripten in Debug, where Box2D keeps its assertions,
// so a shape Box2D would refuse aborts here instead of corrupting the page's world:
//   node --no-experimental-fetch physics2d_cross_build_check.js
// The hash is stable within a build; native and wasm hashes differ, because Box2D turns bodies
// with sinf/cosf and the two C libraries round those differently.
#include <cstdio>
#include <limits>

#include "tests/unit/physics2d/physics_fixtures.h"

int main() {
  using namespace vl;
  setPhysicsLogSink([](std::string_view) {});  // the bad outlines below are meant to be reported
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<std::vector<Vec2>> outlines{
      {{-100, 0}, {100, 0}, {nan, nan}, {100, 20}, {-100, 20}},
      {{-100, 0}, {100, 0}},
      {{-100, 0}, {0, 0}, {100, 0}, {50, 0}},
      {{-100, 0}, {-100, 0}, {100, 0}, {100, 0}, {100, 20}, {-100, 20}, {-100, 20}},
      {{-100, 0}, {100, 20}, {100, 0}, {-100, 20}},
      {{0, 0}, {100, 0}, {100, 100}, {50.02f, 100}, {50, 400}, {49.98f, 100}, {0, 100}},
      test::wavyBand(145, 0.02f),
      test::wavyBand(),
  };
  PhysicsWorld2D world(test::projectSettings());
  for (const std::vector<Vec2>& outline : outlines) {
    BodyId holder = world.createBody({.type = BodyType::Static});
    ColliderId c = world.addCollider(holder, ColliderShape::polygon(outline));
    world.setColliderShape(c, ColliderShape::polygon(test::wavyBand(30)));
    world.step(0.02);
    world.setColliderShape(c, ColliderShape::polygon(outline));
    world.setBodyType(holder, BodyType::Dynamic);
    world.step(0.02);
  }
  test::runSteps(world, 60);

  unsigned long long hash = test::steppedSceneHash();
  std::printf("physics2d determinism hash: %016llx\n", hash);
  return hash == test::steppedSceneHash() ? 0 : 1;
}
