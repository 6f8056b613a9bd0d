// The shipped scenes driven through the pointer: the start menu opens every demo scene, the
// persistent overlay sits on its own layer, survives every return to the menu exactly once, and
// its debug switch persists across scene changes.
#include <gtest/gtest.h>

#include <optional>

#include "demo/check_button.h"
#include "demo/demo_main.h"
#include "engine/app/engine.h"
#include "engine/core/layers.h"
#include "engine/physics2d/physics_types.h"
#include "engine/render/recording_backend.h"
#include "engine/render/render_device.h"
#include "engine/ui/camera.h"
#include "engine/ui/render_order.h"
#include "tests/support/log_capture.h"
#include "tests/support/main_bundle.h"
#include "tests/support/product_components.h"

using namespace vl;

namespace {

// Loads the main bundle, starts at the menu scene and plays a user by clicking nodes found by
// name. A click goes through the input system as a pointer press and release with a frame after
// each, and the tests then read the scene, the log, the layers or the physics flags. Nodes of an
// ordinary scene must be looked up again after a scene change, while the overlay's nodes persist
// and may be held across it.
class DemoFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.layers().addLayer("OBJECTS", 14);
    // A failed assertion in SetUp keeps the test body from running, so the tests can rely on a
    // loaded scene.
    ASSERT_TRUE(vl::testing::loadMainBundle(engine.assets(), ".", VORLANE_SCENE_DIR));
    ASSERT_TRUE(engine.director().loadScene("scene_START"));
  }

  // Looks only at the direct children of the scene and returns the first match, or null; a
  // duplicate root would go unnoticed here.
  Node* findRoot(const char* name) {
    for (auto& r : engine.director().getScene()->children())
      if (r->name() == name) return r.get();
    return nullptr;
  }
  // The first name is a root and each further one a child of the node before it. A missing step
  // ends the walk with null; the path must hold at least one name.
  Node* findPath(std::initializer_list<const char*> path) {
    auto it = path.begin();
    Node* n = findRoot(*it);
    for (++it; n && it != path.end(); ++it) n = n->getChildByName(*it);
    return n;
  }

  /// Clicks the centre of `node` on screen (1280 × 720 canvas, one unit per pixel).
  void click(Node* node) {
    // A failed assertion here only leaves click(), not the calling test, so callers check the
    // scene name afterwards.
    ASSERT_NE(node, nullptr);
    const Vec3 w = node->worldPosition();
    auto& input = engine.input();
    // Pointer y counts down from the top while world y counts up: a node at y = 500 is pressed at
    // 720 - 500 = 220.
    input.pointerDown(0, w.x, 720 - w.y);
    engine.director().tick(1 / 60.f);
    input.pointerUp(0, w.x, 720 - w.y);
    engine.director().tick(1 / 60.f);
  }
  std::string sceneName() { return engine.director().getScene()->name(); }

  Engine engine{vl::testing::productComponents()};
};

}  // namespace

TEST_F(DemoFlow, EachMenuButtonOpensItsSceneAndLogsTheNewState) {
  const std::pair<const char*, const char*> menu[] = {
      {"button1", "scene_BASE1"}, {"button2", "scene_BASE2"}, {"button3", "scene_HILLCLIMB"},
      {"button4", "scene_ROPE"},  {"button5", "scene_CLOSEDAREA"},
  };
  for (size_t i = 0; i < std::size(menu); ++i) {
    SCOPED_TRACE(menu[i].first);
    ASSERT_EQ(sceneName(), "scene_START");
    LogCapture log;
    click(findPath({"Canvas", menu[i].first}));
    EXPECT_EQ(sceneName(), menu[i].second);
    // The log numbers buttons from 1, so i = 0 expects "CheckButton1 toggled: true".
    const std::string line = "CheckButton" + std::to_string(i + 1) + " toggled: true";
    EXPECT_EQ(log.count(LogLevel::Log, line), 1u);
    EXPECT_EQ(log.count(LogLevel::Log, "CheckButton"), 1u);  // one callback per button
    // Goes back through the overlay's button, so the next round starts from the menu again.
    click(findPath({"persistCanvas", "backStart"}));
  }
}

TEST_F(DemoFlow, ReEnabledMenuBindsEachButtonOnce) {
  // This is the component's registered name, which differs in case from the scene's name.
  Component* menu = findRoot("Canvas")->getComponentByName("scene_Start");
  ASSERT_NE(menu, nullptr);
  // Enabling a second time gives the menu another chance to bind its buttons; a doubled binding
  // would log twice for one click.
  menu->setEnabled(false);
  menu->setEnabled(true);
  LogCapture log;
  click(findPath({"Canvas", "button2"}));
  EXPECT_EQ(log.count(LogLevel::Log, "CheckButton"), 1u);
  EXPECT_EQ(sceneName(), "scene_BASE2");
}

TEST_F(DemoFlow, OverlayLivesOnItsOwnLayerSeenOnlyByItsCamera) {
  EXPECT_EQ(engine.layers().layerToName(0), main::kPersistLayer);  // registered at index 0: mask 1
  const int overlayIndex = engine.layers().nameToLayer(main::kOverlayLayer);
  // Index 0 already belongs to the persist layer, so the overlay must sit on a higher one.
  ASSERT_GT(overlayIndex, 0);
  // Nodes and cameras hold layers as bit masks: index 3, for example, becomes 1 << 3 = 8.
  const uint32_t overlayMask = 1u << overlayIndex;

  Node* overlay = findRoot("persistCanvas");
  ASSERT_NE(overlay, nullptr);
  size_t visited = 0;
  // The walk includes the overlay root itself, and the count below keeps the layer check from
  // passing on too few nodes.
  overlay->walk([&](Node& n) {
    ++visited;
    EXPECT_EQ(n.layer(), overlayMask) << n.name();
  });
  EXPECT_EQ(visited, 6u);  // persistCanvas, its camera, two buttons and their labels
  auto* overlayCamera = overlay->getChildByName("Camera-001")->getComponent<Camera>();
  EXPECT_EQ(overlayCamera->visibility(), overlayMask);
  // No scene camera draws the overlay a second time.
  for (const char* scene : {"scene_START", "scene_BASE1", "scene_BASE2"}) {
    ASSERT_TRUE(engine.director().loadScene(scene));
    auto* sceneCamera = findPath({"Canvas", "Camera"})->getComponent<Camera>();
    // Only the overlay's bit is tested; which other layers a scene camera draws is left open.
    EXPECT_EQ(sceneCamera->visibility() & overlayMask, 0u) << scene;
  }
}

TEST_F(DemoFlow, ReturningToTheMenuKeepsExactlyOneOverlay) {
  // Comparing this pointer after each return shows that the same node survived, not that an equal
  // one was loaded in its place.
  Node* original = findRoot("persistCanvas");
  ASSERT_NE(original, nullptr);
  EXPECT_TRUE(engine.director().isPersistRootNode(original));
  for (int round = 0; round < 3; ++round) {
    click(findPath({"Canvas", "button1"}));
    ASSERT_EQ(sceneName(), "scene_BASE1");
    EXPECT_EQ(findRoot("persistCanvas"), original);
    click(findPath({"persistCanvas", "backStart"}));
    ASSERT_EQ(sceneName(), "scene_START");
  }
  size_t overlays = 0;
  // Each comparison adds 0 or 1. The count is needed because findRoot stops at the first match and
  // would hide a second overlay.
  for (auto& r : engine.director().getScene()->children()) overlays += r->name() == "persistCanvas";
  EXPECT_EQ(overlays, 1u);
  EXPECT_EQ(findRoot("persistCanvas"), original);
  // The scene's copy sits where the file puts it: after "Canvas".
  EXPECT_EQ(original->siblingIndex(), 1);
}

TEST_F(DemoFlow, DebugSwitchTogglesShapeDrawingAndSurvivesSceneChanges) {
  // Found once and used after two scene changes, which works because the overlay is persistent.
  Node* debugButton = findPath({"persistCanvas", "onoffDebug"});
  click(debugButton);
  EXPECT_EQ(engine.physics().debugDrawFlags(), uint32_t{kDebugDrawShapes});
  click(findPath({"Canvas", "button2"}));
  ASSERT_EQ(sceneName(), "scene_BASE2");
  click(findPath({"persistCanvas", "backStart"}));
  ASSERT_EQ(sceneName(), "scene_START");
  EXPECT_EQ(engine.physics().debugDrawFlags(), uint32_t{kDebugDrawShapes});
  EXPECT_TRUE(debugButton->getComponent<CheckButton>()->onoff());
  // Switching off after the round trip shows that the button still drives the flags and does not
  // just display a remembered state.
  click(debugButton);
  EXPECT_EQ(engine.physics().debugDrawFlags(), uint32_t{kDebugDrawNone});
}

TEST_F(DemoFlow, SceneCameraDrawsTheMenuAndTheOverlayCameraOnlyTheOverlayOnTop) {
  auto cameras = camerasByPriority(*engine.director().getScene());
  ASSERT_EQ(cameras.size(), 2u);
  EXPECT_EQ(cameras[0]->node()->name(), "Camera");
  EXPECT_EQ(cameras[1]->node()->name(), "Camera-001");  // drawn last, over the scene
  // Clearing colour here would wipe out the scene the first camera has just drawn.
  EXPECT_FALSE(cameras[1]->clearsColor());
  // Lists, in drawing order, the nodes with a sprite or a label that the camera's mask lets
  // through; plain container nodes are left out.
  auto drawn = [this](Camera* camera) {
    std::vector<std::string> names;
    forEachDrawnNode(*engine.director().getScene(), camera->visibility(), [&](Node& n, float) {
      if (n.getComponentByName("cc.Sprite") || n.getComponentByName("cc.Label")) names.push_back(n.name());
    });
    return names;
  };
  // Each button comes before its own caption, so captions land on top: five such pairs, then the
  // warning and its label.
  EXPECT_EQ(drawn(cameras[0]), (std::vector<std::string>{"button1", "基础组件", "button2", "基础组件", "button3", "基础组件",
                                                         "button4", "基础组件", "button5", "基础组件", "WARNING", "Label"}));
  EXPECT_EQ(drawn(cameras[1]), (std::vector<std::string>{"onoffDebug", "Label", "backStart", "Label"}));
}

// The launch path as the page runs it: the project settings, both bundle configs, splash, then
// the launch scene with its menu drawn, without a single error on the console.
TEST(DemoLaunch, SettingsBundlesAndSplashLeadIntoTheMenu) {
  Engine engine{vl::testing::productComponents()};
  ASSERT_TRUE(vl::testing::loadMainBundle(engine.assets(), ".", VORLANE_SCENE_DIR));
  auto& db = engine.assets();
  // The file is read from under webapp/ but registered without that prefix.
  db.addFile("assets/internal/config.json", vl::testing::readBytes("webapp/assets/internal/config.json"));
  const auto settingsBytes = vl::testing::readBytes("webapp/src/settings.json");

  std::vector<std::string> errors;
  // Collects errors from before initBase until the last frame, so a complaint at any stage of the
  // launch fails the test.
  std::optional<ScopedLogSink> logSink{std::in_place, [&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) errors.emplace_back(text);
  }};
  GamePlatform platform;
  // The recording device stands in for a real one and keeps the draws that are inspected at the
  // end.
  platform.createDevice = [] { return gfx::createRecordingDevice(); };
  GameOptions options{std::string(settingsBytes.begin(), settingsBytes.end()), "", DebugMode::ERROR, std::nullopt};
  Game& game = engine.game();
  ASSERT_TRUE(game.initBase(options, platform));
  EXPECT_TRUE(game.initSubsystems());
  game.run(0);
  // Steps the clock by 16 from 16 to 3984, which makes 249 frames for the splash to finish and the
  // menu to load and draw.
  for (double t = 16; t < 4000; t += 16) game.frame(t);
  logSink.reset();

  ASSERT_NE(engine.director().getScene(), nullptr);
  EXPECT_EQ(engine.director().getScene()->name(), "scene_START");
  EXPECT_EQ(engine.layers().layerToName(0), main::kPersistLayer);
  // The cast to a reference throws if the device has another backend, so no null check is needed.
  auto& rec = dynamic_cast<gfx::RecordingBackend&>(game.device()->backend());
  EXPECT_FALSE(rec.draws().empty());
  // The streamed message is evaluated only on failure, so front() is never called on an empty
  // list.
  EXPECT_TRUE(errors.empty()) << errors.front();
}
