// game.h — engine start-up and the browser's frame loop.
//
// Start-up, as the page drives it (cc.js):
//   1. initBase(options, platform)  reads the settings (with the start-up override merged in), sets
//                                   the engine logger's debug mode, registers the custom render
//                                   layers in the engine's table and creates the graphics device
//                                   on the canvas;
//   2. the page fetches every file the bundles list and hands them to the AssetDatabase;
//   3. initSubsystems()             loads the bundles "internal" and "main" and configures the 2D
//                                   physics world from the settings (the component classes were
//                                   registered and the frame systems wired when the engine was
//                                   made, engine.h);
//   4. run(now)                     shows the splash for its configured time; the first frame after
//                                   it loads the launch scene, and from then on every frame is a
//                                   director tick.
// The page shows the splash earlier, right after step 1 (showSplash(now)): its frames need only the
// settings and the device, so the first frame does not wait for the bundles; run then takes the
// splash as it is, and the launch scene comes once run has been called and the splash's time is up.
// Natively the same calls run headless (recording device, a test clock), so start-up is testable.
//
// Times are milliseconds of the platform's monotonic clock (performance.now() on the page).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/settings.h"
#include "engine/core/log.h"

namespace vl {

namespace gfx {
class RenderDevice;
}
class AssetDatabase;
class Director;
class PhysicsSystem2D;
class SceneRenderer;
class Texture2D;

struct GameOptions {
  std::string settingsJson;      // text of "/src/settings.json"
  std::string overrideSettings;  // JSON object deep-merged over it; "" for none
  DebugMode debugMode = DebugMode::ERROR;
  /// When set, the first splash frame is drawn on this colour and the settings are read after it
  /// (readSettings()), so that parsing them does not hold up the first frame; the page hands over
  /// the document's own splash background. Unset: initBase reads them at once.
  std::optional<Color> firstFrameBackground;
};

/// What the platform lends the game.
struct GamePlatform {
  /// Creates the graphics device on the page's canvas (once, in initBase). Null → recording device.
  std::function<std::unique_ptr<gfx::RenderDevice>()> createDevice;
  /// Monotonic clock in ms, for the frame statistics. Null → std::chrono::steady_clock.
  std::function<double()> nowMs;
};

enum class GamePhase { Created, BaseReady, Ready, Splash, Running };

class Game {
 public:
  /// Frames whose CPU time frameStats() keeps.
  static constexpr size_t kFrameStatsCapacity = 600;
  /// Longest frame step handed to the director, in seconds: a page coming back from a hidden tab
  /// must not fast-forward animations or the physics accumulator by minutes.
  static constexpr double kMaxFrameSeconds = 0.1;

  /// The game starts `director`'s frames, draws the splash through `renderer`, loads the bundles
  /// into `assets` and configures `physics` (the engine's own, engine.h).
  Game(Director& director, SceneRenderer& renderer, AssetDatabase& assets, PhysicsSystem2D& physics,
       LayerTable& layers, Logger& logger);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  /// Step 1. False (with an engine error) only when the game was already initialised.
  bool initBase(const GameOptions& options, GamePlatform platform = {});
  /// Reads the settings initBase was handed, unless they have been read: initBase does, unless
  /// its options name the first frame's background; then this call does, or at the latest
  /// initSubsystems. Before it, settings() are the defaults and the splash shows that background.
  void readSettings();
  bool settingsRead() const { return !unreadSettings_; }
  /// Step 3. False when a bundle could not be loaded (what loaded stays usable).
  bool initSubsystems();
  /// From step 1 on: the splash starts now, before the subsystems; frames draw it until run has
  /// been called and its time is up. False (with an engine error) before step 1 or once started.
  bool showSplash(double nowMs);
  /// Step 4: the splash starts now, unless showSplash started it.
  void run(double nowMs);
  /// One frame of the browser's loop at time `nowMs`.
  void frame(double nowMs);

  /// The canvas drawing buffer changed size (pixels).
  void resize(int widthPx, int heightPx);
  int viewWidth() const { return viewWidth_; }
  int viewHeight() const { return viewHeight_; }
  /// Called after every resize (widgets re-align, cameras re-fit).
  void onResize(std::function<void(int widthPx, int heightPx)> fn) { resizeListeners_.push_back(std::move(fn)); }

  GamePhase phase() const { return phase_; }
  const Settings& settings() const { return settings_; }
  gfx::RenderDevice* device() { return device_.get(); }

  /// CPU time of the last frames (update + physics + render submission), oldest first, in ms.
  std::vector<double> frameStats() const;
  /// Clock time of the first frame that ran the launch scene; < 0 before it.
  double firstSceneFrameMs() const { return firstSceneFrameMs_; }
  double splashStartMs() const { return splashStartMs_; }

 private:
  double clockMs() const;
  void enterLaunchScene();
  void renderSplashFrame(double nowMs);

  Director& director_;
  SceneRenderer& renderer_;
  AssetDatabase& assets_;
  PhysicsSystem2D& physics_;
  LayerTable& layers_;
  Logger& logger_;
  GamePhase phase_ = GamePhase::Created;
  Settings settings_;
  std::optional<GameOptions> unreadSettings_;  ///< what initBase was handed, until readSettings()
  GamePlatform platform_;
  std::unique_ptr<gfx::RenderDevice> device_;
  std::shared_ptr<Texture2D> logo_;
  int viewWidth_ = 1280, viewHeight_ = 720;
  std::vector<std::function<void(int, int)>> resizeListeners_;

  double lastFrameMs_ = -1;
  double splashStartMs_ = -1;
  int splashFramesDrawn_ = 0;
  double logoStartMs_ = -1;  ///< clock time of the first frame with the logo; < 0 before it
  double firstSceneFrameMs_ = -1;
  std::vector<double> stats_;
  size_t statsNext_ = 0;
};

}  // namespace vl
