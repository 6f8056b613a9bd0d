#include "engine/app/engine_systems.h"

#include "engine/anim/animation.h"
#include "engine/app/director.h"
#include "engine/app/game.h"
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
  PhysicsSystem2D::instance().configure(game.settings().physics);
  systems.stepPhysics = [](float dt) { PhysicsSystem2D::instance().stepPhysics(dt); };
  systems.sceneLaunched = [](Node& scene) { PhysicsSystem2D::instance().sceneLaunched(scene); };
  systems.render = renderScene;
}

}  // namespace vl
