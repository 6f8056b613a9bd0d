#include "engine/app/game.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "engine/app/director.h"
#include "engine/app/splash_logo.h"
#include "engine/assets/asset_db.h"
#include "engine/physics2d/components/physics_system_2d.h"
#include "engine/render/render_device.h"
#include "engine/scene_render/scene_renderer.h"

namespace vl {

Game::Game(Director& director, SceneRenderer& renderer, AssetDatabase& assets, PhysicsSystem2D& physics,
           LayerTable& layers, Logger& logger)
    : director_(director), renderer_(renderer), assets_(assets), physics_(physics), layers_(layers), logger_(logger) {}

Game::~Game() = default;

double Game::clockMs() const {
  if (platform_.nowMs) return platform_.nowMs();
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool Game::initBase(const GameOptions& options, GamePlatform platform) {
  if (phase_ != GamePhase::Created) {
    logger_.engineError("game.init: the game is already initialised");
    return false;
  }
  platform_ = std::move(platform);
  logger_.setDebugMode(options.debugMode);

  unreadSettings_ = options;
  if (!options.firstFrameBackground) readSettings();

  device_ = platform_.createDevice ? platform_.createDevice() : nullptr;
  if (!device_) device_ = gfx::createRecordingDevice();
  device_->setLogger(logger_);
  renderer_.setDevice(device_.get());
  phase_ = GamePhase::BaseReady;
  return true;
}

void Game::readSettings() {
  if (!unreadSettings_) return;
  const GameOptions options = *std::exchange(unreadSettings_, std::nullopt);
  SettingsResult parsed = parseSettings(options.settingsJson, options.overrideSettings);
  // A settings problem is the project's data, not a passing engine remark: always shown.
  for (const auto& p : parsed.problems) logger_.error(p);
  settings_ = std::move(parsed.settings);
  applyEngineSettings(settings_, layers_);
}

bool Game::initSubsystems() {
  if (phase_ != GamePhase::BaseReady) {
    logger_.engineError("game.init: subsystems need the base start-up first");
    return false;
  }
  readSettings();
  // Built-in resources first ("internal"), then the project bundles the settings list.
  std::vector<std::string> bundles = settings_.projectBundles;
  for (const auto& b : settings_.preloadBundles)
    if (std::find(bundles.begin(), bundles.end(), b) == bundles.end()) bundles.push_back(b);
  bool ok = true;
  for (const auto& b : bundles) {
    ok = assets_.loadBundle(b) && ok;
  }

  physics_.configure(settings_.physics);
  phase_ = GamePhase::Ready;
  return ok;
}

bool Game::showSplash(double nowMs) {
  if (phase_ == GamePhase::Created || splashStartMs_ >= 0 || phase_ == GamePhase::Running) {
    logger_.engineError("game: the splash is shown once, after the base start-up");
    return false;
  }
  splashStartMs_ = nowMs;
  lastFrameMs_ = nowMs;
  return true;
}

void Game::run(double nowMs) {
  if (phase_ != GamePhase::Ready) {
    logger_.engineError("game.run: the game is not initialised");
    return;
  }
  phase_ = GamePhase::Splash;
  if (splashStartMs_ < 0) showSplash(nowMs);
}

void Game::enterLaunchScene() {
  logo_.reset();  // the renderer releases its copy with the asset
  phase_ = GamePhase::Running;
  if (settings_.launchScene.empty()) {
    logger_.error("game: the settings name no launch scene");
    return;
  }
  director_.loadScene(settings_.launchScene);
}

// The first splash frame is the background alone: it is the frame the window waits for, and so it
// needs neither the logo's decode and upload nor the first draw with a shader program (which a
// software GL driver compiles at that draw). The logo is decoded on the second frame and fades in
// from there, from fully transparent as before.
void Game::renderSplashFrame(double nowMs) {
  if (logoStartMs_ < 0) {
    // Until the settings are read (they name the logo), the first frame's background again.
    if (splashFramesDrawn_++ == 0 || unreadSettings_) {
      const Color background = unreadSettings_ ? *unreadSettings_->firstFrameBackground : settings_.splash.background;
      renderer_.renderSplash(background, nullptr, 0, settings_.splash.displayRatio);
      return;
    }
    logoStartMs_ = nowMs;
    if (!settings_.splash.logoImage.empty()) {
      std::string why;
      logo_ = decodeSplashLogo(settings_.splash.logoImage, why);
      if (!logo_) logger_.error("splash: the logo image does not decode (", why, "); showing the background only");
    }
  }
  const Color background = settings_.splash.background;
  const float ratio = settings_.splash.displayRatio;
  renderer_.renderSplash(background, logo_, static_cast<float>((nowMs - logoStartMs_) / 1000.0), ratio);
}

void Game::frame(double nowMs) {
  // Splash frames from showSplash on, whatever the phase; scenes once running.
  if (phase_ != GamePhase::Running && splashStartMs_ < 0) return;
  double dt = lastFrameMs_ < 0 ? 0 : (nowMs - lastFrameMs_) / 1000.0;
  if (!(dt >= 0)) dt = 0;  // NaN, or a clock that went back (std::clamp would pass NaN through)
  dt = std::min(dt, kMaxFrameSeconds);
  lastFrameMs_ = nowMs;

  const double cpuStart = clockMs();
  if (phase_ != GamePhase::Running) {
    // The launch scene waits for run (the subsystems are up then) as well as for the splash's time.
    if (phase_ != GamePhase::Splash || nowMs - splashStartMs_ < settings_.splash.totalTimeMs) {
      renderSplashFrame(nowMs);
    } else {
      enterLaunchScene();
      firstSceneFrameMs_ = nowMs;
    }
  }
  if (phase_ == GamePhase::Running) director_.tick(static_cast<float>(dt));

  const double cpu = clockMs() - cpuStart;
  if (stats_.size() < kFrameStatsCapacity) {
    stats_.push_back(cpu);
  } else {
    stats_[statsNext_] = cpu;
    statsNext_ = (statsNext_ + 1) % kFrameStatsCapacity;
  }
}

std::vector<double> Game::frameStats() const {
  std::vector<double> out(stats_.begin() + static_cast<std::ptrdiff_t>(statsNext_), stats_.end());
  out.insert(out.end(), stats_.begin(), stats_.begin() + static_cast<std::ptrdiff_t>(statsNext_));
  return out;
}

void Game::resize(int widthPx, int heightPx) {
  if (widthPx <= 0 || heightPx <= 0) return;  // a hidden or collapsed canvas keeps the last size
  if (widthPx == viewWidth_ && heightPx == viewHeight_) return;
  viewWidth_ = widthPx;
  viewHeight_ = heightPx;
  for (auto& fn : resizeListeners_) fn(widthPx, heightPx);
}

}  // namespace vl
