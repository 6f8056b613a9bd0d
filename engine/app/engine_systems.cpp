#include "engine/app/engine_systems.h"

#include "engine/app/director.h"
#include "engine/app/game.h"
#include "engine/input/input_system.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/ui.h"
#include "engine/ui/view.h"

namespace vl {

void registerEngineComponents() {
  registerUiComponents();
  // The 2D physics components register here once the physics layer offers its registration.
}

void wireFrameSystems(Game& game, Director& director) {
  // The renderer reads the canvas size from the view; it follows every resize.
  View::instance().setCanvasSize(game.viewWidth(), game.viewHeight());
  game.onResize([](int w, int h) { View::instance().setCanvasSize(w, h); });

  FrameSystems& systems = director.systems();
  systems.dispatchInput = [] { InputSystem::instance().dispatchInput(); };
  // systems.stepPhysics: the 2D physics world, built from game.settings().physicsSection.
  systems.render = renderScene;
}

}  // namespace vl
