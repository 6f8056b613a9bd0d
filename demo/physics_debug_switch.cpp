#include "demo/physics_debug_switch.h"

#include "engine/physics2d/physics_types.h"

namespace vl {
namespace {

// Until the engine's physics system (the owner of the running world) is linked into the demo,
// the switch keeps the flags here; the system reads them through physicsDebugDrawFlags().
uint32_t& requestedFlags() {
  static uint32_t flags = kDebugDrawNone;
  return flags;
}

}  // namespace

void setPhysicsDebugDrawing(bool on) { requestedFlags() = on ? kDebugDrawShapes : kDebugDrawNone; }

uint32_t physicsDebugDrawFlags() { return requestedFlags(); }

}  // namespace vl
