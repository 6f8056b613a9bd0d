// physics_debug_switch.h — what the overlay's debug button switches: the 2D physics system's
// debug-draw flags, shapes (kDebugDrawShapes) when on, nothing (kDebugDrawNone) when off.
#pragma once

#include <cstdint>

namespace vl {

/// Sets the physics debug-draw flags to shapes (on) or none (off).
void setPhysicsDebugDrawing(bool on);
/// The flags last set through this switch (DebugDrawBits).
uint32_t physicsDebugDrawFlags();

}  // namespace vl
