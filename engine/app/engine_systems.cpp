#include "engine/app/engine_systems.h"

#include "engine/app/director.h"
#include "engine/app/game.h"
#include "engine/input/input_system.h"
#include "engine/render/render_device.h"
#include "engine/ui/camera.h"
#include "engine/ui/render_order.h"
#include "engine/ui/ui.h"
#include "engine/ui/view.h"

namespace vl {
namespace {

/// Until the scene renderer is linked in: every camera, by priority, clears with its colour (when
/// its clear flags say so), so a scene is visibly entered; nothing is drawn yet.
void clearWithSceneCameras(Game& game, Node& scene) {
  RenderDevice* device = game.device();
  if (!device) return;
  device->beginFrame(game.viewWidth(), game.viewHeight());
  for (Camera* camera : camerasByPriority(scene)) {
    CameraPass pass;
    if (camera->clearsColor()) pass.clearColor = camera->clearColor();
    pass.label = camera->node()->name();
    device->beginCamera(pass);
  }
  device->endFrame();
}

}  // namespace

void registerEngineComponents() {
  registerUiComponents();
  // The 2D physics components register here once the physics layer offers its registration.
}

void wireFrameSystems(Game& game, Director& director) {
  View::instance().setCanvasSize(game.viewWidth(), game.viewHeight());
  game.onResize([](int w, int h) { View::instance().setCanvasSize(w, h); });

  FrameSystems& systems = director.systems();
  systems.dispatchInput = [] { InputSystem::instance().dispatchInput(); };
  // systems.stepPhysics: the 2D physics world, built from game.settings().physicsSection.
  systems.render = [&game](Node& scene) { clearWithSceneCameras(game, scene); };
}

}  // namespace vl
