// A shipped demo scene loaded from the main bundle and stepped headless by an engine made as the
// page makes it: every component class of the product, the page's frame wiring (input, updates,
// late updates, the 2D physics step, drawing without a device), the physics world of the page's
// settings; the console captured.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/app/engine.h"
#include "engine/app/physics_debug_node.h"
#include "engine/app/settings.h"
#include "engine/core/layers.h"
#include "engine/physics2d/components/rigid_body_2d.h"
#include "tests/support/log_capture.h"
#include "tests/support/main_bundle.h"
#include "tests/support/product_components.h"

namespace vl::testing {

class DemoScene : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  void SetUp() override {
    // The page's debug mode: the engine's own remarks (slivers dropped while splitting a collider
    // outline, …) and components' information lines stay off the console; components' warnings
    // and errors always reach it.
    engine.logger().setDebugMode(DebugMode::ERROR);
    engine.layers().addLayer("OBJECTS", 14);
    const auto settingsText = readBytes("webapp/src/settings.json");
    auto parsed = parseSettings(std::string(settingsText.begin(), settingsText.end()));
    ASSERT_TRUE(parsed.documentOk && parsed.problems.empty());
    engine.physics().configure(parsed.settings.physics);
    ASSERT_TRUE(loadMainBundle(engine.assets(), ".", VORLANE_SCENE_DIR));
  }
  void load(const char* scene) {
    ASSERT_TRUE(engine.director().loadScene(scene));
    ASSERT_EQ(engine.director().getScene()->name(), scene);
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.director().tick(kFrame);
  }
  /// Node by names from a root of the running scene: at({"Canvas", "area1", "vl3"}).
  Node* at(std::initializer_list<const char*> path) {
    auto it = path.begin();
    Node* n = nullptr;
    for (auto& r : engine.director().getScene()->children())
      if (r->name() == *it) n = r.get();
    for (++it; n && it != path.end(); ++it) n = n->getChildByName(*it);
    return n;
  }
  static Vec2 world2(const Node* n) {
    const Vec3 w = n->worldPosition();
    return {w.x, w.y};
  }
  Vec2 velocity(Node* n) {
    return engine.physics().world().linearVelocity(n->getComponent<RigidBody2D>()->bodyId());
  }

  LogCapture log;
  Engine engine{productComponents()};

 private:
};

}  // namespace vl::testing
