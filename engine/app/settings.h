// settings.h — the project settings document ("/src/settings.json") as the engine reads it.
//
// The page fetches the document and hands its text over; parseSettings() turns it into plain
// values, applyEngineSettings() makes the parts that configure an engine's tables take effect
// (its render layers). Nothing here throws: a broken document, a missing section or a value of the wrong type
// is reported in `problems` and the default stays, so the engine can still start.
//
// Defaults are the engine's own (splash 3000 ms at display ratio 0.4 on black, fixed height
// 1280 × 720, …); the project's document overrides them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/physics2d/physics_settings.h"

namespace vl {

/// The engine's resolution policies, numbered as the settings store them.
enum class ResolutionPolicy { ExactFit = 0, NoBorder = 1, ShowAll = 2, FixedHeight = 3, FixedWidth = 4 };

struct ScreenSettings {
  float designWidth = 1280;   // design units
  float designHeight = 720;
  ResolutionPolicy policy = ResolutionPolicy::FixedHeight;
  bool exactFitScreen = false;  // the canvas follows the window's size
  std::string orientation = "landscape";
};

struct SplashSettings {
  float totalTimeMs = 3000;
  float displayRatio = 0.4f;         // logo size relative to its natural size at 720 design height
  Color background{0, 0, 0, 255};   // stored as 0..1 floats x, y, z, w
  std::string logoType = "default";
  std::vector<uint8_t> logoImage;    // encoded image bytes (the data URL's payload), may be empty
};

struct NamedLayer {
  std::string name;
  int bit = 0;
};

struct SortingLayer {
  int id = 0;
  std::string name;
  int value = 0;
};

struct Settings {
  std::string engineVersion;
  bool debug = false;
  std::string platform;
  std::vector<NamedLayer> customLayers;
  std::vector<SortingLayer> sortingLayers;
  int batcher2dMemIncrementKiB = 144;

  std::string launchScene;  // scene URL or name
  ScreenSettings screen;
  SplashSettings splash;
  /// The "physics" section as the 2D physics layer reads it (parsePhysicsSettings); the engine's
  /// default world when the document has none.
  PhysicsSettings physics;

  std::vector<std::string> projectBundles;
  std::vector<std::string> preloadBundles;
  int downloadMaxConcurrency = 15;
  std::string effectSettingsPath;
  std::vector<std::string> scriptPackages;

  bool showFPS = false;  // "profiling" section (set by the start-up override)
};

struct SettingsResult {
  Settings settings;
  /// One line per value that could not be used (the default was kept). Empty for a clean document.
  std::vector<std::string> problems;
  /// False when the document as a whole is unusable (not JSON, not an object); defaults throughout.
  bool documentOk = true;
};

/// Parses a settings document, with `overrideJson` (an object, or empty) deep-merged over it
/// first: objects merge key by key, any other value replaces.
SettingsResult parseSettings(std::string_view documentJson, std::string_view overrideJson = {});

/// Deep merge of two JSON texts, returned as text (what parseSettings applies). A broken patch
/// leaves the base unchanged; a broken base gives "".
std::string mergeSettingsJson(std::string_view baseJson, std::string_view patchJson);

/// A colour channel as the settings store it (0..1, clamped) in 0..255.
uint8_t colorChannel(float unit);

/// Makes the settings that configure an engine's tables take effect: registers the custom render
/// layers in `layers`.
void applyEngineSettings(const Settings& settings, LayerTable& layers);

}  // namespace vl
