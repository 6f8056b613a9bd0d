#include <gtest/gtest.h>

#include <limits>

#include "tests/unit/physics2d/physics_fixtures.h"

namespace vl {
namespace {

// Frame times in, which frames take the one fixed step of 0.0166667 s. The accumulator steps only
// when strictly above the step, at most once per frame, and the remainder carries.
TEST(PhysicsWorldStepping, AccumulatorRule) {
  struct Case {
    const char* name;
    std::vector<double> frames;
    std::vector<int> steps;
  } cases[] = {
      // 0.01, 0.02→step (0.0033333), 0.0133333, 0.0233333→step (0.0066666), 0.0166666 (< step), 0.0266666→step
      {"10 ms frames", {0.01, 0.01, 0.01, 0.01, 0.01, 0.01}, {0, 1, 0, 1, 0, 1}},
      // 0.016, 0.032→step, then 0.0313333, 0.0306666, … each above the step
      {"16 ms frames", {0.016, 0.016, 0.016, 0.016, 0.016}, {0, 1, 1, 1, 1}},
      // every frame steps once; the surplus grows by 3.3333 ms a frame and is never caught up twice
      {"20 ms frames", {0.02, 0.02, 0.02, 0.02, 0.02, 0.02}, {1, 1, 1, 1, 1, 1}},
      {"exactly one step does not step", {0.0166667, 0.0000001}, {0, 1}},
      {"a long frame steps once", {0.5, 0.0}, {1, 1}},
      {"zero frames", {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    PhysicsWorld2D world(test::projectSettings());
    std::vector<int> steps;
    for (double dt : c.frames) steps.push_back(world.step(dt));
    EXPECT_EQ(steps, c.steps) << c.name;
  }
  PhysicsWorld2D world(test::projectSettings());
  for (int i = 0; i < 10; ++i) world.step(0.02);
  EXPECT_NEAR(world.accumulator(), 10 * (0.02 - 0.0166667), 1e-9);
  EXPECT_EQ(world.stepCount(), 10u);
}

TEST(PhysicsWorldStepping, BadFrameTimesAreIgnored) {
  PhysicsWorld2D world;
  test::LogCapture log;
  for (double dt : {-0.02, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    EXPECT_EQ(world.step(dt), 0);
  EXPECT_EQ(log.messages.size(), 3u);
  EXPECT_EQ(world.accumulator(), 0.0);
}

TEST(PhysicsWorld, ConvertsUnitsBothWays) {
  PhysicsWorld2D world(test::projectSettings());
  EXPECT_EQ(world.gravity(), Vec2(0, -320));
  BodyId b = world.createBody({.type = BodyType::Kinematic, .position = {64, -32}, .angleDeg = 90,
                               .linearVelocity = {320, 0}, .angularVelocityDeg = 180});
  EXPECT_EQ(world.position(b), Vec2(64, -32));
  EXPECT_NEAR(world.angleDeg(b), 90, 1e-4);
  EXPECT_NEAR(world.linearVelocity(b).x, 320, 1e-3);
  EXPECT_NEAR(world.angularVelocityDeg(b), 180, 1e-3);
  // The local x axis of a body turned by 90° points up.
  Vec2 p = world.worldPoint(b, {10, 0});
  EXPECT_NEAR(p.x, 64, 1e-4);
  EXPECT_NEAR(p.y, -22, 1e-4);
  test::runSteps(world, 60);  // ~1 s at 320 px/s and 180 deg/s
  EXPECT_NEAR(world.position(b).x, 64 + 320 * 60 * 0.0166667, 0.05);
  EXPECT_NEAR(world.angleDeg(b), 90 + 180 * 60 * 0.0166667, 0.05);
  // A 64 × 32 px box of density 1 is 2 m × 1 m: 2 kg.
  BodyId d = world.createBody({});
  world.addCollider(d, ColliderShape::box({64, 32}));
  EXPECT_NEAR(world.mass(d), 2, 1e-5);
}

// Stale handles (destroyed, or from a slot since reused) do nothing and read as zero.
TEST(PhysicsWorld, StaleHandlesAreHarmless) {
  PhysicsWorld2D world;
  BodyId a = world.createBody({.position = {10, 10}, .userId = 7});
  BodyId other = world.createBody({.type = BodyType::Static});
  ColliderId c = world.addCollider(a, ColliderShape::circle(8));
  JointId j = world.createHingeJoint({.bodyA = other, .bodyB = a});
  ASSERT_TRUE(world.isAlive(j));
  world.destroyBody(a);
  EXPECT_FALSE(world.isAlive(a));
  EXPECT_FALSE(world.isAlive(c));
  EXPECT_FALSE(world.isAlive(j));  // Box2D took the joint with the body
  EXPECT_EQ(world.jointCount(), 0u);
  BodyId reused = world.createBody({.position = {99, 99}, .userId = 8});
  EXPECT_EQ(reused.index, a.index);
  EXPECT_NE(reused, a);

  world.setTransform(a, {1, 1}, 0);
  world.moveKinematicTo(a, {1, 1}, 0);
  world.setLinearVelocity(a, {5, 5});
  world.setBodyType(a, BodyType::Static);
  world.setColliderShape(c, ColliderShape::box({4, 4}));
  world.setColliderMaterial(c, {});
  world.destroyCollider(c);
  world.destroyJoint(j);
  world.destroyBody(a);
  EXPECT_EQ(world.position(a), Vec2());
  EXPECT_EQ(world.userId(a), 0u);
  EXPECT_EQ(world.position(reused), Vec2(99, 99));
  EXPECT_EQ(world.userId(reused), 8u);
  EXPECT_FALSE(world.isAlive(BodyId{}));
  test::LogCapture log;
  EXPECT_EQ(world.addCollider(a, ColliderShape::circle(4)), ColliderId{});
  EXPECT_TRUE(log.contains("does not exist"));
  test::runSteps(world, 2);
  EXPECT_EQ(world.bodyCount(), 2u);
}

// Non-finite values leave the body as it was, and say so.
TEST(PhysicsWorld, NonFiniteSettersChangeNothing) {
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
  for (float v : bad) {
    PhysicsWorld2D world;
    BodyId b = world.createBody({.position = {10, 20}, .angleDeg = 30, .linearVelocity = {1, 2}});
    test::LogCapture log;
    world.setTransform(b, {v, 0}, 0);
    world.setTransform(b, {0, 0}, v);
    world.moveKinematicTo(b, {0, v}, 0);
    world.setLinearVelocity(b, {v, 0});
    world.setAngularVelocityDeg(b, v);
    world.setGravityScale(b, v);
    world.setLinearDamping(b, v);
    world.setAngularDamping(b, v);
    EXPECT_EQ(log.messages.size(), 8u) << v;
    EXPECT_EQ(world.position(b), Vec2(10, 20));
    EXPECT_NEAR(world.angleDeg(b), 30, 1e-4);
    EXPECT_NEAR(world.linearVelocity(b).x, 1, 1e-5);
    EXPECT_EQ(world.gravityScale(b), 1);

    BodyId created = world.createBody({.position = {v, 5}, .angleDeg = v, .linearDamping = v});
    EXPECT_EQ(world.position(created), Vec2(0, 0));
    EXPECT_EQ(world.angleDeg(created), 0);
    test::runSteps(world, 3);
    EXPECT_TRUE(world.position(b).isFinite());
  }
}

// A long outline added and given new points before the first step (Box2D's buffer of new
// proxies is emptied first, by a step of zero seconds): the world then runs exactly as if the
// final outline had been added alone.
TEST(PhysicsWorld, ShapeReplacedBeforeTheFirstStepRunsAsIfAddedAlone) {
  auto run = [](bool replaced) {
    PhysicsWorld2D world(test::projectSettings());
    BodyId ground = world.createBody({.type = BodyType::Static});
    const std::vector<Vec2> band = test::wavyBand(400);
    ColliderId c = world.addCollider(ground, ColliderShape::polygon(replaced ? test::wavyBand(400, 80) : band));
    if (replaced) world.setColliderShape(c, ColliderShape::polygon(band));
    for (int i = 0; i < 6; ++i) {
      BodyId ball = world.createBody({.position = {-500 + 200 * static_cast<float>(i), 150}});
      world.addCollider(ball, ColliderShape::circle(15), {.restitution = 0.5f});
    }
    test::runSteps(world, 120);
    return world.stateHash();
  };
  EXPECT_EQ(run(true), run(false));
}

// Finite values far beyond the world bound overflow Box2D's float maths (natively Box2D asserts
// in b2_polygon_shape.cpp; in the page it made NaN centroids or a 1 m box instead). They are
// refused before Box2D sees them, naming the body and the value, and the collider keeps the
// shape it had: a ball still rests on the old box.
TEST(PhysicsWorld, ShapesBeyondTheWorldBoundAreRefusedAndTheOldShapeStays) {
  const float huge = 1e25f;
  const std::vector<Vec2> square{{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
  struct Case {
    const char* name;
    ColliderShape shape;
    const char* reported;
  } cases[] = {
      {"polygon point", ColliderShape::polygon(std::vector<Vec2>{{0, 0}, {huge, 0}, {100, 100}}), "point 1 (1e+25, 0)"},
      {"polygon offset", ColliderShape::polygon(square, {0, huge}), "offset (0, 1e+25)"},
      {"polygon point pushed out by its offset",
       ColliderShape::polygon(std::vector<Vec2>{{0, 0}, {9e5f, 0}, {9e5f, 100}}, {2e5f, 0}),
       "point 1 (900000, 0) with the offset (200000, 0)"},
      {"box size", ColliderShape::box({huge, 10}), "size (1e+25, 10)"},
      {"box offset just beyond", ColliderShape::box({10, 10}, {-1.0001e6f, 0}), "offset (-1.0001e+06, 0)"},
      {"circle radius", ColliderShape::circle(huge), "radius 1e+25"},
      {"circle offset", ColliderShape::circle(5, {huge, huge}), "offset (1e+25, 1e+25)"},
  };
  for (const Case& c : cases) {
    PhysicsWorld2D world(test::projectSettings());
    BodyId ground = world.createBody({.type = BodyType::Static, .name = "Canvas/ground"});
    ColliderId collider = world.addCollider(ground, ColliderShape::box({400, 40}));
    BodyId ball = world.createBody({.position = {0, 60}});
    world.addCollider(ball, ColliderShape::circle(20));
    test::LogCapture log;
    world.setColliderShape(collider, c.shape);
    test::runSteps(world, 90);
    EXPECT_EQ(world.fixtureCount(collider), 1u) << c.name;
    EXPECT_NEAR(world.position(ball).y, 40, 1) << c.name << ": the ball rests on the kept box";
    ASSERT_EQ(log.messages.size(), 1u) << c.name;
    EXPECT_TRUE(log.contains("collider (body 'Canvas/ground')")) << log.messages[0];
    EXPECT_TRUE(log.contains(c.reported)) << log.messages[0];
    EXPECT_TRUE(log.contains("is beyond the world bound of ±1e+06 px; the previous shape is kept")) << log.messages[0];

    // Added with such a shape, a collider builds nothing until it is given a good one.
    ColliderId added = world.addCollider(ground, c.shape);
    EXPECT_EQ(world.fixtureCount(added), 0u) << c.name;
    EXPECT_TRUE(log.contains("; no shape built")) << c.name;
    world.setColliderShape(added, ColliderShape::box({10, 10}, {300, 0}));
    world.flushPendingShapes();
    EXPECT_EQ(world.fixtureCount(added), 1u) << c.name;
    test::runSteps(world, 3);
    EXPECT_TRUE(world.position(ball).isFinite()) << c.name;
  }
}

// Body positions beyond the world bound: a new body starts at the origin instead, a move is
// refused and the body stays; each time the body and the value are named.
TEST(PhysicsWorld, BodyPositionsBeyondTheWorldBoundAreRefused) {
  PhysicsWorld2D world;
  test::LogCapture log;
  BodyId created = world.createBody({.position = {1e25f, 5}, .name = "Canvas/ball"});
  EXPECT_EQ(world.position(created), Vec2(0, 0));
  EXPECT_TRUE(log.contains("body 'Canvas/ball' position (1e+25, 5) is beyond the world bound")) << log.messages.at(0);

  for (BodyType type : {BodyType::Static, BodyType::Kinematic, BodyType::Dynamic}) {
    BodyId body = world.createBody({.type = type, .position = {10, 20}, .gravityScale = 0, .name = "Canvas/box"});
    log.messages.clear();
    for (Vec2 far : {Vec2{1e25f, 0}, Vec2{0, -2e6f}}) {
      world.setTransform(body, far, 0);
      world.moveKinematicTo(body, far, 0);
    }
    test::runSteps(world, 3);
    EXPECT_EQ(world.position(body), Vec2(10, 20));
    ASSERT_EQ(log.messages.size(), 4u);
    for (const std::string& m : log.messages)
      EXPECT_NE(m.find("body 'Canvas/box': position ("), std::string::npos) << m;
    EXPECT_TRUE(log.contains("(0, -2e+06) is beyond the world bound of ±1e+06 px; body left where it is"));
  }

  // Joint anchors are points in their bodies' frames: one that far is replaced by the origin.
  BodyId other = world.createBody({.position = {0, 100}});
  log.messages.clear();
  JointId joint = world.createHingeJoint({.bodyA = created, .bodyB = other, .anchorA = {1e25f, 0}});
  EXPECT_TRUE(world.isAlive(joint));
  EXPECT_TRUE(log.contains("hinge anchor (1e+25, 0) is beyond the world bound"));
  test::runSteps(world, 3);
  EXPECT_TRUE(world.position(other).isFinite());
}

TEST(PhysicsWorld, BodyTypeSwitchedAtRunTime) {
  PhysicsWorld2D world(test::projectSettings());
  BodyId ground = world.createBody({.type = BodyType::Static, .position = {0, -100}});
  world.addCollider(ground, ColliderShape::box({1000, 20}));
  BodyId box = world.createBody({.type = BodyType::Static, .position = {0, 100}, .userId = 3});
  world.addCollider(box, ColliderShape::box({40, 40}));

  test::runSteps(world, 30);
  EXPECT_EQ(world.position(box), Vec2(0, 100)) << "static bodies stay";

  world.setBodyType(box, BodyType::Dynamic);
  EXPECT_GT(world.mass(box), 0);
  test::runSteps(world, 30);
  EXPECT_LT(world.position(box).y, 90) << "dynamic now: it falls";

  world.setBodyType(box, BodyType::Kinematic);
  world.setLinearVelocity(box, {0, 0});
  Vec2 held = world.position(box);
  test::runSteps(world, 30);
  EXPECT_EQ(world.position(box), held) << "kinematic: gravity no longer applies";

  world.setBodyType(box, BodyType::Dynamic);
  test::runSteps(world, 240);
  EXPECT_NEAR(world.position(box).y, -100 + 10 + 20, 1.5) << "dynamic again: rests on the ground";
  EXPECT_EQ(world.userId(box), 3u);
}

// A collider replaced 100 times between two steps is rebuilt once; nothing piles up.
TEST(PhysicsWorld, RepeatedShapeChangesCoalesceUntilTheStep) {
  PhysicsWorld2D world(test::projectSettings());
  BodyId terrain = world.createBody({.type = BodyType::Static});
  ColliderId c = world.addCollider(terrain, ColliderShape::polygon(test::wavyBand()));
  const size_t pieces = world.fixtureCount(c);
  ASSERT_GT(pieces, 1u);
  EXPECT_EQ(world.proxyCount(), pieces);

  for (int round = 0; round < 3; ++round) {
    const size_t before = world.fixtureCount(c);
    for (int i = 0; i < 100; ++i) {
      std::vector<Vec2> band = test::wavyBand(145, 40 + static_cast<float>(i % 7));
      world.setColliderShape(c, ColliderShape::polygon(band, {0, static_cast<float>(i)}));
    }
    EXPECT_EQ(world.fixtureCount(c), before) << "not rebuilt before the step";
    world.step(0.02);
    EXPECT_EQ(world.totalFixtureCount(), world.fixtureCount(c));
    EXPECT_EQ(world.proxyCount(), world.fixtureCount(c));
    EXPECT_LE(world.fixtureCount(c), 2 * pieces);
  }
  // An explicit flush applies a pending change without stepping.
  world.setColliderShape(c, ColliderShape::box({10, 10}));
  world.flushPendingShapes();
  EXPECT_EQ(world.fixtureCount(c), 1u);
}

// A kinematic body moved towards a target gets there in one step, pushes what is in its way, and
// stops afterwards.
TEST(PhysicsWorld, KinematicMovePushesAndStops) {
  PhysicsSettings noGravity = test::projectSettings();
  noGravity.gravity = {0, 0};
  PhysicsWorld2D world(noGravity);
  BodyId pusher = world.createBody({.type = BodyType::Kinematic, .position = {0, 0}});
  world.addCollider(pusher, ColliderShape::circle(24));
  BodyId crate = world.createBody({.position = {60, 0}});
  world.addCollider(crate, ColliderShape::box({30, 30}));

  world.moveKinematicTo(pusher, {10, 0}, 45);
  EXPECT_EQ(world.position(pusher), Vec2(0, 0)) << "moves during the step, not before";
  test::runSteps(world, 1);
  EXPECT_NEAR(world.position(pusher).x, 10, 0.01);
  EXPECT_NEAR(world.angleDeg(pusher), 45, 0.01);
  test::runSteps(world, 5);
  EXPECT_NEAR(world.position(pusher).x, 10, 0.01) << "the move lasts one step";
  EXPECT_EQ(world.linearVelocity(pusher), Vec2());

  // Drag it through the crate a few pixels per frame, as a finger would.
  for (int i = 1; i <= 30; ++i) {
    world.moveKinematicTo(pusher, {10 + 4.0f * static_cast<float>(i), 0}, 45);
    test::runSteps(world, 1);
  }
  EXPECT_NEAR(world.position(pusher).x, 130, 0.05);
  EXPECT_GT(world.position(crate).x, 130 + 24) << "pushed ahead, not passed through";

  // Static bodies cannot move by velocity: they are teleported.
  BodyId wall = world.createBody({.type = BodyType::Static});
  world.moveKinematicTo(wall, {5, 5}, 0);
  EXPECT_EQ(world.position(wall), Vec2(5, 5));
}

// A terrain polygon reaches Box2D as the convex pieces it was split into, every corner kept,
// offset included: the fixtures drawn cover the outline's area. (Pieces of more than 8 corners
// used to be cut to their first 8, and Box2D's hull builder dropped corners of others.)
TEST(PhysicsWorld, PolygonPiecesReachBox2DWhole) {
  struct Case {
    const char* name;
    std::vector<Vec2> outline;
    Vec2 offset;
  } cases[] = {
      {"gentle slope, 2 px apart", test::slopedBand(40, 2, 0.2f, 20, 1000, 200), {0, 0}},
      {"straight slope, 2 px apart, offset", test::slopedBand(100, 2, -0.6f, 0, 1000, 200), {1234.5f, -77.25f}},
      {"wavy band, offset", test::wavyBand(), {-300.125f, 40}},
  };
  for (const Case& c : cases) {
    PhysicsWorld2D world;
    world.setDebugDrawFlags(kDebugDrawShapes);
    BodyId ground = world.createBody({.type = BodyType::Static, .position = {10, -20}});
    test::LogCapture log;
    ColliderId collider = world.addCollider(ground, ColliderShape::polygon(c.outline, c.offset));
    EXPECT_TRUE(log.messages.empty()) << c.name << ": " << (log.messages.empty() ? "" : log.messages[0]);
    std::vector<Vec2> shifted;  // the points as the world splits them: offset added first
    for (Vec2 p : c.outline) shifted.push_back(p + c.offset);
    const ConvexDecomposition d = decomposeConvex(shifted);
    EXPECT_EQ(world.fixtureCount(collider), d.pieces.size()) << c.name;

    const DebugDrawList& list = world.collectDebugDraw();
    double drawn = 0;
    size_t corners = 0, expectedCorners = 0;
    for (const DebugPrimitive& p : list.primitives) {
      if (p.kind != DebugPrimitive::Kind::FilledPolygon) continue;
      corners += p.count;
      drawn += signedDoubleArea(std::span(list.points).subspan(p.first, p.count)) * 0.5;
    }
    for (const auto& piece : d.pieces) expectedCorners += piece.size();
    EXPECT_EQ(corners, expectedCorners) << c.name;
    double length = 0;
    for (size_t i = 0; i < c.outline.size(); ++i)
      length += (c.outline[(i + 1) % c.outline.size()] - c.outline[i]).length();
    // Corners too flat to be corners (within 0.08 px of a line) are left out; nothing else is.
    EXPECT_NEAR(drawn, std::abs(signedDoubleArea(c.outline)) * 0.5, 0.08 * length) << c.name;
  }
}

TEST(PhysicsWorld, DebugDrawFollowsTheFlags) {
  PhysicsWorld2D world;
  BodyId ground = world.createBody({.type = BodyType::Static, .position = {0, -64}});
  world.addCollider(ground, ColliderShape::box({64, 32}));
  BodyId ball = world.createBody({.position = {32, 32}});
  world.addCollider(ball, ColliderShape::circle(16));

  EXPECT_TRUE(world.collectDebugDraw().primitives.empty()) << "off by default";
  world.setDebugDrawFlags(kDebugDrawShapes);
  const DebugDrawList& list = world.collectDebugDraw();
  ASSERT_EQ(list.primitives.size(), 2u);
  bool sawBox = false, sawCircle = false;
  for (const DebugPrimitive& p : list.primitives) {
    if (p.kind == DebugPrimitive::Kind::FilledPolygon) {
      sawBox = true;
      ASSERT_EQ(p.count, 4u);
      for (uint32_t i = 0; i < p.count; ++i) {
        Vec2 v = list.points[p.first + i];
        EXPECT_NEAR(std::abs(v.x), 32, 1e-3);
        EXPECT_NEAR(std::abs(v.y + 64), 16, 1e-3);
      }
    }
    if (p.kind == DebugPrimitive::Kind::FilledCircle) {
      sawCircle = true;
      EXPECT_NEAR(p.center.x, 32, 1e-4);
      EXPECT_NEAR(p.radius, 16, 1e-4);
    }
  }
  EXPECT_TRUE(sawBox && sawCircle);
  EXPECT_EQ(world.collectDebugDraw().primitives.size(), 2u) << "refilled, not appended";
  world.setDebugDrawFlags(kDebugDrawNone);
  EXPECT_TRUE(world.collectDebugDraw().primitives.empty());
}

}  // namespace
}  // namespace vl
