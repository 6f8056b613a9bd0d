// widget.h — "cc.Widget": keeps a node aligned to its parent's rectangle (or, for a root node,
// the visible screen).
//
// Align flags are the sum of top 1, vertical centre 2, bottom 4, left 8, horizontal centre 16,
// right 32 (45 = stretched over the whole target). The widget aligns when it is enabled and again
// whenever the visible size changes (View::setCanvasSize → realignScene); in between, scripts may
// move the node freely.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/ui/ui_transform.h"
#include "engine/ui/widget_align.h"

namespace vl {

class Widget : public Component {
  VL_COMPONENT("cc.Widget")

 public:
  using RequiredComponents = Requires<UITransform>;
  int _alignFlags = 0;
  float _top = 0, _bottom = 0, _left = 0, _right = 0;
  float _horizontalCenter = 0, _verticalCenter = 0;
  int _alignMode = 1;  // stored by scenes; this widget always re-aligns on resize

  uint32_t alignFlags() const { return uint32_t(_alignFlags); }
  void setAlignFlags(uint32_t f) { _alignFlags = int(f); }
  /// Aligns the node now.
  void updateAlignment();

 protected:
  void onEnable() override { updateAlignment(); }
};

/// Re-sizes the root canvases and re-aligns every enabled widget of `scene`, parents first.
void realignScene(Node& scene);

}  // namespace vl
