#include "engine/app/engine_systems.h"

#include "engine/anim/animation.h"
#include "engine/app/director.h"
#include "engine/app/game.h"
#include "engine/app/physics_debug_node.h"
#include "engine/input/input_system.h"
#include "engine/physics2d/components/physics_system_2d.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/ui.h"
#include "engine/ui/view.h"

namespace vl {

void registerEngineComponents() {
  registerUiComponents();
  registerPhysicsComponents();
  registerAnimationComponents();
}

void wireFrameSystems(Game& game, Director& director) {
  // The renderer reads the canvas size from the view; it follows every resize.
  View::instance().setCanvasSize(game.viewWidth(), game.viewHeight());
  game.onResize([](int w, int h) { View::instance().setCanvasSize(w, h); });

  FrameSystems& systems = director.systems();
  systems.dispatchInput = [] { InputSystem::instance().dispatchInput(); };
  // The 2D physics world, built from the settings' physics section.
  PhysicsSystem2D& physics = PhysicsSystem2D::instance();
  physics.configure(game.settings().physics);
  // Its debug shapes are shown in the scene by the engine, after every step.
  PhysicsDebugNode& debug = game.physicsDebugNode();
  physics.onDebugDrawFlagsChanged([&debug, &director](uint32_t flags) { debug.flagsChanged(flags, director.getScene()); });
  systems.stepPhysics = [&physics, &debug, &director](float dt) {
    physics.stepPhysics(dt);
    debug.draw(physics, director.getScene());
  };
  systems.sceneLaunched = [&physics, &debug](Node& scene) {
    physics.sceneLaunched();
    debug.sceneLaunched(physics.debugDrawFlags(), scene);
  };
  systems.render = renderScene;
}

}  // namespace vl
