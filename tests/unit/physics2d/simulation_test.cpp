// Scenes stepped headless: what the demo scenes rely on the physics world to do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "tests/unit/physics2d/physics_fixtures.h"

namespace vl {
namespace {

BodyId addStaticBox(PhysicsWorld2D& world, Vec2 centre, Vec2 size, ColliderMaterial material = {}) {
  BodyId b = world.createBody({.type = BodyType::Static, .position = centre});
  world.addCollider(b, ColliderShape::box(size), material);
  return b;
}

BodyId addBall(PhysicsWorld2D& world, Vec2 centre, float radius, ColliderMaterial material = {}) {
  BodyId b = world.createBody({.type = BodyType::Dynamic, .position = centre});
  world.addCollider(b, ColliderShape::circle(radius), material);
  return b;
}

// A star ball (restitution 1) dropped on a static box keeps coming back to its start height.
TEST(PhysicsScene, ElasticBallKeepsBouncing) {
  PhysicsWorld2D world(test::projectSettings());
  addStaticBox(world, {0, -200}, {1000, 40});
  BodyId ball = addBall(world, {0, 200}, 40, {.density = 1, .friction = 0.2f, .restitution = 1});
  const float restY = -180 + 40, startY = 200, drop = startY - restY;

  std::vector<float> peaks;
  float previousVy = 0;
  for (int i = 0; i < 60 * 12; ++i) {
    test::runSteps(world, 1);
    float vy = world.linearVelocity(ball).y;
    if (previousVy > 0 && vy <= 0) peaks.push_back(world.position(ball).y);
    previousVy = vy;
  }
  ASSERT_GE(peaks.size(), 4u);
  for (float peak : peaks) EXPECT_NEAR(peak, startY, 0.08f * drop);
  EXPECT_NEAR(world.position(ball).x, 0, 1);
}

// OBJECT meets GROUND only; DEFAULT meets DEFAULT only.
TEST(PhysicsScene, CollisionGroupsDecideWhatLandsWhere) {
  PhysicsSettings settings = test::projectSettings();
  const int object = *settings.groupIndex("OBJECT"), ground = *settings.groupIndex("GROUND");
  PhysicsWorld2D world(settings);
  addStaticBox(world, {0, -200}, {1000, 40}, {.group = ground});  // top at -180
  addStaticBox(world, {0, 0}, {1000, 40}, {.group = object});     // top at 20

  struct Case {
    const char* name;
    int group;
    float expectedY;  // where it is after 3 s
  } cases[] = {
      {"OBJECT falls through OBJECT and lands on GROUND", object, -180 + 20},
      {"DEFAULT passes both", 0, std::numeric_limits<float>::lowest()},
  };
  std::vector<BodyId> balls;
  for (size_t i = 0; i < std::size(cases); ++i)
    balls.push_back(addBall(world, {-200 + 400 * static_cast<float>(i), 200}, 20, {.group = cases[i].group}));
  test::runSteps(world, 180);
  for (size_t i = 0; i < std::size(cases); ++i) {
    float y = world.position(balls[i]).y;
    if (cases[i].expectedY == std::numeric_limits<float>::lowest())
      EXPECT_LT(y, -400) << cases[i].name;
    else
      EXPECT_NEAR(y, cases[i].expectedY, 1) << cases[i].name;
  }
}

// Balls dropped on a concave 290-point band stay on top of it while they roll.
TEST(PhysicsScene, ConcaveTerrainPolygonCollides) {
  PhysicsWorld2D world(test::projectSettings());
  BodyId terrain = world.createBody({.type = BodyType::Static});
  std::vector<Vec2> band = test::wavyBand();
  ASSERT_EQ(band.size(), 290u);
  test::LogCapture log;
  ColliderId c = world.addCollider(terrain, ColliderShape::polygon(band), {.friction = 0.8f});
  EXPECT_TRUE(log.messages.empty());
  EXPECT_GT(world.fixtureCount(c), 1u);

  const float radius = 20;
  std::vector<BodyId> balls;
  for (float x : {-520.0f, -260.0f, -5.0f, 150.0f, 410.0f})
    balls.push_back(addBall(world, {x, 200}, radius, {.restitution = 0.2f}));
  float lowest = std::numeric_limits<float>::max();
  for (int i = 0; i < 240; ++i) {
    test::runSteps(world, 1);
    for (BodyId b : balls) {
      Vec2 p = world.position(b);
      if (std::abs(p.x) < 680) lowest = std::min(lowest, p.y - test::wavyBandTop(p.x));
    }
  }
  EXPECT_GT(lowest, radius * 0.5f) << "a ball sank below the surface line";
}

// Broken outlines on a live world: reported, never a crash, the world steps on.
TEST(PhysicsScene, DegeneratePolygonsNeverBreakTheWorld) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<Vec2> points;
    bool buildsSomething;
  } cases[] = {
      {"NaN point", {{-100, 0}, {100, 0}, {nan, nan}, {100, 20}, {-100, 20}}, true},
      {"2 points", {{-100, 0}, {100, 0}}, false},
      {"all collinear", {{-100, 0}, {0, 0}, {100, 0}, {50, 0}}, false},
      {"duplicate points", {{-100, 0}, {-100, 0}, {100, 0}, {100, 0}, {100, 20}, {-100, 20}, {-100, 20}}, true},
      {"self-intersecting bow-tie", {{-100, 0}, {100, 20}, {100, 0}, {-100, 20}}, true},
      {"nothing", {}, false},
  };
  for (const Case& c : cases) {
    PhysicsWorld2D world(test::projectSettings());
    BodyId holder = world.createBody({.type = BodyType::Static, .userId = 42});
    BodyId ball = addBall(world, {0, 100}, 10);
    test::LogCapture log;
    ColliderId collider = world.addCollider(holder, ColliderShape::polygon(c.points));
    EXPECT_TRUE(log.contains("polygon collider (body user id 42)")) << c.name;
    EXPECT_EQ(world.fixtureCount(collider) > 0, c.buildsSomething) << c.name;
    test::runSteps(world, 30);
    // Replacing good points by the bad ones again, then by good ones, also works.
    world.setColliderShape(collider, ColliderShape::polygon(test::wavyBand(20)));
    test::runSteps(world, 1);
    EXPECT_GT(world.fixtureCount(collider), 0u) << c.name;
    world.setColliderShape(collider, ColliderShape::polygon(c.points));
    test::runSteps(world, 30);
    EXPECT_TRUE(world.position(ball).isFinite()) << c.name;
  }
}

// The rope of the rope scene: eight links, each hinged 82 px along the previous one's local x
// axis, start straight out to the side. Undamped (as the scene stores them) they swing on but stay
// joined; with some damping they come to rest hanging straight below the anchor.
TEST(PhysicsScene, HingeChainHangsBelowItsAnchor) {
  struct Case {
    const char* name;
    float damping;
  } cases[] = {{"undamped", 0}, {"damped", 1}};
  for (const Case& c : cases) {
    PhysicsWorld2D world(test::projectSettings());
    BodyId ceiling = addStaticBox(world, {0, 300}, {200, 20});
    const int links = 8;
    const float spacing = 82;
    const Vec2 anchor{0, -10};
    std::vector<BodyId> chain;
    for (int i = 0; i < links; ++i) {
      BodyId link = world.createBody({.position = {spacing * static_cast<float>(i), 290}, .linearDamping = c.damping});
      world.addCollider(link, ColliderShape::circle(7.1f), {.density = 0.1f, .restitution = 0.1f});
      JointId j = world.createHingeJoint(
          {.bodyA = i == 0 ? ceiling : chain.back(), .bodyB = link, .anchorA = i == 0 ? anchor : Vec2{spacing, 0}});
      ASSERT_TRUE(world.isAlive(j));
      chain.push_back(link);
    }
    float worstGap = 0;
    for (int frame = 0; frame < 60 * 20; ++frame) {
      test::runSteps(world, 1);
      for (int i = 1; i < links; ++i) {
        Vec2 held = world.worldPoint(chain[static_cast<size_t>(i - 1)], {spacing, 0});
        worstGap = std::max(worstGap, (held - world.position(chain[static_cast<size_t>(i)])).length());
      }
      for (BodyId link : chain) ASSERT_LT((world.position(link) - Vec2{0, 290}).length(), spacing * links + 5) << c.name;
    }
    // The whip of the first fall stretches the joints by a few pixels at most.
    EXPECT_LT(worstGap, 12) << c.name << ": a joint came apart";
    if (c.damping == 0) continue;

    float previousY = 290 + 1, maxSpeed = 0;
    for (BodyId link : chain) {
      Vec2 p = world.position(link);
      EXPECT_LT(p.y, previousY) << "each link hangs below the one it hangs from";
      EXPECT_NEAR(p.x, 0, 2);
      previousY = p.y;
      maxSpeed = std::max(maxSpeed, world.linearVelocity(link).length());
    }
    EXPECT_NEAR(world.position(chain.back()).y, 290 - spacing * (links - 1), 1);
    EXPECT_LT(maxSpeed, 2) << "still swinging";
  }
}

// The hill-climb car: a body on two motor-driven wheel joints with springs. Negative motor speed
// turns the wheels clockwise and drives the car towards +x.
TEST(PhysicsScene, WheelJointMotorDrivesTheCar) {
  struct Case {
    const char* name;
    bool motor;
    float speedDeg;
    float minDx, maxDx;
  } cases[] = {
      {"clockwise drives right", true, -1000, 400, 1e9f},
      {"counter-clockwise drives left", true, 1000, -1e9f, -400},
      {"motor off stays put", false, -1000, -20, 20},
  };
  for (const Case& c : cases) {
    PhysicsWorld2D world(test::projectSettings());
    addStaticBox(world, {0, -100}, {20000, 40}, {.friction = 0.8f});  // top at -80
    const Vec2 start{0, 0};
    BodyId body = world.createBody({.position = start});
    world.addCollider(body, ColliderShape::box({153.5f, 45.2f}, {-1.2f, -4.6f}),
                      {.density = 4.5f, .friction = 0.8f, .restitution = 0});
    std::vector<JointId> motors;
    for (Vec2 anchor : {Vec2{-83.5f, -43.6f}, Vec2{80.4f, -43.6f}}) {
      BodyId tire = world.createBody({.position = start + anchor});
      world.addCollider(tire, ColliderShape::circle(29.9f), {.density = 1, .friction = 0.2f});
      motors.push_back(world.createWheelJoint({.bodyA = body, .bodyB = tire, .anchorA = anchor,
                                               .axisAngleDeg = 90, .enableMotor = c.motor,
                                               .maxMotorTorque = 8000, .motorSpeedDeg = c.speedDeg,
                                               .frequencyHz = 4, .dampingRatio = 0.1f}));
    }
    test::runSteps(world, 180);
    float dx = world.position(body).x - start.x;
    EXPECT_GT(dx, c.minDx) << c.name;
    EXPECT_LT(dx, c.maxDx) << c.name;
    EXPECT_LT(std::abs(world.angleDeg(body)), 45) << c.name << ": the car stays on its wheels";
    if (c.motor) {
      EXPECT_NEAR(world.jointSpeedDeg(motors[0]), c.speedDeg, 0.02f * 1000) << c.name;
    }
  }
}

// The stepped scene ends in the state pinned for the native build (the wasm build pins its own
// in cross_build_check.cpp); a nudge of one body changes it.
TEST(PhysicsScene, SteppingIsDeterministic) {
  EXPECT_EQ(test::steppedSceneHash(), 0x73e442d6769366d7ull);
  EXPECT_NE(test::steppedSceneHash(0.5f), 0x73e442d6769366d7ull) << "the hash sees the state";
}

}  // namespace
}  // namespace vl
