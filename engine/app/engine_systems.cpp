#include "engine/app/engine_systems.h"

#include <algorithm>

#include "engine/app/director.h"
#include "engine/app/game.h"
#include "engine/core/reflection.h"
#include "engine/render/render_device.h"

namespace vl {
namespace {

/// Until the scene renderer is linked in: every frame clears with the clear colour of the
/// highest-priority camera in the scene, so a scene is visibly entered.
void clearWithSceneCamera(Game& game, Node& scene) {
  RenderDevice* device = game.device();
  if (!device) return;
  Color clear{0, 0, 0, 255};
  double bestPriority = -1e300;
  scene.walk([&](Node& n) {
    if (!n.activeInHierarchy()) return;
    Component* camera = n.getComponentByName("cc.Camera");
    if (!camera || !camera->enabled()) return;
    double priority = 0;
    for (const char* name : {"priority", "_priority"}) {
      Value v = ClassRegistry::get(*camera, name);
      if (auto* p = std::get_if<double>(&v)) priority = *p;
    }
    if (priority < bestPriority) return;
    for (const char* name : {"clearColor", "_color"}) {
      Value v = ClassRegistry::get(*camera, name);
      if (auto* c = std::get_if<Color>(&v)) {
        clear = *c;
        bestPriority = priority;
        break;
      }
    }
  });
  device->beginFrame(game.viewWidth(), game.viewHeight());
  CameraPass pass;
  pass.clearColor = clear;
  pass.label = "clear";
  device->beginCamera(pass);
  device->endFrame();
}

}  // namespace

void registerEngineComponents() {
  // The UI, physics and animation subsystems register their classes here as they are linked in.
}

void wireFrameSystems(Game& game, Director& director) {
  FrameSystems& systems = director.systems();
  systems.render = [&game](Node& scene) { clearWithSceneCamera(game, scene); };
}

}  // namespace vl
