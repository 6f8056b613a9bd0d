// The three physics demo scenes as shipped, stepped headless: what the physics must keep (ropes
// hanging from their ceiling anchors, a car that lands and drives on its motors, balls bouncing
// on rings), what the controller of the hill climb does every frame, and terrains that follow
// whatever moves their points.
#include <algorithm>
#include <cmath>

#include "demo/scene_hill_climb.h"
#include "engine/anim/animation.h"
#include "engine/physics2d/components/collider_2d.h"
#include "engine/physics2d/components/joint_2d.h"
#include "engine/physics2d/convex_decomposition.h"
#include "engine/ui/camera.h"
#include "engine/ui/mesh_renderer.h"
#include "engine/ui/render_order.h"
#include "engine/ui/sprite.h"
#include "geometry/components/mesh_sprite.h"
#include "terrain/vorlane.h"
#include "tests/unit/demo/demo_scene_fixture.h"
#include "tests/unit/physics2d/piece_geometry.h"

namespace vl::testing {
namespace {

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

/// Where a joint's anchor on its own body is in the world.
Vec2 anchorInWorld(const Joint2D& joint) {
  const Node* n = joint.node();
  const float a = n->worldAngle() * float(M_PI) / 180;
  const Vec3 s = n->worldScale();
  const Vec2 local{joint._anchor.x * s.x, joint._anchor.y * s.y};
  const Vec2 w = {n->worldPosition().x, n->worldPosition().y};
  return {w.x + local.x * std::cos(a) - local.y * std::sin(a), w.y + local.x * std::sin(a) + local.y * std::cos(a)};
}

std::vector<Node*> ropePoints(Node* rope) {
  std::vector<Node*> out;
  for (auto& c : rope->children())
    if (c->name().starts_with("gizmo_")) out.push_back(c.get());
  return out;
}

using RopeScene = DemoScene;

// Both ropes fall from their straight stored pose and hang from the ceiling bar: the first point
// stays on its ceiling hinge, no link stretches, the strip and its caps go through the points.
TEST_F(RopeScene, RopesHangFromTheCeilingWithoutStretching) {
  load("scene_ROPE");
  Node* ceiling = at({"Canvas", "ceilstatic"});
  ASSERT_NE(ceiling, nullptr);
  std::vector<HingeJoint2D*> ceilingHinges;
  for (auto& c : ceiling->components())
    if (auto* h = dynamic_cast<HingeJoint2D*>(c.get())) ceilingHinges.push_back(h);
  ASSERT_EQ(ceilingHinges.size(), 2u);

  const char* ropes[] = {"VL_ROPE", "VL_ROPE-001"};
  std::vector<std::vector<float>> restLengths;
  for (const char* name : ropes) {
    auto points = ropePoints(at({"Canvas", name}));
    ASSERT_EQ(points.size(), 9u) << name;
    std::vector<float> lengths;
    for (size_t i = 0; i + 1 < points.size(); ++i) lengths.push_back(distance(world2(points[i]), world2(points[i + 1])));
    restLengths.push_back(lengths);
  }

  float worstAnchor = 0, worstStretch = 0;
  for (int frame = 0; frame < 300; ++frame) {
    step();
    for (size_t r = 0; r < 2; ++r) {
      auto points = ropePoints(at({"Canvas", ropes[r]}));
      worstAnchor = std::max(worstAnchor, distance(world2(points[0]), anchorInWorld(*ceilingHinges[r])));
      for (size_t i = 0; i + 1 < points.size(); ++i)
        worstStretch = std::max(worstStretch, std::abs(distance(world2(points[i]), world2(points[i + 1])) / restLengths[r][i] - 1));
    }
  }
  EXPECT_LT(worstAnchor, 2.0f) << "px between a rope's first point and its ceiling hinge";
  EXPECT_LT(worstStretch, 0.06f) << "largest change of a link's length, relative";
  for (size_t r = 0; r < 2; ++r) {
    SCOPED_TRACE(ropes[r]);
    Node* rope = at({"Canvas", ropes[r]});
    auto* v = rope->getComponent<Vorlane>();
    // The strips follow the points the physics step of the same frame moved.
    const auto points = ropePoints(rope);
    const Vec3 first = points.front()->position(), last = points.back()->position();
    const auto& segment = v->vertexesSegment();
    ASSERT_FALSE(segment.empty());
    EXPECT_LT(distance({segment.front().x, segment.front().y}, {first.x, first.y}), 0.5f);
    EXPECT_LT(distance({segment.back().x, segment.back().y}, {last.x, last.y}), 0.5f);
    for (const char* cap : {"_headNode_", "_tailNode_"}) {
      auto* renderer = rope->getChildByName(cap)->getComponent<MeshRenderer>();
      ASSERT_NE(renderer, nullptr) << cap;
      EXPECT_TRUE(renderer->mesh()) << cap;
    }
  }
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}


/// Height of a terrain's line at world x (its segment points mapped to the world), or NaN off it.
float lineHeightAt(Node* terrain, float worldX) {
  const auto& seg = terrain->getComponent<Vorlane>()->vertexesSegment();
  const Vec3 origin = terrain->worldPosition();
  for (size_t i = 0; i + 1 < seg.size(); ++i) {
    const float x0 = origin.x + seg[i].x, x1 = origin.x + seg[i + 1].x;
    if (worldX < x0 || worldX > x1 || x1 == x0) continue;
    const float t = (worldX - x0) / (x1 - x0);
    return origin.y + seg[i].y + t * (seg[i + 1].y - seg[i].y);
  }
  return std::nanf("");
}

class HillClimb : public DemoScene {
 protected:
  void SetUp() override {
    DemoScene::SetUp();
    load("scene_HILLCLIMB");
    body = at({"Canvas", "carhold", "body"});
    camera = at({"CamCar"});
    ASSERT_NE(body, nullptr);
    ASSERT_NE(camera, nullptr);
  }
  Node* body = nullptr;
  Node* camera = nullptr;
};

// The car drops onto the first surface, drives right on its two motors, its tyres stay on their
// axles and above the surface line, and the world camera stays 300 px ahead of the body.
TEST_F(HillClimb, CarLandsDrivesRightAndIsFollowedByTheCamera) {
  Node* surface = at({"Canvas", "surface"});
  Node* tyres[] = {at({"Canvas", "carhold", "tire-rear"}), at({"Canvas", "carhold", "tire-front"})};
  std::vector<WheelJoint2D*> wheels;
  for (auto& c : body->components())
    if (auto* w = dynamic_cast<WheelJoint2D*>(c.get())) wheels.push_back(w);
  ASSERT_EQ(wheels.size(), 2u);

  const float startX = body->worldPosition().x;
  float lastSecondX = startX, worstAxle = 0, deepest = 1e9f, worstCamera = 0;
  int secondsForward = 0;
  for (int frame = 1; frame <= 300; ++frame) {
    const Vec3 carBefore = body->worldPosition();
    step();
    // The controller runs in the update, before the physics step of the frame moves the car.
    const Vec3 cam = camera->position();
    worstCamera = std::max(worstCamera, distance({cam.x, cam.y}, {carBefore.x + 300, carBefore.y}));
    EXPECT_EQ(cam.z, 1000) << "the camera keeps its z";
    for (size_t i = 0; i < 2; ++i) {
      worstAxle = std::max(worstAxle, distance(world2(tyres[i]), anchorInWorld(*wheels[i])));
      const float ground = lineHeightAt(surface, tyres[i]->worldPosition().x);
      if (frame > 60 && !std::isnan(ground)) deepest = std::min(deepest, tyres[i]->worldPosition().y - ground);
    }
    if (frame % 60 == 0) {
      const float x = body->worldPosition().x;
      secondsForward += x > lastSecondX + 20;
      lastSecondX = x;
    }
  }
  EXPECT_EQ(secondsForward, 5) << "the car moved right in every one of the first five seconds";
  EXPECT_GT(body->worldPosition().x, startX + 500);
  EXPECT_LT(worstCamera, 0.01f);
  EXPECT_LT(worstAxle, 25.0f) << "px between a tyre and its axle on the body";
  EXPECT_GT(deepest, 40.0f) << "a tyre centre came this close to the surface line (tyre 29.9 + half the collider 16)";
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
  EXPECT_EQ(log.count(LogLevel::Warn), 0u);
}


// The driver loops its nine frames: 1 to 8 for 5 samples each, frame 9 for a single 1/60 s
// sample before frame 1 comes back.
TEST_F(HillClimb, DriverFrameNineShowsForOneSamplePerLoop) {
  Node* driver = body->getChildByName("together_01");
  ASSERT_NE(driver, nullptr);
  auto* sprite = driver->getComponent<Sprite>();
  ASSERT_TRUE(driver->getComponent<Animation>()->isPlaying());
  std::vector<std::string> shown;
  for (int frame = 0; frame < 41 * 3; ++frame) {
    shown.push_back(sprite->spriteFrame()->name);
    step();
  }
  for (int loop = 0; loop < 3; ++loop) {
    SCOPED_TRACE(loop);
    auto first = shown.begin() + loop * 41, last = first + 41;
    EXPECT_EQ(std::count(first, last, "together_09"), 1);
    EXPECT_EQ(std::count(first, last, "together_01"), 5);
    EXPECT_EQ(*(last - 1), "together_09");
  }
}

// World objects are drawn only by the following camera, the tips panel only by the fixed one, so
// the panel stays in its corner however far the world camera moves.
TEST_F(HillClimb, WorldAndTipsAreSeenEachByTheirOwnCamera) {
  auto cameras = camerasByPriority(*engine.director().getScene());
  ASSERT_GE(cameras.size(), 2u);
  EXPECT_EQ(cameras[0]->node()->name(), "CamCar");
  EXPECT_EQ(cameras[1]->node()->name(), "CamUI");
  EXPECT_TRUE(cameras[0]->clearsColor());
  EXPECT_FALSE(cameras[1]->clearsColor());
  auto drawnNames = [this](Camera* c) {
    std::vector<std::string> names;
    forEachDrawnNode(*engine.director().getScene(), c->visibility(), [&](Node& n, float) { names.push_back(n.name()); });
    return names;
  };
  const auto world = drawnNames(cameras[0]), ui = drawnNames(cameras[1]);
  auto has = [](const std::vector<std::string>& v, const char* n) { return std::find(v.begin(), v.end(), n) != v.end(); };
  for (const char* n : {"ground", "surface", "surfaceup", "body", "tire-front", "endwall", "gizmotagstar"}) {
    EXPECT_TRUE(has(world, n)) << n;
    EXPECT_FALSE(has(ui, n)) << n;
  }
  EXPECT_TRUE(has(ui, "tips"));
  EXPECT_FALSE(has(world, "tips"));

  Node* tips = at({"Canvas", "tips"});
  step();
  const Vec3 pinned = tips->worldPosition();
  const float cameraX = camera->position().x;
  step(120);
  EXPECT_GT(camera->position().x, cameraX + 200);
  EXPECT_EQ(tips->worldPosition(), pinned);
}

// Dragging a surface marker while the car drives rebuilds the surface, the fill that follows it
// and the surface's collider within the frame.
TEST_F(HillClimb, DraggedSurfaceMarkerReshapesSurfaceFillAndCollider) {
  step(30);
  Node* surface = at({"Canvas", "surface"});
  Node* ground = at({"Canvas", "ground"});
  // A rebuild refills the mesh in place: its revision tells.
  auto meshOf = [](Node* n) { return n->getComponent<MeshRenderer>()->mesh()->revision(); };
  auto* collider = surface->getChildByName("physicContainerNode")->getComponent<PolygonCollider2D>();
  const auto surfaceMesh = meshOf(surface), groundMesh = meshOf(ground);
  const auto colliderPoints = collider->points();
  Node* marker = surface->getChildByName("gizmo_4");
  marker->setPosition(marker->position() + Vec3{0, 120, 0});
  step(2);
  EXPECT_NE(meshOf(surface), surfaceMesh);
  EXPECT_NE(meshOf(ground), groundMesh);
  EXPECT_NE(collider->points(), colliderPoints);
  EXPECT_EQ(ground->getComponent<Vorlane>()->vertexesSegment(), surface->getComponent<Vorlane>()->vertexesSegment());
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// Debug drawing switched on mid-scene: the controller puts the debug node on the world layer in
// that frame's late update; the controller logs the body's place once, when it is enabled, where
// the debug mode shows information (the page's drops it).
TEST_F(HillClimb, DebugShapesMoveOntoTheWorldLayerAndTheBodyIsLoggedOnce) {
  EXPECT_EQ(log.count(LogLevel::Log, "sceneHillClimb"), 0u);
  engine.logger().setDebugMode(DebugMode::INFO);
  load("scene_HILLCLIMB");
  body = at({"Canvas", "carhold", "body"});
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(log.count(LogLevel::Log, "sceneHillClimb: car body at (41.619, 9.743, 0)"), 1u);
  Node* canvas = at({"Canvas"});
  step();
  EXPECT_EQ(canvas->getChildByName(kPhysicsDebugNodeName), nullptr);
  engine.physics().setDebugDrawFlags(EPhysics2DDrawFlags::Shape);
  step(2);
  Node* debugDraw = canvas->getChildByName(kPhysicsDebugNodeName);
  ASSERT_NE(debugDraw, nullptr);
  EXPECT_EQ(debugDraw->layer(), body->layer());
  EXPECT_EQ(debugDraw->layer(), 1u << 14);
  engine.physics().setDebugDrawFlags(EPhysics2DDrawFlags::None);
  EXPECT_EQ(log.count(LogLevel::Log, "sceneHillClimb"), 1u);
}

using ClosedArea = DemoScene;

// Every ring hands its closed outline to its fill; the star balls fall onto the rings and bounce.
TEST_F(ClosedArea, RingsFillTheirInsidesAndBallsBounceOnThem) {
  load("scene_CLOSEDAREA");
  struct Ring {
    const char* area;
    const char* terrain;
    const char* fill;  // nullptr: the cave, which has no fill
    const char* ball;
  } rings[] = {
      {"area1", "vl3", "MeshSprite", "gizmotagstar"},
      {"area2", "vl44", "MeshSprite-001", "gizmotagstar-003"},
      {"area3", "vl4", "MeshSprite-001", "gizmotagstar-003"},
      {"area4", "洞穴表面", nullptr, "gizmotagstar-003"},
  };
  step();
  for (const Ring& r : rings) {
    SCOPED_TRACE(r.terrain);
    auto* v = at({"Canvas", r.area, r.terrain})->getComponent<Vorlane>();
    ASSERT_NE(v, nullptr);
    const auto& seg = v->vertexesSegment();
    ASSERT_GE(seg.size(), 5u);
    EXPECT_EQ(seg.front(), seg.back()) << "a ring ends on its first point";
    if (!r.fill) continue;
    auto* fill = at({"Canvas", r.area, r.fill})->getComponent<MeshSprite>();
    EXPECT_EQ(fill->vertexes(), seg);
    EXPECT_TRUE(fill->node()->getComponent<MeshRenderer>()->mesh());
  }
  // Restitution 1: each ball comes back up after it lands, and never above the height it was
  // dropped from. The heights are taken before any ring's loop runs: the balls share one world,
  // so a later ring's ball is already bouncing while an earlier one is watched.
  std::vector<float> dropHeights;
  for (const Ring& r : rings) dropHeights.push_back(at({"Canvas", r.area, r.ball})->worldPosition().y);
  for (size_t i = 0; i < std::size(rings); ++i) {
    const Ring& r = rings[i];
    SCOPED_TRACE(r.area);
    Node* ball = at({"Canvas", r.area, r.ball});
    bool fell = false, rose = false;
    const float startY = dropHeights[i];
    for (int frame = 0; frame < 240 && !rose; ++frame) {
      step();
      fell = fell || velocity(ball).y < -50;
      rose = fell && velocity(ball).y > 50;
    }
    EXPECT_TRUE(rose);
    EXPECT_LT(ball->worldPosition().y, startY + 5);
  }
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// A corner dragged past the opposite side makes the loop cross itself: the ring goes on drawing
// and hands the crossing outline to its fill, without an error.
TEST_F(ClosedArea, CornerDraggedAcrossTheRingKeepsLoopAndFill) {
  load("scene_CLOSEDAREA");
  step();
  Node* ring = at({"Canvas", "area1", "vl3"});
  auto* fill = at({"Canvas", "area1", "MeshSprite"})->getComponent<MeshSprite>();
  Node* corner = ring->getChildByName("gizmo_1");  // bottom left
  const Vec3 opposite = ring->getChildByName("gizmo_3")->position();
  corner->setPosition(opposite + Vec3{120, 60, 0});  // beyond the top-right corner
  step(2);
  const auto& seg = ring->getComponent<Vorlane>()->vertexesSegment();
  ASSERT_EQ(seg.size(), 5u);
  EXPECT_EQ(seg.front(), corner->position());
  EXPECT_EQ(fill->vertexes().front(), corner->position());
  EXPECT_TRUE(fill->node()->getComponent<MeshRenderer>()->mesh());
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace vl::testing

namespace vl::testing {
namespace {

using test::canonicalPieces;

void collectPolygonColliders(Node& node, std::vector<PolygonCollider2D*>& out) {
  for (PolygonCollider2D* c : node.getComponents<PolygonCollider2D>()) out.push_back(c);
  for (auto& child : node.children()) collectPolygonColliders(*child, out);
}

using DemoColliders = DemoScene;

// Loading a scene and letting it run (terrains refresh, followers follow, the car drives) builds
// every polygon collider in full: its Box2D pieces are exactly those of a full split of its
// outline. Pieces re-cut near moved points are for drags, not for what a scene loads to.
TEST_F(DemoColliders, ScenesLoadToFullBuildsOfTheirOutlines) {
  for (const char* scene : {"scene_BASE1", "scene_BASE2", "scene_CLOSEDAREA", "scene_HILLCLIMB"}) {
    load(scene);
    step(90);
    std::vector<PolygonCollider2D*> colliders;
    collectPolygonColliders(*engine.director().getScene(), colliders);
    EXPECT_FALSE(colliders.empty()) << scene;
    for (PolygonCollider2D* c : colliders) {
      const Vec3 scale = c->node()->worldScale();
      const ColliderShape shape = c->shape({scale.x, scale.y});
      std::vector<Vec2> local;
      for (Vec2 p : shape.points) local.push_back(p + shape.offset);
      const auto built = canonicalPieces(engine.physics().world().colliderPieces(c->colliderId()));
      EXPECT_TRUE(built == canonicalPieces(decomposeConvex(local).pieces))
          << scene << ", " << c->node()->name() << ": " << built.size() << " pieces";
    }
  }
}

}  // namespace
}  // namespace vl::testing
