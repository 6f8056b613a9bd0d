#include "demo/demo_main.h"

#include "engine/app/director.h"
#include "engine/core/engine_context.h"
#include "engine/core/invariant.h"
#include "engine/physics2d/components/physics_system_2d.h"
#include "geometry/builders/useful_tools.h"

namespace vl {
namespace {

/// A layer mask as a node or camera stores it: −1 (no free index) becomes every bit.
uint32_t asMask(int64_t mask) { return static_cast<uint32_t>(mask); }

}  // namespace

void main::onLoad() {
  LayerTable& layers = engine()->layers();
  const Logger& messages = logger();
  node()->setLayer(asMask(UsefulTools::ensureLayer(layers, kPersistLayer, messages)));
  // The node itself first, so its "PERSISIT" layer is replaced as well.
  node()->walk([&](Node& n) { n.setLayer(asMask(UsefulTools::ensureLayer(layers, kOverlayLayer, messages))); });
  if (auto cam = camera.lock()) cam->setVisibility(asMask(UsefulTools::ensureLayer(layers, kOverlayLayer, messages)));
}

void main::onEnable() {
  Director* directorFound = engine()->find<Director>();
  PhysicsSystem2D* physicsFound = engine()->find<PhysicsSystem2D>();
  VL_ASSERT(directorFound && physicsFound, "every engine lends its director and its physics system");
  Director& director = *directorFound;
  PhysicsSystem2D& physics = *physicsFound;
  if (!director.isPersistRootNode(node())) director.addPersistRootNode(node());
  if (auto debugSwitch = checkButton2.lock())
    debugSwitch->bindFunction([&physics](CheckButton& b) {
      physics.setDebugDrawFlags(b.onoff() ? EPhysics2DDrawFlags::Shape : EPhysics2DDrawFlags::None);
    });
  if (auto back = checkButton3.lock())
    back->bindFunction([&director](CheckButton&) { director.loadScene(kStartScene); });
}

}  // namespace vl
