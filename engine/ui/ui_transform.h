// ui_transform.h — "cc.UITransform": a 2D node's content rectangle.
//
// The rectangle is content size × anchor in the node's own frame (design units, y up): it spans
// x from −anchorX·width to (1 − anchorX)·width, and likewise in y. Sprites and labels draw into
// it, widgets size it, touch input hit-tests against it. Changing the size emits SizeChanged.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vl {

class UITransform : public Component {
  VL_COMPONENT("cc.UITransform")

 public:
  // Stored as scenes write them: [w, h] and [x, y] (z unused).
  Vec3 _contentSize{100, 100, 0};
  Vec3 _anchorPoint{0.5f, 0.5f, 0};

  Size contentSize() const { return {_contentSize.x, _contentSize.y}; }
  void setContentSize(Size size);
  void setContentSize(float w, float h) { setContentSize(Size{w, h}); }
  float width() const { return _contentSize.x; }
  float height() const { return _contentSize.y; }
  Vec2 anchorPoint() const { return {_anchorPoint.x, _anchorPoint.y}; }
  void setAnchorPoint(Vec2 anchor);

  /// The content rectangle in the node's frame.
  Rect localRect() const;
  /// True when `worldPoint` (design units) lies inside the rectangle, under the node's full world
  /// transform (rotation and scale included). A degenerate (zero-scale) node contains nothing.
  bool hitTest(Vec2 worldPoint) const;
  /// Converts a world point into the node's frame.
  Vec3 convertToNodeSpace(Vec3 worldPoint) const;
  Vec3 convertToWorldSpace(Vec3 localPoint) const;

  // Reflection (Vec3 form, as scenes and the JS bridge carry sizes).
  Vec3 contentSizeVec() const { return _contentSize; }
  void setContentSizeVec(Vec3 v) { setContentSize(Size{v.x, v.y}); }
  Vec3 anchorVec() const { return _anchorPoint; }
  void setAnchorVec(Vec3 v) { setAnchorPoint({v.x, v.y}); }
};

}  // namespace vl
