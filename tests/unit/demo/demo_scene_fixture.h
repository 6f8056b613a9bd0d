// A shipped demo scene loaded from the main bundle and stepped headless with the page's frame
// order (input, updates, late updates, the 2D physics step), with every component class of the
// product registered and the console captured.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "demo/register_demo.h"
#include "engine/app/director.h"
#include "engine/app/engine_systems.h"
#include "engine/app/game.h"
#include "engine/app/physics_debug_node.h"
#include "engine/app/settings.h"
#include "engine/assets/asset_db.h"
#include "engine/core/layers.h"
#include "engine/input/input_system.h"
#include "engine/physics2d/components/physics_system_2d.h"
#include "engine/physics2d/components/rigid_body_2d.h"
#include "engine/ui/view.h"
#include "log_capture.h"
#include "terrain/register_terrain.h"
#include "tests/support/main_bundle.h"

namespace vl::testing {

class DemoScene : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  void SetUp() override {
    Layers::resetToBuiltins();
    Layers::addLayer("OBJECTS", 14);
    registerEngineComponents();
    registerTerrainComponents();
    registerDemoComponents();
    Director::instance().reset();
    InputSystem::instance().reset();
    PhysicsSystem2D::instance().reset();
    const auto settingsText = readBytes("webapp/src/settings.json");
    auto parsed = parseSettings(std::string(settingsText.begin(), settingsText.end()));
    ASSERT_TRUE(parsed.documentOk && parsed.problems.empty());
    wireFrameSystems(Game::instance(), Director::instance());
    Director::instance().systems().render = nullptr;
    PhysicsSystem2D::instance().configure(parsed.settings.physics);
    View::instance().setCanvasSize(1280, 720);
    ASSERT_TRUE(loadMainBundle(".", VORLANE_SCENE_DIR));
  }
  void TearDown() override {
    Game::instance().reset();
    PhysicsSystem2D::instance().reset();
    InputSystem::instance().reset();
    AssetDatabase::instance().clear();
    Layers::resetToBuiltins();
  }

  void load(const char* scene) {
    ASSERT_TRUE(Director::instance().loadScene(scene));
    ASSERT_EQ(Director::instance().getScene()->name(), scene);
  }
  static void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) Director::instance().tick(kFrame);
  }
  /// Node by names from a root of the running scene: at({"Canvas", "area1", "vl3"}).
  static Node* at(std::initializer_list<const char*> path) {
    auto it = path.begin();
    Node* n = nullptr;
    for (auto& r : Director::instance().getScene()->children())
      if (r->name() == *it) n = r.get();
    for (++it; n && it != path.end(); ++it) n = n->getChildByName(*it);
    return n;
  }
  static Vec2 world2(const Node* n) {
    const Vec3 w = n->worldPosition();
    return {w.x, w.y};
  }
  static Vec2 velocity(Node* n) {
    return PhysicsSystem2D::instance().world().linearVelocity(n->getComponent<RigidBody2D>()->bodyId());
  }

  LogCapture log;
};

}  // namespace vl::testing
