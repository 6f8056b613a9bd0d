// move_with_touch.h — "MoveWithTouch": drags its node with a touch that began on it.
//
// Each touch-move adds the touch's movement (design units, y up) to the node's local position
// as it is, without converting it into the parent's frame: under a mirrored, scaled or rotated
// parent the node moves by the same amounts along the parent's axes. The terrain adds this
// component to its markers while run-time editing is on (by type, which is why it lives here,
// below both the terrain and the demo); removing it ends a drag at once.
#pragma once

#include "engine/core/component.h"

namespace vl {

struct EventTouch;

class MoveWithTouch : public Component {
  VL_COMPONENT("MoveWithTouch")

 public:
  void onTouchStart(EventTouch* event);
  void onTouchMove(EventTouch* event);
  /// Also receives touch-cancel.
  void onTouchEnd(EventTouch* event);

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace vl
