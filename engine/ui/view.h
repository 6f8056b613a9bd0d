// view.h — screen adaptation: the canvas's pixel size and the visible area in design units.
//
// Fixed-height policy: the visible area is always 720 design units high and 720 × (canvas width ÷
// canvas height) wide, with no letterboxing. A 1280 × 720 canvas shows exactly 1280 × 720 units,
// a 2:1 canvas 1440 × 720.
//
// The platform calls setCanvasSize() at start-up and whenever the canvas is resized. When the
// visible size changes, the running scene's root canvases are re-sized and every enabled Widget
// re-aligns (in node-tree order, parents first), then the resize listeners run. The view is the
// engine's; components reach it through their node (EngineContext::find<View>).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"

namespace vl {

class EngineContext;

inline constexpr float kDesignHeightUnits = 720.0f;

class View {
 public:
  /// `engine` tells which scene is running (the one that re-aligns on a resize).
  explicit View(const EngineContext& engine) : engine_(engine) {}
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  /// Drawable size in device pixels. A non-positive size is ignored with a warning; a new size of
  /// the same aspect leaves the visible area as it is, so nothing re-aligns.
  void setCanvasSize(int widthPx, int heightPx);
  int canvasWidth() const { return widthPx_; }
  int canvasHeight() const { return heightPx_; }

  /// Visible area in design units (720 high).
  Size visibleSize() const;
  /// Design units per canvas pixel (720 ÷ canvas height).
  float unitsPerPixel() const { return kDesignHeightUnits / float(heightPx_); }

  using ResizeListener = std::function<void(Size visible)>;
  uint64_t onResize(ResizeListener listener);
  void offResize(uint64_t id);

 private:
  const EngineContext& engine_;
  int widthPx_ = 1280, heightPx_ = 720;
  struct Entry {
    uint64_t id;
    ResizeListener fn;
  };
  std::vector<Entry> listeners_;
  uint64_t nextId_ = 1;
};

}  // namespace vl
