// Two engines in one process keep their own tables: a layer one registers is unknown to the
// other, and each logger filters by its own debug mode and writes to its own sink — for the
// engine's own systems and for the components in its running scene alike. A component outside
// any running scene writes to the process console.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/node.h"
#include "tests/support/log_capture.h"

using namespace vl;

namespace {

/// A component that says one line of each kind.
class Talker : public Component {
 public:
  void talk() const {
    log("component log");
    warn("component warn");
    engineLog("engine log");
    engineWarn("engine warn");
  }
};

struct RunningEngine {
  explicit RunningEngine(DebugMode mode) {
    engine.logger().setDebugMode(mode);
    engine.logger().setSink([this](LogLevel, std::string_view text) { lines.emplace_back(text); });
    auto scene = Node::create("scene");
    engine.director().runSceneImmediate(scene);
    auto node = Node::create("talker");
    scene->addChild(node);
    talker = node->addComponent<Talker>();
  }
  bool heard(std::string_view line) const {
    for (const std::string& l : lines)
      if (l.starts_with(line)) return true;
    return false;
  }

  Engine engine{ComponentTable{}};
  std::vector<std::string> lines;
  Talker* talker = nullptr;
};

}  // namespace

TEST(EngineIsolation, LayerTablesAreEachEnginesOwn) {
  Engine a{ComponentTable{}}, b{ComponentTable{}};
  a.layers().addLayer("ONLY_IN_A", 3);
  EXPECT_EQ(a.layers().nameToLayer("ONLY_IN_A"), 3);
  EXPECT_EQ(b.layers().nameToLayer("ONLY_IN_A"), 0);
  EXPECT_FALSE(b.layers().layerToName(3));
  b.layers().resetToBuiltins();
  EXPECT_EQ(a.layers().layerToName(3), "ONLY_IN_A");
  EXPECT_EQ(b.layers().nameToLayer("DEFAULT"), 30) << "every table starts with the built-ins";
}

TEST(EngineIsolation, EachLoggerFiltersByItsOwnModeIntoItsOwnSink) {
  LogCapture console;
  std::vector<std::string> physicsConsole;
  const PhysicsLogSink previousPhysics =
      setPhysicsLogSink([&](std::string_view m) { physicsConsole.emplace_back(m); });
  RunningEngine quiet(DebugMode::ERROR), chatty(DebugMode::INFO);
  ASSERT_NE(quiet.talker, nullptr);
  quiet.talker->talk();
  chatty.talker->talk();
  quiet.engine.view().setCanvasSize(0, 0);  // an engine system's own warning
  chatty.engine.view().setCanvasSize(0, 0);
  quiet.engine.physics().world().step(std::nan(""));  // and its physics world's
  chatty.engine.physics().world().step(std::nan(""));
  setPhysicsLogSink(previousPhysics);

  EXPECT_EQ(quiet.lines, (std::vector<std::string>{"component warn"}));
  EXPECT_TRUE(chatty.heard("component log"));
  EXPECT_TRUE(chatty.heard("component warn"));
  EXPECT_TRUE(chatty.heard("engine log"));
  EXPECT_TRUE(chatty.heard("engine warn"));
  EXPECT_TRUE(chatty.heard("view: canvas size 0 x 0"));
  EXPECT_TRUE(chatty.heard("physics: step: frame time must be finite"));
  EXPECT_EQ(chatty.lines.size(), 6u);
  EXPECT_TRUE(console.lines.empty()) << "both engines have sinks of their own";
  EXPECT_TRUE(physicsConsole.empty()) << "each engine's world reports into its engine's logger";
}

TEST(EngineIsolation, ALoggerWithoutASinkAndAComponentOutsideAnySceneWriteToTheConsole) {
  LogCapture console;
  Engine engine{ComponentTable{}};
  engine.logger().setDebugMode(DebugMode::WARN);
  engine.view().setCanvasSize(-1, 10);
  EXPECT_EQ(console.count(LogLevel::Warn, "view: canvas size -1 x 10"), 1u);

  auto loose = Node::create("loose");
  loose->addComponent<Talker>()->talk();
  EXPECT_EQ(console.count(LogLevel::Log, "component log"), 1u) << "the console shows information";
  EXPECT_EQ(console.count(LogLevel::Warn, "engine warn"), 1u);
}
