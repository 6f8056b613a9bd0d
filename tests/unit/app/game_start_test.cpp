// Engine start, headless: settings in, splash for its configured time, then the launch scene;
// frame steps from the page clock, clamped after long gaps.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "engine/app/engine.h"
#include "engine/core/layers.h"
#include "engine/render/recording_backend.h"
#include "engine/render/render_device.h"
#include "settings_fixture.h"
#include "tests/support/log_capture.h"

using namespace vl;

namespace {

class GameStart : public ::testing::Test {
 protected:
  void SetUp() override {
    addText("assets/internal/config.json", R"({"name":"internal"})");
    addText("assets/main/config.json",
            R"({"name":"main","scenes":{"db://assets/vorlane-sample/scene_START.scene":1},
                "files":[{"uuid":"scene_START","kind":"scene","path":"scenes/scene_START.json"}]})");
    addText("assets/main/scenes/scene_START.json", R"({"name":"scene_START","nodes":[{"name":"Canvas","children":[
              {"name":"Camera","components":[{"type":"cc.Camera","props":{"_color":[48,48,48,255]}}]}]}]})");
    logSink_.emplace([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) errors_.emplace_back(text);
    });
  }
  void TearDown() override {
    logSink_.reset();
  }

  void addText(const std::string& path, const std::string& text) {
    engine.assets().addFile(path, std::vector<uint8_t>(text.begin(), text.end()));
  }

  /// Starts the game with a recording device and returns that device's back end.
  gfx::RecordingBackend& start(const char* settings) {
    GamePlatform platform;
    platform.createDevice = [] { return gfx::createRecordingDevice(); };
    GameOptions options{settings, R"({"profiling":{"showFPS":false}})", DebugMode::ERROR, std::nullopt};
    EXPECT_TRUE(engine.game().initBase(options, platform));
    return dynamic_cast<gfx::RecordingBackend&>(engine.game().device()->backend());
  }

  Engine engine{ComponentTable{}};
  std::vector<std::string> errors_;
  std::optional<ScopedLogSink> logSink_;
};

}  // namespace

TEST_F(GameStart, SplashShowsForItsTimeThenTheLaunchSceneRuns) {
  Game& game = engine.game();
  gfx::RecordingBackend& rec = start(kProjectSettings);
  EXPECT_EQ(engine.logger().debugMode(), DebugMode::ERROR);
  EXPECT_EQ(engine.layers().nameToLayer("OBJECTS"), 14);
  ASSERT_TRUE(game.initSubsystems());
  game.run(1000);

  game.frame(1016);
  ASSERT_EQ(game.phase(), GamePhase::Splash);
  EXPECT_EQ(engine.director().getScene(), nullptr);
  const auto& commands = rec.commands();
  ASSERT_GE(commands.size(), 3u);
  EXPECT_EQ(commands[0].frameWidth, 1280);
  EXPECT_EQ(commands[0].frameHeight, 720);
  EXPECT_EQ(commands[1].clearColor, (Color{4, 9, 10, 255}));
  EXPECT_TRUE(rec.draws().empty());  // the first frame is the background alone

  game.frame(1032);
  ASSERT_GE(rec.commands().size(), 3u);
  EXPECT_EQ(rec.commands()[1].clearColor, (Color{4, 9, 10, 255}));
  auto draws = rec.draws();
  ASSERT_EQ(draws.size(), 1u);  // then the logo, centred, at its natural size (display ratio 1)
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (auto p : draws[0]->worldPositions) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  EXPECT_FLOAT_EQ(minX, 638);
  EXPECT_FLOAT_EQ(maxX, 642);
  EXPECT_FLOAT_EQ(minY, 359);
  EXPECT_FLOAT_EQ(maxY, 361);
  for (const Color& c : draws[0]->colors) EXPECT_EQ(c.a, 0);  // it fades in from fully transparent
  game.frame(1182);
  ASSERT_EQ(rec.draws().size(), 1u);
  EXPECT_EQ(rec.draws()[0]->colors[0].a, 128);  // half way through the 0.3 s fade

  game.frame(2999);
  EXPECT_EQ(game.phase(), GamePhase::Splash);
  game.frame(3000);
  EXPECT_EQ(game.phase(), GamePhase::Running);
  ASSERT_NE(engine.director().getScene(), nullptr);
  EXPECT_EQ(engine.director().getScene()->name(), "scene_START");
  EXPECT_EQ(game.firstSceneFrameMs(), 3000);
  ASSERT_GE(rec.commands().size(), 2u);
  EXPECT_EQ(rec.commands()[1].camera, "Camera");
  EXPECT_EQ(rec.commands()[1].clearColor, (Color{48, 48, 48, 255}));
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// The page shows the splash before the bundles load: its frames draw from showSplash on, the
// launch scene waits both for run and for the splash's time, counted from showSplash.
TEST_F(GameStart, ASplashShownBeforeTheSubsystemsLaunchesOnlyOnceRunAndItsTimeAreThere) {
  Game& game = engine.game();
  gfx::RecordingBackend& rec = start(kProjectSettings);
  ASSERT_TRUE(game.showSplash(1000));
  game.frame(1016);
  ASSERT_GE(rec.commands().size(), 2u);
  EXPECT_EQ(rec.commands()[1].clearColor, (Color{4, 9, 10, 255}));  // the first frame, before the bundles
  ASSERT_TRUE(game.initSubsystems());
  game.frame(3500);  // the splash's time is up, but run has not been called
  EXPECT_EQ(engine.director().getScene(), nullptr);
  EXPECT_EQ(rec.commands()[1].clearColor, (Color{4, 9, 10, 255}));
  game.run(3600);
  game.frame(3616);
  EXPECT_EQ(game.phase(), GamePhase::Running);
  ASSERT_NE(engine.director().getScene(), nullptr);
  EXPECT_EQ(game.firstSceneFrameMs(), 3616);
  EXPECT_EQ(game.splashStartMs(), 1000);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// The page hands over the splash's background and has the settings read after the first frame:
// until then the frames are that background alone and nothing of the settings has taken effect;
// the subsystems read them if the page has not.
TEST_F(GameStart, SettingsReadAfterTheFirstFrameDrawItOnTheBackgroundHandedOver) {
  for (const bool readByPage : {true, false}) {
    SCOPED_TRACE(readByPage ? "read by the page" : "read by initSubsystems");
    Engine fresh{ComponentTable{}};
    for (const char* path : {"assets/internal/config.json", "assets/main/config.json", "assets/main/scenes/scene_START.json"})
      fresh.assets().addFile(path, *engine.assets().file(path));
    Game& game = fresh.game();
    GamePlatform platform;
    platform.createDevice = [] { return gfx::createRecordingDevice(); };
    GameOptions options{kProjectSettings, "", DebugMode::ERROR, Color{1, 2, 3, 255}};
    ASSERT_TRUE(game.initBase(options, platform));
    auto& rec = dynamic_cast<gfx::RecordingBackend&>(game.device()->backend());
    EXPECT_FALSE(game.settingsRead());
    EXPECT_EQ(fresh.layers().nameToLayer("OBJECTS"), 0);  // unknown: layer 0
    ASSERT_TRUE(game.showSplash(1000));
    for (double now : {1016.0, 1032.0}) {  // the logo waits for the settings that name it
      game.frame(now);
      ASSERT_GE(rec.commands().size(), 2u);
      EXPECT_EQ(rec.commands()[1].clearColor, (Color{1, 2, 3, 255}));
      EXPECT_TRUE(rec.draws().empty());
    }
    if (readByPage) game.readSettings();
    ASSERT_TRUE(game.initSubsystems());
    EXPECT_TRUE(game.settingsRead());
    EXPECT_EQ(fresh.layers().nameToLayer("OBJECTS"), 14);
    game.frame(1048);
    EXPECT_EQ(rec.commands()[1].clearColor, (Color{4, 9, 10, 255}));
    EXPECT_EQ(rec.draws().size(), 1u);
    game.run(1050);
    game.frame(3100);
    ASSERT_NE(fresh.director().getScene(), nullptr);  // the settings' launch scene and splash time
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(GameStart, RunDuringAShownSplashKeepsItsStart) {
  Game& game = engine.game();
  start(kProjectSettings);
  ASSERT_TRUE(game.showSplash(1000));
  ASSERT_TRUE(game.initSubsystems());
  game.run(1500);
  game.frame(2999);
  EXPECT_EQ(game.phase(), GamePhase::Splash);
  game.frame(3000);  // the 2 s splash counted from showSplash, not from run
  EXPECT_EQ(game.phase(), GamePhase::Running);
  EXPECT_EQ(game.firstSceneFrameMs(), 3000);
}

TEST_F(GameStart, TheSplashIsShownOnceAndOnlyAfterTheBaseStart) {
  Game& game = engine.game();
  EXPECT_FALSE(game.showSplash(0));  // no settings and no device yet
  game.frame(16);
  EXPECT_EQ(game.frameStats().size(), 0u);  // and so no frame
  start(kProjectSettings);
  EXPECT_TRUE(game.showSplash(100));
  EXPECT_FALSE(game.showSplash(200));
  EXPECT_EQ(game.splashStartMs(), 100);
  EXPECT_EQ(errors_.size(), 2u);
}

TEST_F(GameStart, FrameStepsFollowTheClockAndLongGapsAreClamped) {
  Game& game = engine.game();
  start(kProjectSettings);
  game.initSubsystems();
  game.run(0);
  game.frame(2000);  // enters the scene
  const float t0 = engine.director().totalTime();
  game.frame(2016);
  EXPECT_NEAR(engine.director().totalTime() - t0, 0.016f, 1e-5f);
  game.frame(62016);  // a minute in a background tab
  EXPECT_NEAR(engine.director().totalTime() - t0, 0.016f + Game::kMaxFrameSeconds, 1e-5f);
  game.frame(62000);  // a clock that runs backwards gives a zero step
  EXPECT_NEAR(engine.director().totalTime() - t0, 0.016f + Game::kMaxFrameSeconds, 1e-5f);
  EXPECT_EQ(game.frameStats().size(), 4u);
}

TEST_F(GameStart, BrokenSettingsStillStartAndSayWhy) {
  Game& game = engine.game();
  start("{ this is not json");
  EXPECT_FALSE(errors_.empty());
  EXPECT_EQ(game.settings().splash.totalTimeMs, 3000);  // the engine's default
  game.initSubsystems();  // no bundles listed: nothing to load
  game.run(0);
  game.frame(3000);
  EXPECT_EQ(game.phase(), GamePhase::Running);
  EXPECT_EQ(engine.director().getScene(), nullptr);  // no launch scene named
  EXPECT_FALSE(game.initBase({}, {}));  // a second init is refused
}

TEST_F(GameStart, ResizeReachesListenersAndCollapsedCanvasesAreIgnored) {
  Game& game = engine.game();
  start(kProjectSettings);
  int w = 0, h = 0;
  game.onResize([&](int width, int height) { w = width, h = height; });
  game.resize(1440, 720);
  EXPECT_EQ(w, 1440);
  game.resize(0, 0);  // a collapsed canvas keeps the last size
  EXPECT_EQ(game.viewWidth(), 1440);
  EXPECT_EQ(h, 720);
}
