// The engine as the demo runs it, made once per fuzzing process: every component class of the
// product registered and the page's frame wiring (engine/app/engine.h), the main bundle loaded
// (frames, effect, scenes), the physics configured from the page's settings, drawing into a
// recording device. The console is silent unless VORLANE_FUZZ_LOG is set (when reproducing a
// crash), so that fuzzing is not slowed by printing.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/app/engine.h"
#include "engine/app/settings.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/render/recording_backend.h"
#include "engine/render/render_device.h"
#include "tests/support/main_bundle.h"
#include "tests/support/product_components.h"

namespace vl::fuzz {

inline constexpr float kFrame = 1.0f / 60;

/// The fuzzing process's engine, with the device it draws on and the page's physics settings
/// (read once; PhysicsSystem2D::reset() forgets them).
struct World {
  std::unique_ptr<gfx::RenderDevice> device = gfx::createRecordingDevice();
  Engine engine{testing::productComponents()};
  PhysicsSettings physics;
};

inline World& world() {
  static World w;
  return w;
}
inline Engine& engine() { return world().engine; }

inline void setUpEngine() {
  if (!std::getenv("VORLANE_FUZZ_LOG")) setLogSink([](LogLevel, std::string_view) {});
  World& w = world();
  w.engine.layers().addLayer("OBJECTS", 14);
  if (!testing::loadMainBundle(w.engine.assets(), VORLANE_ROOT, VORLANE_SCENE_DIR)) {
    std::fprintf(stderr, "fuzz: the main bundle did not load from %s\n", VORLANE_ROOT);
    std::abort();
  }
  const auto settingsBytes = testing::readBytes(std::string(VORLANE_ROOT) + "/webapp/src/settings.json");
  w.physics = parseSettings(std::string(settingsBytes.begin(), settingsBytes.end())).settings.physics;
  w.engine.physics().configure(w.physics);
  w.engine.renderer().setDevice(w.device.get());
}

/// Drops the running scene, its physics world, pending input and the layers a scene added,
/// keeping classes and assets.
inline void resetScene() {
  World& w = world();
  w.engine.director().reset();
  w.engine.layers().resetToBuiltins();
  w.engine.layers().addLayer("OBJECTS", 14);
  w.engine.physics().reset();
  w.engine.input().reset();
  w.engine.physics().configure(w.physics);
}

}  // namespace vl::fuzz
