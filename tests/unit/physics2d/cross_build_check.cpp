// Runs the physics scenes that every build must survive, then compares the stepped-scene hash
// with the one pinned for this build flavour. Built natively (one more ctest; the sanitizer
// build keeps Box2D's assertions on, so a shape Box2D would refuse aborts here) and by the wasm
// build, with the page's own Box2D; the page tests run that one with
//   node --no-experimental-fetch build/wasm/tests/physics2d_cross_build_check.js
// Native and wasm hashes differ, because Box2D turns bodies with sinf/cosf and the two C
// libraries round those differently. A change to the physics that moves bodies changes the hash:
// pin the new value here (and in the native test) once the change is meant.
#include <cstdio>
#include <limits>

#ifdef __EMSCRIPTEN__
constexpr unsigned long long kPinnedHash = 0x08460d88cc4d9f5dull;
#else
constexpr unsigned long long kPinnedHash = 0x73e442d6769366d7ull;
#endif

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

  const unsigned long long hash = test::steppedSceneHash();
  std::printf("physics2d determinism hash: %016llx (pinned %016llx)\n", hash, kPinnedHash);
  return hash == kPinnedHash ? 0 : 1;
}
