// What the physics components' fields take from outside: every value a field's range refuses
// (NaN, ±∞, 3e38, a negative damping…) leaves the field as it was and says so, on the path scene
// files and the JS bridge share; a car loaded with a refused gravity scale keeps driving on
// finite numbers; a node moved far beyond the world bound leaves its body behind with one message.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/reflection.h"
#include "engine/physics2d/components/collider_2d.h"
#include "engine/physics2d/components/joint_2d.h"
#include "engine/physics2d/components/physics_system_2d.h"
#include "engine/physics2d/components/rigid_body_2d.h"
#include "engine/physics2d/physics_log.h"
#include "tests/support/log_capture.h"

using namespace vl;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class PhysicsFieldRules : public ::testing::Test {
 protected:
  void tick(int frames) {
    for (int i = 0; i < frames; ++i) engine.director().tick(kFrame);
  }
  std::shared_ptr<Node> load(std::string_view text) {
    return loadSceneDocument(text, "rules.scene", engine.classes(), engine.assets());
  }
  PhysicsSystem2D& physics() { return engine.physics(); }
  Engine engine{ComponentTable{}};
};

/// A value as the registry's messages print it.
std::string printed(double d) {
  std::ostringstream out;
  out.precision(9);
  out << d;
  return out.str();
}

/// The kinds of value the physics fields hold: numbers, points and point lists.
bool same(const Value& a, const Value& b) {
  if (auto* d = std::get_if<double>(&a)) return std::holds_alternative<double>(b) && *d == std::get<double>(b);
  if (auto* p = std::get_if<Vec3>(&a)) return std::holds_alternative<Vec3>(b) && *p == std::get<Vec3>(b);
  if (auto* l = std::get_if<std::vector<Vec3>>(&a)) return std::holds_alternative<std::vector<Vec3>>(b) && *l == std::get<std::vector<Vec3>>(b);
  return false;
}

struct BadValues {
  const char* className;
  const char* property;
  std::vector<Value> values;
  const char* range;  ///< the allowed range, as the message states it
};

Vec3 v(float x, float y) { return {x, y, 0}; }
std::vector<Value> numbers(std::initializer_list<double> extra) {
  std::vector<Value> out{Value{kNaN}, Value{kInf}, Value{-kInf}, Value{3e38}};
  for (double d : extra) out.emplace_back(d);
  return out;
}
std::vector<Value> points(std::initializer_list<Vec3> extra) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<Value> out{Value{v(nan, 0)}, Value{v(0, inf)}, Value{v(-inf, 0)}, Value{v(3e38f, 0)}, Value{v(0, -1e7f)}};
  for (Vec3 p : extra) out.emplace_back(p);
  return out;
}

// Every numeric field and accessor of every physics component, with values its range refuses.
const std::vector<BadValues> kBadValues = {
    {"cc.RigidBody2D", "_type", {Value{-1.0}, Value{3.0}, Value{99.0}}, "Static 0, Kinematic 1, Dynamic 2"},
    {"cc.RigidBody2D", "type", {Value{-1.0}, Value{3.0}}, "Static 0, Kinematic 1, Dynamic 2"},
    {"cc.RigidBody2D", "_gravityScale", numbers({-1001, 1e6}), "-1000 … 1000"},
    {"cc.RigidBody2D", "gravityScale", numbers({1001}), "-1000 … 1000"},
    {"cc.RigidBody2D", "_linearDamping", numbers({-0.5, 1e4}), "0 … 1000 per second"},
    {"cc.RigidBody2D", "linearDamping", numbers({-0.5}), "0 … 1000 per second"},
    {"cc.RigidBody2D", "_angularDamping", numbers({-0.5, 1e4}), "0 … 1000 per second"},
    {"cc.RigidBody2D", "angularDamping", numbers({-1}), "0 … 1000 per second"},
    {"cc.RigidBody2D", "_group", {Value{0.0}, Value{-4.0}, Value{3.0}, Value{65536.0}}, "one group's bit"},
    {"cc.BoxCollider2D", "_density", numbers({-1, 2e6}), "0 … 1e+06 kg/m²"},
    {"cc.BoxCollider2D", "_friction", numbers({-0.1, 101}), "0 … 100"},
    {"cc.BoxCollider2D", "_restitution", numbers({-0.1, 1.5}), "0 … 1"},
    {"cc.BoxCollider2D", "_group", {Value{0.0}, Value{6.0}}, "one group's bit"},
    {"cc.BoxCollider2D", "_offset", points({}), "±1e+06 px"},
    {"cc.BoxCollider2D", "_size", points({v(0, 10), v(10, -5), v(0.01f, 10)}), "0.16 … 1e+06 px"},
    {"cc.CircleCollider2D", "_radius", numbers({0, -3, 0.01, 2e6}), "0.16 … 1e+06 px"},
    {"cc.CircleCollider2D", "_density", numbers({-1}), "0 … 1e+06 kg/m²"},
    {"cc.PolygonCollider2D", "_friction", numbers({-1}), "0 … 100"},
    {"cc.PolygonCollider2D", "_points", {Value{std::vector<Vec3>{v(0, 0), v(1e25f, 0), v(0, 10)}}}, "±1e+06 px"},
    {"cc.PolygonCollider2D", "points", {Value{std::vector<Vec3>{v(0, 0), v(10, 0), v(0, -3e38f)}}}, "±1e+06 px"},
    {"cc.HingeJoint2D", "_anchor", points({}), "±1e+06 px"},
    {"cc.HingeJoint2D", "_connectedAnchor", points({}), "±1e+06 px"},
    {"cc.HingeJoint2D", "_maxMotorTorque", numbers({-1, 2e9}), "0 … 1e+09 N·m"},
    {"cc.HingeJoint2D", "maxMotorTorque", numbers({-1}), "0 … 1e+09 N·m"},
    {"cc.HingeJoint2D", "_motorSpeed", numbers({-2e6}), "-1e+06 … 1e+06 degrees per second"},
    {"cc.HingeJoint2D", "motorSpeed", numbers({2e6}), "-1e+06 … 1e+06 degrees per second"},
    {"cc.HingeJoint2D", "_lowerAngle", numbers({-40000}), "-36000 … 36000 degrees"},
    {"cc.HingeJoint2D", "_upperAngle", numbers({40000}), "-36000 … 36000 degrees"},
    {"cc.WheelJoint2D", "_angle", numbers({1e5}), "-36000 … 36000 degrees"},
    {"cc.WheelJoint2D", "_frequency", numbers({-1, 1001}), "0 … 1000 Hz"},
    {"cc.WheelJoint2D", "frequency", numbers({-1}), "0 … 1000 Hz"},
    {"cc.WheelJoint2D", "_dampingRatio", numbers({-0.1, 101}), "0 … 100"},
    {"cc.WheelJoint2D", "dampingRatio", numbers({-0.1}), "0 … 100"},
    {"cc.WheelJoint2D", "_motorSpeed", numbers({}), "-1e+06 … 1e+06 degrees per second"},
};

// One node per component class in a running scene, so that accessors reach live bodies and joints.
TEST_F(PhysicsFieldRules, BadValuesAreRefusedOnTheRegistryPathAndLeaveTheFieldUnchanged) {
  auto scene = Node::create("scene");
  auto canvas = Node::create("Canvas");
  scene->addChild(canvas);
  engine.director().runSceneImmediate(scene);
  const ClassRegistry& classes = engine.classes();
  LogCapture log;
  for (const BadValues& row : kBadValues) {
    auto node = Node::create(std::string("holder of ") + row.property);
    canvas->addChild(node);
    if (std::string_view(row.className) != RigidBody2D::kClassName) classes.addComponent(*node, RigidBody2D::kClassName);
    Component* c = classes.addComponent(*node, row.className);
    ASSERT_NE(c, nullptr) << row.className;
    const PropertyInfo* p = classes.find(row.className)->find(row.property);
    ASSERT_NE(p, nullptr) << row.className << "." << row.property;
    tick(1);  // the body and its joint exist
    const Value before = classes.get(*c, row.property);
    for (const Value& bad : row.values) {
      const std::string what = std::string(row.className) + "." + row.property + " = " +
                               (std::holds_alternative<double>(bad) ? printed(std::get<double>(bad)) : "a point");
      log.lines.clear();
      EXPECT_FALSE(ClassRegistry::write(*c, *p, bad, "rules.scene")) << what;
      EXPECT_TRUE(same(classes.get(*c, row.property), before)) << what << " changed the field";
      ASSERT_EQ(log.lines.size(), 1u) << what;
      const std::string& message = log.lines[0].text;
      EXPECT_NE(message.find(std::string(row.className) + " on '" + node->name() + "': " + row.property + " refused"),
                std::string::npos)
          << message;
      if (std::holds_alternative<double>(bad)) {
        EXPECT_NE(message.find(printed(std::get<double>(bad))), std::string::npos) << message;
      }
      EXPECT_NE(message.find(row.range), std::string::npos) << what << ": " << message;
    }
  }
}

// The setters other components call run the same rules: nothing reaches the field or the world.
TEST_F(PhysicsFieldRules, SettersRefuseWhatTheirRangeRefusesAndSaySo) {
  auto scene = Node::create("scene");
  auto canvas = Node::create("Canvas");
  scene->addChild(canvas);
  engine.director().runSceneImmediate(scene);
  auto node = Node::create("ball");
  canvas->addChild(node);
  auto* body = node->addComponent<RigidBody2D>();
  auto* wheel = node->addComponent<WheelJoint2D>();
  body->setGravityScale(0);
  tick(2);
  ASSERT_TRUE(wheel->hasJoint());
  LogCapture log;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float bad : {nan, std::numeric_limits<float>::infinity(), 3e38f, -1.0f}) {
    body->setLinearDamping(bad);
    body->setAngularDamping(bad);
    wheel->setMaxMotorTorque(bad);
    wheel->setFrequency(bad);
    wheel->setDampingRatio(bad);
    if (bad != -1.0f) {
      body->setGravityScale(bad);
      wheel->setMotorSpeed(bad);
      body->setAngularVelocity(bad);
      body->setLinearVelocity({bad, 0});
    }
  }
  EXPECT_EQ(body->gravityScale(), 0);
  EXPECT_EQ(physics().world().gravityScale(body->bodyId()), 0);
  EXPECT_EQ(body->linearDamping(), 0);
  EXPECT_EQ(body->angularDamping(), 0);
  EXPECT_EQ(body->linearVelocity(), Vec2(0, 0));
  EXPECT_EQ(body->angularVelocity(), 0);
  EXPECT_EQ(wheel->motorSpeed(), 0);
  EXPECT_EQ(wheel->maxMotorTorque(), 1000);
  EXPECT_EQ(wheel->frequency(), 5);
  EXPECT_EQ(wheel->dampingRatio(), 0.7f);
  EXPECT_EQ(log.lines.size(), 4u * 5u + 3u * 4u);
  EXPECT_TRUE(log.mentions("cc.RigidBody2D on 'Canvas/ball': gravityScale refused 3e+38 (not within -1000 … 1000"));
  EXPECT_TRUE(log.mentions("cc.WheelJoint2D on 'Canvas/ball': frequency refused -1 (not within 0 … 1000 Hz)"));
}

// A small car on a floor; its body's stored gravity scale is the value under test.
std::string carScene(const std::string& gravityScale) {
  return R"({ "name": "scene_CAR", "nodes": [ { "name": "Canvas", "id": "c", "position": [640, 360, 0], "children": [
    { "name": "floor", "id": "f", "position": [0, -200, 0], "components": [
      { "type": "cc.RigidBody2D", "props": { "_type": 0 } },
      { "type": "cc.BoxCollider2D", "props": { "_size": [20000, 40], "_friction": 0.8 } } ] },
    { "name": "body", "id": "b", "position": [0, -100, 0], "components": [
      { "type": "cc.RigidBody2D", "id": "b/body", "props": { "_type": 2, "_gravityScale": )" +
         gravityScale + R"( } },
      { "type": "cc.BoxCollider2D", "props": { "_size": [150, 40], "_density": 4.5 } },
      { "type": "cc.WheelJoint2D", "props": { "_anchor": [-50, -30], "_connectedBody": { "component": "w/body" },
        "_enableMotor": true, "_maxMotorTorque": 600, "_motorSpeed": -720 } } ] },
    { "name": "wheel", "id": "w", "position": [-50, -130, 0], "components": [
      { "type": "cc.RigidBody2D", "id": "w/body", "props": { "_type": 2 } },
      { "type": "cc.CircleCollider2D", "props": { "_radius": 30, "_friction": 0.9 } } ] } ] } ] })";
}

// The fault as reported: 3e38 was stored, the first step made the car's velocity infinite and its
// position NaN. Refused, the car keeps gravity scale 1 and stands on its wheels.
TEST_F(PhysicsFieldRules, CarWithARefusedGravityScaleStaysFiniteWhenStepped) {
  for (const char* stored : {"3e38", "-3e38", "5000"}) {
    LogCapture log;
    auto scene = load(carScene(stored));
    ASSERT_NE(scene, nullptr);
    engine.director().runSceneImmediate(scene);
    Node* body = scene->getChildByName("Canvas")->getChildByName("body");
    auto* rigid = body->getComponent<RigidBody2D>();
    EXPECT_EQ(rigid->gravityScale(), 1) << stored;
    EXPECT_TRUE(log.mentions("rules.scene: cc.RigidBody2D on 'body': _gravityScale refused")) << stored;

    // The bridge's path, once the car runs.
    tick(30);
    EXPECT_FALSE(engine.classes().set(*rigid, "gravityScale", Value{3e38}));
    tick(90);
    const Vec3 p = body->worldPosition();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << stored << ": " << p.x << ", " << p.y;
    EXPECT_GT(p.y, 360 - 200 + 20) << stored << ": the car stands on the floor";
    EXPECT_LT(p.y, 360) << stored << ": the car stands on the floor";
    const Vec2 velocity = rigid->linearVelocity();
    EXPECT_TRUE(velocity.isFinite()) << stored;
  }
}

// A node moved to 1e7 px cannot take its body along: the body stays where it was, one message says
// so (not one per frame), and the next move within the bound takes the body again.
TEST_F(PhysicsFieldRules, NodeMovedBeyondTheWorldBoundLeavesItsBodyWithOneMessage) {
  auto scene = Node::create("scene");
  auto canvas = Node::create("Canvas");
  scene->addChild(canvas);
  engine.director().runSceneImmediate(scene);
  LogCapture log;
  for (BodyType type : {BodyType::Static, BodyType::Kinematic, BodyType::Dynamic}) {
    auto node = Node::create("mover" + std::to_string(static_cast<int>(type)));
    canvas->addChild(node);
    const float y = 100.0f * static_cast<float>(type);  // apart, so that none pushes another
    node->setPosition(100, y);
    auto* body = node->addComponent<RigidBody2D>();
    body->setType(static_cast<int>(type));
    body->setGravityScale(0);
    node->addComponent<CircleCollider2D>()->_radius = 10;
    tick(2);
    log.lines.clear();
    const std::string name = "'Canvas/" + node->name() + "'";
    for (int frame = 0; frame < 10; ++frame) {
      node->setPosition(1e7f, y);  // a script insisting, frame after frame
      tick(1);
    }
    EXPECT_EQ(physics().world().position(body->bodyId()), Vec2(100, y)) << name;
    EXPECT_EQ(log.count(LogLevel::Warn), 1u) << name;
    EXPECT_TRUE(log.mentions("cc.RigidBody2D on " + name + ": its node is at (1e+07, " + quoted(y) +
                             "), beyond the world bound of ±1e+06 px; its body stays at (100, " + quoted(y) + ")"))
        << name << ": " << (log.lines.empty() ? "" : log.lines[0].text);
    node->setPosition(140, y);
    tick(2);
    EXPECT_NEAR(physics().world().position(body->bodyId()).x, 140, 0.01) << name << " follows a move within the bound";
  }
}

}  // namespace
