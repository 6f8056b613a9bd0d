// The engine as the demo runs it, set up once per fuzzing process: every component class
// registered, the main bundle loaded (frames, effect, scenes), the physics configured from the
// page's settings, the frame loop wired as the page wires it (drawing into a recording device). The console is silent unless
// VORLANE_FUZZ_LOG is set (when reproducing a crash), so that fuzzing is not slowed by printing.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "demo/register_demo.h"
#include "engine/app/director.h"
#include "engine/app/engine_systems.h"
#include "engine/app/settings.h"
#include "engine/assets/asset_db.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/physics2d/components/physics_system_2d.h"
#include "engine/physics2d/physics_log.h"
#include "engine/render/recording_backend.h"
#include "engine/render/render_device.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/view.h"
#include "terrain/register_terrain.h"
#include "tests/support/main_bundle.h"

namespace vl::fuzz {

inline constexpr float kFrame = 1.0f / 60;

/// The page's physics section, read once; PhysicsSystem2D::reset() forgets it.
inline std::string& physicsSection() {
  static std::string section;
  return section;
}

inline void setUpEngine() {
  if (!std::getenv("VORLANE_FUZZ_LOG")) {
    setLogSink([](LogLevel, std::string_view) {});
    setPhysicsLogSink([](std::string_view) {});
  }
  Layers::resetToBuiltins();
  Layers::addLayer("OBJECTS", 14);
  registerEngineComponents();
  registerTerrainComponents();
  registerDemoComponents();
  if (!testing::loadMainBundle(VORLANE_ROOT, VORLANE_SCENE_DIR)) {
    std::fprintf(stderr, "fuzz: the main bundle did not load from %s\n", VORLANE_ROOT);
    std::abort();
  }
  const auto settingsBytes = testing::readBytes(std::string(VORLANE_ROOT) + "/webapp/src/settings.json");
  const auto parsed = parseSettings(std::string(settingsBytes.begin(), settingsBytes.end()));
  physicsSection() = parsed.settings.physicsSection;
  PhysicsSystem2D::instance().configureFromJson(physicsSection());
  View::instance().setCanvasSize(1280, 720);
  static const auto device = gfx::createRecordingDevice();
  SceneRenderer::instance().setDevice(device.get());
  FrameSystems& systems = Director::instance().systems();
  systems.dispatchInput = [] { InputSystem::instance().dispatchInput(); };
  systems.stepPhysics = [](float dt) { PhysicsSystem2D::instance().stepPhysics(dt); };
  systems.sceneLaunched = [](Node& scene) { PhysicsSystem2D::instance().sceneLaunched(scene); };
  systems.render = renderScene;
}

/// Drops the running scene, its physics world, pending input and the layers a scene added,
/// keeping classes and assets.
inline void resetScene() {
  Director::instance().reset();
  Layers::resetToBuiltins();
  Layers::addLayer("OBJECTS", 14);
  PhysicsSystem2D::instance().reset();
  InputSystem::instance().reset();
  PhysicsSystem2D::instance().configureFromJson(physicsSection());
}

}  // namespace vl::fuzz
