// The 2D physics components stepped by the director: bodies and nodes in step both ways, colliders
// rebuilt at run time, joints, debug drawing under the Canvas, and nodes dying mid-scene.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/engine.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/physics2d/components/collider_2d.h"
#include "engine/physics2d/components/joint_2d.h"
#include "engine/physics2d/components/physics_system_2d.h"
#include "engine/physics2d/components/rigid_body_2d.h"
#include "engine/physics2d/physics_log.h"
#include "engine/ui/debug_shapes.h"
#include "tests/support/log_capture.h"

using namespace vl;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class PhysicsComponents : public ::testing::Test {
 protected:
  PhysicsSystem2D& physics() { return engine.physics(); }

  /// A running scene with a "Canvas" at the design centre, as the demo scenes have.
  Node* runScene(std::shared_ptr<Node> scene = nullptr) {
    if (!scene) {
      scene = Node::create("scene");
      auto canvas = Node::create("Canvas");
      canvas->setLayer(1u << 25);
      canvas->setPosition(640, 360);
      scene->addChild(canvas);
    }
    engine.director().runSceneImmediate(scene);
    return canvas();
  }
  Node* canvas() { return engine.director().getScene()->getChildByName("Canvas"); }
  void tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.director().tick(kFrame);
  }
  std::shared_ptr<Node> load(std::string_view text, std::string_view source) {
    return loadSceneDocument(text, source, engine.classes(), engine.assets());
  }

  static Node* addNode(Node* parent, const std::string& name, Vec2 position) {
    auto n = Node::create(name);
    n->setPosition(position.x, position.y);
    parent->addChild(n);
    return n.get();
  }
  static RigidBody2D* addBody(Node* n, BodyType type) {
    auto* body = n->addComponent<RigidBody2D>();
    body->setType(static_cast<int>(type));
    return body;
  }
  static Node* addBox(Node* parent, const std::string& name, Vec2 position, Vec2 size, BodyType type) {
    Node* n = addNode(parent, name, position);
    auto* box = n->addComponent<BoxCollider2D>();
    box->_size = {size.x, size.y, 0};
    box->apply();
    addBody(n, type);
    return n;
  }
  static Node* addBall(Node* parent, const std::string& name, Vec2 position, float radius, BodyType type) {
    Node* n = addNode(parent, name, position);
    addBody(n, type);
    auto* circle = n->addComponent<CircleCollider2D>();
    circle->_radius = radius;
    circle->apply();
    return n;
  }
  Vec2 bodyPosition(Node* n) { return physics().world().position(n->getComponent<RigidBody2D>()->bodyId()); }

  Engine engine{ComponentTable{}};
};

// A ball on a static box, loaded from a scene document with its parent moved and rotated.
constexpr const char* kBouncingScene = R"({
  "name": "scene_BOUNCE",
  "nodes": [ { "name": "Canvas", "id": "c", "position": [640, 360, 0], "children": [
    { "name": "ground", "id": "g", "position": [0, -200, 0], "components": [
      { "type": "cc.RigidBody2D", "props": { "_type": 0 } },
      { "type": "cc.BoxCollider2D", "props": { "_size": [900, 40], "_friction": 0.2 } } ] },
    { "name": "holder", "id": "h", "position": [100, 50, 0], "angle": 30, "children": [
      { "name": "ball", "id": "b", "position": [0, 100, 0], "components": [
        { "type": "cc.RigidBody2D", "props": { "_type": 2, "_gravityScale": 1 } },
        { "type": "cc.CircleCollider2D", "props": { "_radius": 40, "_restitution": 1 } } ] } ] } ] } ]
})";

TEST_F(PhysicsComponents, BallWithRestitutionOneKeepsBouncingAndItsNodeFollowsTheBody) {
  runScene(load(kBouncingScene, "bounce"));
  Node* ball = canvas()->getChildByName("holder")->getChildByName("ball");
  ASSERT_NE(ball, nullptr);
  ASSERT_TRUE(ball->getComponent<RigidBody2D>()->hasBody());
  const float startY = ball->worldPosition().y;
  const float groundTop = 360 - 200 + 20;

  int bounces = 0;
  float lastY = startY, lastDy = 0, lateTop = -1e9f;
  for (int frame = 0; frame < 600; ++frame) {
    tick();
    const Vec3 w = ball->worldPosition();
    const Vec2 b = bodyPosition(ball);
    ASSERT_NEAR(w.x, b.x, 0.01f) << "frame " << frame;  // world → local through the rotated parent
    ASSERT_NEAR(w.y, b.y, 0.01f) << "frame " << frame;
    ASSERT_GT(w.y, groundTop + 40 - 4) << "the ball sank into the ground at frame " << frame;
    const float dy = w.y - lastY;
    if (lastDy < 0 && dy > 0) ++bounces;
    if (frame >= 480) lateTop = std::max(lateTop, w.y);
    lastY = w.y;
    lastDy = dy;
  }
  EXPECT_GE(bounces, 4);
  // Still bouncing high after ten seconds: most of the drop height comes back.
  EXPECT_GT(lateTop - (groundTop + 40), 0.6f * (startY - (groundTop + 40)));
}

TEST_F(PhysicsComponents, PolygonReplacedFiftyTimesInOneFrameIsBuiltOnceAndCollides) {
  Node* c = runScene();
  Node* holder = addNode(c, "physicContainerNode", {0, 0});
  Component* collider = engine.classes().addComponent(*holder, "cc.PolygonCollider2D");
  Component* body = engine.classes().addComponent(*holder, "cc.RigidBody2D");
  ASSERT_TRUE(collider && body);
  ASSERT_TRUE(engine.classes().set(*body, "type", Value{0.0}));  // static, as the terrain makes it
  Node* ball = addBall(c, "ball", {0, 200}, 20, BodyType::Dynamic);

  // A concave band: a zig-zag top edge at y ≈ 0, 40 px thick, 300 points per edge.
  auto band = [](float phase) {
    std::vector<Vec3> upper, outline;
    for (int i = 0; i < 300; ++i) {
      const float x = -600 + 4.0f * static_cast<float>(i);
      upper.push_back({x, (i % 2 ? 6.0f : 0.0f) + phase, 0});
    }
    outline = upper;
    for (auto it = upper.rbegin(); it != upper.rend(); ++it) outline.push_back({it->x, it->y - 40, 0});
    return outline;
  };
  for (int k = 0; k < 50; ++k) ASSERT_TRUE(engine.classes().set(*collider, "points", Value{band(static_cast<float>(49 - k))}));
  physics().world().flushPendingShapes();  // what the next step does first

  auto& world = physics().world();
  const ColliderId id = static_cast<PolygonCollider2D*>(collider)->colliderId();
  EXPECT_GT(world.fixtureCount(id), 1u);
  EXPECT_EQ(world.proxyCount(), world.totalFixtureCount());  // no fixtures left over from the replaced outlines
  EXPECT_EQ(world.bodyType(static_cast<RigidBody2D*>(body)->bodyId()), BodyType::Static);

  tick(240);
  EXPECT_NEAR(ball->worldPosition().y - 360, 6 + 20, 4) << "the ball rests on the last outline's top edge";
}

TEST_F(PhysicsComponents, KinematicBallMovedByItsNodePushesADynamicBox) {
  Node* c = runScene();
  addBox(c, "floor", {0, -100}, {2000, 20}, BodyType::Static);
  Node* box = addBox(c, "box", {0, -70}, {40, 40}, BodyType::Dynamic);
  Node* pusher = addBall(c, "pusher", {-120, -70}, 20, BodyType::Kinematic);
  tick(30);  // the box settles
  const float boxStart = box->worldPosition().x;

  for (int frame = 0; frame < 60; ++frame) {
    pusher->setPosition(pusher->position() + Vec3{4, 0, 0});
    tick();
  }
  const Vec2 kinematic = bodyPosition(pusher);
  EXPECT_NEAR(kinematic.x, pusher->worldPosition().x, 0.5f);
  EXPECT_NEAR(kinematic.y, pusher->worldPosition().y, 0.5f);
  EXPECT_GT(box->worldPosition().x - boxStart, 80) << "the box was pushed along";
  EXPECT_GT(box->worldPosition().x, pusher->worldPosition().x) << "the ball did not pass through the box";
}

TEST_F(PhysicsComponents, BodyTypeSwitchedByHandSurvivesColliderRebuilds) {
  Node* c = runScene();
  Node* holder = addNode(c, "physicContainerNode", {0, 100});
  auto* polygon = holder->addComponent<PolygonCollider2D>();
  auto* body = addBody(holder, BodyType::Static);
  body->setType(static_cast<int>(BodyType::Dynamic));  // by hand, after the terrain made it static

  for (int refresh = 0; refresh < 5; ++refresh) {
    const std::vector<Vec2> outline{{-50, 0}, {50, 0}, {50, 20.0f + static_cast<float>(refresh)}, {-50, 20}};
    ASSERT_TRUE(polygon->setPoints(outline));
    tick(6);
  }
  EXPECT_EQ(physics().world().bodyType(body->bodyId()), BodyType::Dynamic);
  EXPECT_EQ(body->type(), 2);
  EXPECT_LT(holder->worldPosition().y, 360 + 100 - 5) << "a dynamic body falls";
  EXPECT_GT(physics().world().mass(body->bodyId()), 0) << "the rebuilt fixtures give it mass";
}

TEST_F(PhysicsComponents, BadBodyTypesAreRefusedAndLeaveTheBodyUnchanged) {
  Node* c = runScene();
  Node* n = addBall(c, "ball", {0, 0}, 10, BodyType::Kinematic);
  auto* body = n->getComponent<RigidBody2D>();
  for (int bad : {-1, 3, 99}) {
    body->setType(bad);
    EXPECT_EQ(body->type(), 1) << bad;
    EXPECT_EQ(physics().world().bodyType(body->bodyId()), BodyType::Kinematic) << bad;
  }
}

// Geometry and positions beyond the world bound never reach Box2D. A polygon given such points
// keeps its points and shape; a box scaled that far keeps its fixture; a node moved that far
// leaves its body where it was. Each time the message names the node and the value.
TEST_F(PhysicsComponents, CollidersAndBodiesBeyondTheWorldBoundKeepTheirStateAndNameTheirNode) {
  std::vector<std::string> messages;  // component warnings and the physics layer's, in one list
  std::optional<ScopedLogSink> logSink{std::in_place, [&](LogLevel, std::string_view m) { messages.emplace_back(m); }};
  const PhysicsLogSink previousPhysics = setPhysicsLogSink([&](std::string_view m) { messages.emplace_back(m); });
  auto said = [&](std::string_view part) {
    for (const std::string& m : messages)
      if (m.find(part) != std::string::npos) return true;
    return false;
  };
  Node* c = runScene();
  Node* ground = addNode(c, "ground", {0, -100});
  auto* polygon = ground->addComponent<PolygonCollider2D>();
  addBody(ground, BodyType::Static);
  const std::vector<Vec2> outline{{-300, -20}, {300, -20}, {300, 20}, {-300, 20}};
  ASSERT_TRUE(polygon->setPoints(outline));
  Node* ball = addBall(c, "ball", {0, 0}, 20, BodyType::Dynamic);
  tick(60);
  auto& world = physics().world();
  const size_t fixtures = world.fixtureCount(polygon->colliderId());
  ASSERT_GT(fixtures, 0u);

  std::vector<Vec2> far = outline;
  far[1] = {1e25f, -20};
  EXPECT_FALSE(polygon->setPoints(far));
  EXPECT_EQ(polygon->points(), outline);
  EXPECT_TRUE(said("PolygonCollider2D on 'Canvas/ground': point 1 (1e+25, -20) is beyond the world bound of ±1e+06 px"));

  Node* box = addBox(c, "shelf", {400, 0}, {100, 20}, BodyType::Static);
  tick();
  box->setScale(1e24f, 1);
  tick(60);
  EXPECT_EQ(world.fixtureCount(box->getComponent<BoxCollider2D>()->colliderId()), 1u);
  EXPECT_TRUE(said("box collider (body 'Canvas/shelf'): size (1e+26, 20) is beyond the world bound"));

  Node* mover = addBall(c, "mover", {-400, 0}, 10, BodyType::Kinematic);
  tick();
  mover->setPosition(-1e25f, 0);
  tick(3);
  EXPECT_EQ(bodyPosition(mover), Vec2(640 - 400, 360));
  EXPECT_TRUE(said("cc.RigidBody2D on 'Canvas/mover': its node is at (-1e+25, 360), beyond the world bound"));

  EXPECT_EQ(world.fixtureCount(polygon->colliderId()), fixtures);
  EXPECT_NEAR(ball->worldPosition().y, 360 - 100 + 20 + 20, 2) << "the ball still rests on the ground";
  setPhysicsLogSink(previousPhysics);
  logSink.reset();
}

TEST_F(PhysicsComponents, HingeChainHangsFromAStaticAnchor) {
  Node* c = runScene();
  Node* anchor = addNode(c, "ceiling", {0, 300});
  addBody(anchor, BodyType::Static);
  constexpr int kLinks = 6;
  constexpr float kLength = 40;
  std::vector<Node*> links;
  Node* previous = anchor;
  for (int i = 0; i < kLinks; ++i) {
    // Laid out horizontally to the right of the anchor; gravity swings them down.
    Node* link = addBox(c, "link" + std::to_string(i), {kLength / 2 + kLength * static_cast<float>(i), 300},
                        {kLength, 8}, BodyType::Dynamic);
    link->getComponent<RigidBody2D>()->setLinearDamping(1);  // so that the swing dies down
    auto* hinge = link->addComponent<HingeJoint2D>();
    hinge->_anchor = {-kLength / 2, 0, 0};
    hinge->_connectedAnchor = previous == anchor ? Vec3{0, 0, 0} : Vec3{kLength / 2, 0, 0};
    hinge->_connectedBody = std::dynamic_pointer_cast<RigidBody2D>(previous->getComponent<RigidBody2D>()->self());
    links.push_back(link);
    previous = link;
  }
  for (int frame = 0; frame < 600; ++frame) {
    tick();
    // Each link's left end stays on the previous link's right end (the first: on the anchor).
    Vec2 previousEnd = toVec2(anchor->worldPosition());
    for (size_t i = 0; i < links.size(); ++i) {
      const BodyId id = links[i]->getComponent<RigidBody2D>()->bodyId();
      const Vec2 leftEnd = physics().world().worldPoint(id, {-kLength / 2, 0});
      ASSERT_LT(std::hypot(leftEnd.x - previousEnd.x, leftEnd.y - previousEnd.y), 2) << "link " << i << " came apart";
      previousEnd = physics().world().worldPoint(id, {kLength / 2, 0});
    }
  }

  for (Node* link : links) EXPECT_TRUE(link->getComponent<HingeJoint2D>()->hasJoint()) << link->name();
  const Vec3 top = anchor->worldPosition();
  const Vec3 end = links.back()->worldPosition();
  const float reach = kLength * kLinks;
  EXPECT_NEAR(end.x, top.x, 0.25f * reach) << "the chain hangs below its anchor";
  EXPECT_LT(end.y, top.y - 0.8f * reach);
}

TEST_F(PhysicsComponents, DebugNodeAppearsUnderCanvasWhenSwitchedOnAndStaysWhenSwitchedOff) {
  Node* c = runScene();
  addBox(c, "floor", {0, -100}, {400, 20}, BodyType::Static);
  addBall(c, "ball", {0, 100}, 20, BodyType::Dynamic);
  tick();
  EXPECT_EQ(c->getChildByName(kPhysicsDebugNodeName), nullptr) << "no node before drawing is switched on";

  physics().setDebugDrawFlags(EPhysics2DDrawFlags::Shape);
  tick();
  Node* debug = c->getChildByName(kPhysicsDebugNodeName);
  ASSERT_NE(debug, nullptr);
  EXPECT_EQ(debug->layer(), c->layer());
  ASSERT_NE(debug->getComponent<DebugShapes>(), nullptr);
  EXPECT_GE(debug->getComponent<DebugShapes>()->shapes().size(), 2u);

  debug->setLayer(1u << 14);  // a controller moves it to its world layer
  physics().setDebugDrawFlags(EPhysics2DDrawFlags::None);
  tick();
  ASSERT_EQ(c->getChildByName(kPhysicsDebugNodeName), debug) << "switched off, the node stays";
  EXPECT_TRUE(debug->getComponent<DebugShapes>()->shapes().empty());
  physics().setDebugDrawFlags(EPhysics2DDrawFlags::Shape);
  tick();
  EXPECT_EQ(c->getChildByName(kPhysicsDebugNodeName), debug) << "made once";
  EXPECT_EQ(debug->layer(), 1u << 14);
  size_t named = 0;
  for (auto& child : c->children()) named += child->name() == kPhysicsDebugNodeName;
  EXPECT_EQ(named, 1u);

  // The flags outlive a scene switch: the next scene's Canvas gets its own node.
  Node* next = runScene();
  EXPECT_NE(next->getChildByName(kPhysicsDebugNodeName), nullptr);
}

TEST_F(PhysicsComponents, SceneWithoutCanvasDrawsNothingAndGoesOn) {
  auto scene = Node::create("bare");
  engine.director().runSceneImmediate(scene);
  addBall(scene.get(), "ball", {0, 0}, 10, BodyType::Dynamic);
  physics().setDebugDrawFlags(EPhysics2DDrawFlags::Shape);
  tick(3);
  EXPECT_EQ(engine.physicsDebugNode().node(), nullptr);
  EXPECT_LT(scene->getChildByName("ball")->worldPosition().y, 0);
}

TEST_F(PhysicsComponents, DestroyingBodyNodesMidSceneIsSafe) {
  Node* c = runScene();
  addBox(c, "floor", {0, -100}, {400, 20}, BodyType::Static);
  Node* a = addBox(c, "a", {0, 50}, {20, 20}, BodyType::Dynamic);
  Node* b = addBox(c, "b", {30, 50}, {20, 20}, BodyType::Dynamic);
  auto* hinge = b->addComponent<HingeJoint2D>();
  hinge->_connectedBody = std::dynamic_pointer_cast<RigidBody2D>(a->getComponent<RigidBody2D>()->self());
  hinge->_anchor = {-15, 0, 0};
  hinge->_connectedAnchor = {15, 0, 0};
  physics().setDebugDrawFlags(EPhysics2DDrawFlags::Shape);
  tick(10);
  ASSERT_TRUE(hinge->hasJoint());
  const size_t bodies = physics().world().bodyCount();

  a->destroy();  // the joint's connected body goes; b keeps simulating without it
  tick(10);
  EXPECT_EQ(physics().world().bodyCount(), bodies - 1);
  EXPECT_FALSE(hinge->hasJoint());
  EXPECT_EQ(physics().world().jointCount(), 0u);

  b->destroy();
  tick(10);
  EXPECT_EQ(physics().world().bodyCount(), bodies - 2);
  EXPECT_EQ(physics().world().totalFixtureCount(), 1u) << "only the floor is left";
}

TEST_F(PhysicsComponents, SceneSwitchStartsAFreshWorldWithOnlyTheNewScenesBodies) {
  Node* c = runScene();
  for (int i = 0; i < 5; ++i) addBall(c, "ball" + std::to_string(i), {30.0f * static_cast<float>(i), 0}, 10, BodyType::Dynamic);
  tick(20);
  const uint64_t stepsBefore = physics().world().stepCount();
  ASSERT_GT(stepsBefore, 0u);

  Node* next = runScene();
  EXPECT_EQ(physics().world().bodyCount(), 0u);
  EXPECT_EQ(physics().world().stepCount(), 0u);
  Node* ball = addBall(next, "late", {0, 0}, 10, BodyType::Dynamic);
  tick(10);
  EXPECT_EQ(physics().world().bodyCount(), 1u);
  EXPECT_LT(ball->worldPosition().y, 360);
}

// The project's groups: OBJECT (bit 2) collides with GROUND only, GROUND (bit 4) with OBJECT,
// DEFAULT (bit 1) with DEFAULT only.
constexpr const char* kProjectPhysics = R"({
  "gravity": {"x": 0, "y": -10, "z": 0}, "allowSleep": true, "fixedTimeStep": 0.0166667, "maxSubSteps": 1,
  "collisionGroups": [{"index": 1, "name": "OBJECT"}, {"index": 2, "name": "GROUND"}],
  "collisionMatrix": {"0": 1, "1": 4, "2": 2}
})";

TEST_F(PhysicsComponents, CollisionGroupsDecideWhichPlatformStopsAFallingBox) {
  struct Case {
    const char* name;
    int bodyGroup;      // on the RigidBody2D; the collider stays at DEFAULT and follows it
    int colliderGroup;  // 1: take the body's
    float restsOn;      // y of the platform top it ends on; below both: fell through
  };
  constexpr float kObjectTop = 110, kGroundTop = -90, kFellThrough = -1000;
  const Case cases[] = {
      {"OBJECT passes OBJECT, lands on GROUND", 2, 1, kGroundTop},
      {"GROUND lands on OBJECT", 4, 1, kObjectTop},
      {"DEFAULT passes both", 1, 1, kFellThrough},
      {"collider's own group wins over the body's", 1, 2, kGroundTop},
  };
  for (const Case& k : cases) {
    engine.director().reset();
    physics().reset();
    physics().configure(parsePhysicsSettings(nlohmann::json::parse(kProjectPhysics)));
    Node* c = runScene();
    Node* objectPlatform = addBox(c, "objectPlatform", {0, 100}, {400, 20}, BodyType::Static);
    Node* groundPlatform = addBox(c, "groundPlatform", {0, -100}, {400, 20}, BodyType::Static);
    objectPlatform->getComponent<RigidBody2D>()->_group = 2;
    groundPlatform->getComponent<RigidBody2D>()->_group = 4;
    Node* box = addNode(c, "box", {0, 250});
    auto* collider = box->addComponent<BoxCollider2D>();
    collider->_size = {20, 20, 0};
    collider->_group = k.colliderGroup;
    box->addComponent<RigidBody2D>()->_group = k.bodyGroup;
    // Groups are read when bodies and colliders are made: a fresh world makes them all again.
    physics().configure(parsePhysicsSettings(nlohmann::json::parse(kProjectPhysics)));
    tick(180);
    const float bottom = box->worldPosition().y - 360 - 10;
    if (k.restsOn == kFellThrough)
      EXPECT_LT(bottom, kGroundTop - 50) << k.name;
    else
      EXPECT_NEAR(bottom, k.restsOn, 2) << k.name;
  }
}

// A car from a scene document: a chassis with two wheel joints whose connected bodies are
// component references, motors on, on a long floor.
constexpr const char* kCarScene = R"({
  "name": "scene_CAR",
  "nodes": [ { "name": "Canvas", "id": "c", "position": [640, 360, 0], "children": [
    { "name": "floor", "id": "f", "position": [0, -200, 0], "components": [
      { "type": "cc.RigidBody2D", "props": { "_type": 0 } },
      { "type": "cc.BoxCollider2D", "props": { "_size": [20000, 40], "_friction": 0.8 } } ] },
    { "name": "body", "id": "b", "position": [0, -100, 0], "components": [
      { "type": "cc.RigidBody2D", "id": "b/body", "props": { "_type": 2 } },
      { "type": "cc.BoxCollider2D", "props": { "_size": [150, 40], "_density": 4.5, "_friction": 0.8 } },
      { "type": "cc.WheelJoint2D", "props": { "_anchor": [-50, -30], "_connectedAnchor": [0, 0],
        "_connectedBody": { "component": "rear/body" }, "_angle": 90, "_enableMotor": true,
        "_maxMotorTorque": 600, "_motorSpeed": -720, "_frequency": 5, "_dampingRatio": 0.7 } },
      { "type": "cc.WheelJoint2D", "props": { "_anchor": [50, -30], "_connectedAnchor": [0, 0],
        "_connectedBody": { "component": "front/body" }, "_angle": 90, "_frequency": 5, "_dampingRatio": 0.7 } } ] },
    { "name": "rear", "id": "r", "position": [-50, -130, 0], "components": [
      { "type": "cc.RigidBody2D", "id": "rear/body", "props": { "_type": 2 } },
      { "type": "cc.CircleCollider2D", "props": { "_radius": 30, "_friction": 0.9 } } ] },
    { "name": "front", "id": "fr", "position": [50, -130, 0], "components": [
      { "type": "cc.RigidBody2D", "id": "front/body", "props": { "_type": 2 } },
      { "type": "cc.CircleCollider2D", "props": { "_radius": 30, "_friction": 0.9 } } ] } ] } ]
})";

TEST_F(PhysicsComponents, WheelJointMotorDrivesACarFromASceneDocument) {
  Node* c = runScene(load(kCarScene, "car"));
  Node* body = c->getChildByName("body");
  ASSERT_NE(body, nullptr);
  const float startX = body->worldPosition().x;
  tick(180);
  auto joints = body->getComponents<WheelJoint2D>();
  ASSERT_EQ(joints.size(), 2u);
  for (auto* joint : joints) EXPECT_TRUE(joint->hasJoint());
  // Negative motor speed turns the wheel clockwise, which rolls the car towards +x.
  EXPECT_GT(body->worldPosition().x - startX, 200);
  EXPECT_LT(physics().world().jointSpeedDeg(joints[0]->jointId()), -300);

  const float driven = body->getComponent<RigidBody2D>()->linearVelocity().x;
  ASSERT_GT(driven, 100);
  ASSERT_TRUE(engine.classes().set(*joints[0], "motorSpeed", Value{720.0}));  // reverse, at run time
  tick(120);
  EXPECT_LT(body->getComponent<RigidBody2D>()->linearVelocity().x, driven - 100) << "the reversed motor brakes it";
}

}  // namespace

// After-step listeners hear each step once the moved bodies' nodes hold their new poses, in the
// frame of the step; not while their owner is disabled, and never after it left or died.
TEST_F(PhysicsComponents, AfterStepListenersSeeTheNodesWherePhysicsJustMovedThem) {
  Node* c = runScene();
  Node* ball = addBall(c, "ball", {0, 100}, 10, BodyType::Dynamic);
  Node* watcher = addNode(c, "watcher", {0, 0});
  auto* owner = watcher->addComponent<DebugShapes>();
  std::vector<float> heard;
  physics().addAfterStepListener(*owner, [&] { heard.push_back(ball->position().y); });
  for (int frame = 0; frame < 20; ++frame) {
    const size_t before = heard.size();
    tick();
    ASSERT_LE(heard.size(), before + 1) << "at most one step a frame";
    if (heard.size() > before) {
      EXPECT_EQ(heard.back(), ball->position().y) << "the pose the step wrote";
    }
  }
  ASSERT_GE(heard.size(), 15u);
  EXPECT_LT(heard.back(), heard.front()) << "the ball falls";

  const auto heardDuring = [&](int frames) {
    const size_t before = heard.size();
    tick(frames);
    return heard.size() - before;
  };
  owner->setEnabled(false);
  EXPECT_EQ(heardDuring(5), 0u);
  owner->setEnabled(true);
  EXPECT_GT(heardDuring(5), 0u);
  physics().addAfterStepListener(*owner, [&] { heard.push_back(ball->position().y); });  // replaces, not adds
  EXPECT_LE(heardDuring(5), 5u);
  physics().removeAfterStepListener(*owner);
  EXPECT_EQ(heardDuring(5), 0u);
  physics().addAfterStepListener(*owner, [&] { heard.push_back(ball->position().y); });
  watcher->destroy();
  EXPECT_EQ(heardDuring(5), 0u);
}

namespace {

#if !defined(NDEBUG) || defined(VORLANE_CHECK_INVARIANTS)
constexpr bool kChecksOn = true;
#else
constexpr bool kChecksOn = false;
#endif

/// A static band on a node of scale 2: its top edge a zig-zag of 40 points, its bottom flat.
struct ToldBand {
  static std::vector<Vec2> outline() {
    std::vector<Vec2> points;
    for (int i = 0; i < 40; ++i) points.push_back({-200 + 10.0f * static_cast<float>(i), i % 2 ? 8.0f : 0.0f});
    points.push_back({190, -40});
    points.push_back({-200, -40});
    return points;
  }
  static OutlineChange only(uint32_t first, uint32_t last) {
    OutlineChange change{static_cast<uint32_t>(outline().size()), {}};
    change.add(first, last);
    return change;
  }
};

}  // namespace

// A polygon told where its points changed checks and takes those points only, in the component
// and in the world, yet ends where a whole outline given the same points ends: the same pieces,
// and for a point beyond the bound inside the told span the same refusal with the same message,
// whether the component refuses it (beyond in the node's frame) or the world does (beyond only
// once scaled by the node). After the world refused, the next told change is taken whole.
TEST_F(PhysicsComponents, ToldChangesAreCheckedWhereTheyChangeAndEndAsAWholeOutlineDoes) {
  std::vector<std::string> messages;
  std::optional<ScopedLogSink> logSink{std::in_place, [&](LogLevel, std::string_view m) { messages.emplace_back(m); }};
  const PhysicsLogSink previousPhysics = setPhysicsLogSink([&](std::string_view m) { messages.emplace_back(m); });
  Node* c = runScene();
  auto addBand = [&](const std::string& name) {
    Node* n = addNode(c, name, {0, 0});
    n->setScale(2, 2);
    auto* polygon = n->addComponent<PolygonCollider2D>();
    addBody(n, BodyType::Static);
    EXPECT_TRUE(polygon->setPoints(ToldBand::outline()));
    return polygon;
  };
  PolygonCollider2D* told = addBand("band");
  PolygonCollider2D* whole = addBand("band");  // the same name: the same messages
  tick();
  auto& world = physics().world();
  // Sets `points` on both, the one told `change`; returns the messages of each.
  auto setBoth = [&](const std::vector<Vec2>& points, const OutlineChange& change, bool taken) {
    messages.clear();
    EXPECT_EQ(whole->setPoints(points), taken);
    const std::vector<std::string> wholeSaid = messages;
    messages.clear();
    EXPECT_EQ(told->setPoints(points, &change, told->geometryVersion()), taken);
    EXPECT_EQ(messages, wholeSaid);
    EXPECT_EQ(told->points(), whole->points());
    tick();
    EXPECT_EQ(world.colliderPieces(told->colliderId()), world.colliderPieces(whole->colliderId()));
    return wholeSaid;
  };

  std::vector<Vec2> points = ToldBand::outline();
  points[11].y = 30;
  points[12].y = -10;
  setBoth(points, ToldBand::only(11, 13), true);
  const auto piecesBefore = world.colliderPieces(told->colliderId());

  std::vector<Vec2> far = points;
  far[20] = {1e25f, 0};
  const std::vector<std::string> refused = setBoth(far, ToldBand::only(19, 22), false);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].find("point 20 (1e+25, 0) is beyond the world bound"), std::string::npos) << refused[0];
  EXPECT_EQ(told->points(), points);
  EXPECT_EQ(world.colliderPieces(told->colliderId()), piecesBefore);

  std::vector<Vec2> farOnceScaled = points;
  farOnceScaled[30] = {6e5f, 0};  // 1.2e6 px in the body's frame
  const std::vector<std::string> worldRefused = setBoth(farOnceScaled, ToldBand::only(30, 31), true);
  ASSERT_EQ(worldRefused.size(), 1u);
  EXPECT_NE(worldRefused[0].find("point 30 (1.2e+06, 0) is beyond the world bound"), std::string::npos)
      << worldRefused[0];
  EXPECT_NE(worldRefused[0].find("the previous shape is kept"), std::string::npos);
  EXPECT_EQ(world.colliderPieces(told->colliderId()), piecesBefore);

  // The components hold point 30 the world refused: a change told elsewhere still meets it.
  farOnceScaled[5].y = 20;
  EXPECT_EQ(setBoth(farOnceScaled, ToldBand::only(5, 6), true), worldRefused);
  EXPECT_EQ(world.colliderPieces(told->colliderId()), piecesBefore);
  points[5].y = 20;
  OutlineChange back = ToldBand::only(5, 6);
  back.add(30, 31);
  EXPECT_TRUE(setBoth(points, back, true).empty());
  EXPECT_NE(world.colliderPieces(told->colliderId()), piecesBefore);

  // The stored outline written through the class registry in between: a change told against
  // the points pushed before is taken whole.
  std::vector<Vec3> written;
  for (Vec2 p : ToldBand::outline()) written.push_back({p.x, p.y + 3, 0});
  ASSERT_TRUE(engine.classes().set(*told, "_points", Value{written}));
  points[7].y = 25;
  EXPECT_TRUE(setBoth(points, ToldBand::only(7, 8), true).empty());
  setPhysicsLogSink(previousPhysics);
  logSink.reset();
}

// A told change that leaves out a point the caller moved is the caller's fault: checked builds
// stop on it. In any build the point it left out never gets in, even one beyond the bound.
TEST_F(PhysicsComponents, AToldChangeThatLeavesOutAMovedPointLetsNoPointIn) {
  Node* c = runScene();
  Node* n = addNode(c, "band", {0, 0});
  auto* polygon = n->addComponent<PolygonCollider2D>();
  addBody(n, BodyType::Static);
  ASSERT_TRUE(polygon->setPoints(ToldBand::outline()));
  tick();
  std::vector<Vec2> lying = ToldBand::outline();
  lying[3].y = 20;        // told
  lying[25] = {1e25f, 0};  // not told
  const OutlineChange change = ToldBand::only(3, 4);
  if (kChecksOn) {
    EXPECT_DEATH(polygon->setPoints(lying, &change, polygon->geometryVersion()),
                 "a told change names every point that differs");
    return;
  }
  EXPECT_TRUE(polygon->setPoints(lying, &change, polygon->geometryVersion()));
  EXPECT_EQ(polygon->points()[3], lying[3]);
  EXPECT_EQ(polygon->points()[25], ToldBand::outline()[25]);
  tick();
  for (const auto& piece : physics().world().colliderPieces(polygon->colliderId()))
    for (Vec2 p : piece) EXPECT_LT(std::abs(p.x), 1e6f);
}
