// event_touch.h — what a touch event handler receives (NodeEventArgs::touch).
//
// Locations are world points (design units, y up) as seen by the camera that found the touched
// node, so a handler can compare them with node positions directly. The delta is the pointer's
// movement since the previous event of this touch, in the same camera's units (canvas pixels ×
// 2 · orthoHeight ÷ canvas height, y up); it does not include camera motion, so dragging under a
// moving camera follows the pointer.
//
// The event is transient: do not keep a pointer to it after the handler returns.
#pragma once

#include "engine/core/math.h"
#include "engine/core/node.h"

namespace vl {

struct EventTouch {
  NodeEvent type = NodeEvent::TouchStart;
  int touchId = 0;
  Vec2 location;          // world, design units
  Vec2 previousLocation;  // world, at the previous event of this touch
  Vec2 startLocation;     // world, at touch-start
  Vec2 delta;             // movement since the previous event (see above)
  Vec2 screenLocation;    // canvas pixels, y down from the top
  Node* target = nullptr; // the node the touch started on
  bool propagationStopped = false;

  Vec2 getLocation() const { return location; }
  Vec2 getPreviousLocation() const { return previousLocation; }
  Vec2 getStartLocation() const { return startLocation; }
  Vec2 getDelta() const { return delta; }
  Vec2 getUIDelta() const { return delta; }
  /// Touches do not bubble to ancestors; kept so handlers written that way compile and behave.
  void stopPropagation() { propagationStopped = true; }
};

}  // namespace vl
