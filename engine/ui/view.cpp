/*
 * Turns the canvas's pixel size into a visible area and passes changes on, first to the running
 * scene and then to the listeners, which therefore find widgets already aligned.
 */
#include "engine/ui/view.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/engine_context.h"
#include "engine/ui/widget.h"

namespace vl {

Size View::visibleSize() const {
  // The height is never zero: it starts at 720 and setCanvasSize() refuses non-positive values.
  return {kDesignHeightUnits * float(widthPx_) / float(heightPx_), kDesignHeightUnits};
}

void View::setCanvasSize(int widthPx, int heightPx) {
  if (widthPx <= 0 || heightPx <= 0) {
    engine_.logger().engineWarn("view: canvas size ", widthPx, " x ", heightPx, " ignored");
    return;
  }
  if (widthPx == widthPx_ && heightPx == heightPx_) return;
  const Size before = visibleSize();
  widthPx_ = widthPx;
  heightPx_ = heightPx;
  const Size after = visibleSize();
  if (before == after) return;  // same aspect: design units are unchanged
  if (Node* scene = engine_.runningScene()) realignScene(*scene);
  // Iterates over a copy, so a listener may add or remove listeners; changes count from the next
  // resize.
  for (auto entries = listeners_; auto& e : entries) e.fn(after);
}

uint64_t View::onResize(ResizeListener listener) {
  listeners_.push_back({nextId_, std::move(listener)});
  return nextId_++;
}

void View::offResize(uint64_t id) {
  std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

}  // namespace vl
