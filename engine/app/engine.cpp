#include "engine/app/engine.h"

#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"

namespace vl {

Engine::Engine(const ComponentTable& programComponents) {
  // What the running scene's nodes may ask for by type (EngineContext::find).
  context_.lend(assets_);
  context_.lend(view_);
  context_.lend(cameras_);
  context_.lend(input_);
  context_.lend(renderer_);
  context_.lend(renderer_.labelRasterizer());
  context_.lend(physics_);
  context_.lend(director_);
  context_.lend(game_);
  context_.lend(edits_);

  // The physics world's messages are the engine's (a value it cannot use, slivers dropped while
  // splitting an outline, a shape Box2D would refuse): they obey this engine's debug mode.
  // Broken outlines themselves are reported by the component that made them.
  physics_.setLogSink([this](std::string_view message) { context_.logger().engineWarn("physics: ", message); });

  // The component classes are defined at the registry's first use (a scene, the inspector), not
  // before the first frame.
  classes_.defineOnFirstUse(registerUiComponents);
  classes_.defineOnFirstUse(registerPhysicsComponents);
  classes_.defineOnFirstUse(registerAnimationComponents);
  for (auto registerPart : programComponents) classes_.defineOnFirstUse(registerPart);
  registerAnimationClipLoader(assets_);

  wireFrameSystems();
}

Engine::~Engine() {
  director_.reset();  // the running scene ends: its components leave the physics world
  renderer_.releaseResources();
  renderer_.setDevice(nullptr);  // before the game drops its device
}

void Engine::wireFrameSystems() {
  // The renderer and the input read the canvas size from the view; it follows every resize.
  view_.setCanvasSize(game_.viewWidth(), game_.viewHeight());
  game_.onResize([this](int w, int h) { view_.setCanvasSize(w, h); });

  FrameSystems& systems = director_.systems();
  systems.dispatchInput = [this] { input_.dispatchInput(director_.getScene()); };
  // The 2D physics world (configured from the settings by Game::initSubsystems); its debug
  // shapes are shown in the scene after every step.
  physics_.onDebugDrawFlagsChanged(
      [this](uint32_t flags) { physicsDebugNode_.flagsChanged(flags, director_.getScene()); });
  systems.stepPhysics = [this](float dt) {
    physics_.stepPhysics(dt);
    physicsDebugNode_.draw(physics_, director_.getScene());
  };
  systems.sceneLaunched = [this](Node& scene) {
    physics_.sceneLaunched();
    physicsDebugNode_.sceneLaunched(physics_.debugDrawFlags(), scene);
  };
  systems.render = [this](Node& scene) { renderer_.renderScene(scene); };
}

}  // namespace vl
