// ui_opacity.h — "cc.UIOpacity": multiplies the alpha of the node's and all its descendants'
// sprites and labels by opacity / 255 (nested opacities multiply).
#pragma once

#include <algorithm>

#include "engine/core/component.h"

namespace vl {

class UIOpacity : public Component {
  VL_COMPONENT("cc.UIOpacity")

 public:
  int _opacity = 255;

  int opacity() const { return _opacity; }
  void setOpacity(int o) { _opacity = std::clamp(o, 0, 255); }
  /// 0…1, clamped.
  float factor() const { return float(std::clamp(_opacity, 0, 255)) / 255.0f; }
};

}  // namespace vl
