// page_start.h — an engine started natively the way the page starts it: the page's settings, the
// main bundle, the internal bundle's config, a recording device, the splash run through until the
// launch scene runs. Shared by the benchmarks that time what the page's frames do.
#pragma once

#include <filesystem>
#include <string>

#include "engine/app/engine.h"
#include "engine/render/render_device.h"
#include "tests/support/main_bundle.h"

namespace vl::testing {

inline constexpr double kPageFrameMs = 1000.0 / 60;

/// Starts `engine` like the page from the repository `root` and the build's `sceneDir`, advancing
/// `clockMs` one page frame at a time; false when a step fails.
inline bool startLikeThePage(Engine& engine, const std::filesystem::path& root, const std::filesystem::path& sceneDir,
                             double& clockMs) {
  const auto settings = readBytes(root / "webapp/src/settings.json");
  GamePlatform platform;
  platform.createDevice = [] { return gfx::createRecordingDevice(); };
  Game& game = engine.game();
  if (!game.initBase({std::string(settings.begin(), settings.end()), "", DebugMode::ERROR, std::nullopt}, platform)) return false;
  if (!loadMainBundle(engine.assets(), root, sceneDir)) return false;
  engine.assets().addFile("assets/internal/config.json", readBytes(root / "webapp/assets/internal/config.json"));
  if (!game.initSubsystems()) return false;
  game.run(clockMs);
  while (game.phase() != GamePhase::Running) game.frame(clockMs += kPageFrameMs);
  return true;
}

}  // namespace vl::testing
