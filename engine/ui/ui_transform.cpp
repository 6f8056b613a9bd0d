/*
 * Guards changes to a node's box and maps points between world space and the node's frame. Setters
 * store first and then notify the node, so whoever reacts reads the new values.
 */
#include "engine/ui/ui_transform.h"

#include "engine/core/node.h"

namespace vl {

void UITransform::setContentSize(Size size) {
  // One NaN or infinite component rejects the whole size, keeping the old one.
  if (!std::isfinite(size.width) || !std::isfinite(size.height)) return;
  // An equal size returns early, so repeated alignment emits no event.
  if (size.width == _contentSize.x && size.height == _contentSize.y) return;
  _contentSize = {size.width, size.height, 0};
  if (node()) node()->noteChanged();
  if (node()) node()->emit(NodeEvent::SizeChanged, {});
}

void UITransform::setAnchorPoint(Vec2 anchor) {
  if (!anchor.isFinite()) return;
  _anchorPoint = {anchor.x, anchor.y, 0};
  // An anchor change marks the node changed but emits no SizeChanged, as the size is the same.
  if (node()) node()->noteChanged();
}

Rect UITransform::localRect() const {
  return {-_anchorPoint.x * _contentSize.x, -_anchorPoint.y * _contentSize.y, _contentSize.x, _contentSize.y};
}

Vec3 UITransform::convertToNodeSpace(Vec3 worldPoint) const {
  if (!node()) return worldPoint;
  return node()->worldMatrix().affineInverse().transformPoint(worldPoint);
}

Vec3 UITransform::convertToWorldSpace(Vec3 localPoint) const {
  if (!node()) return localPoint;
  return node()->worldMatrix().transformPoint(localPoint);
}

bool UITransform::hitTest(Vec2 worldPoint) const {
  if (!node()) return false;
  const Mat4& world = node()->worldMatrix();
  // A singular matrix (zero scale) would invert to identity and report false hits.
  const float det2 = world.m[0] * world.m[5] - world.m[4] * world.m[1];
  // The determinant covers x and y only, so a zero z scale is not caught here.
  if (det2 == 0 || !std::isfinite(det2)) return false;
  const Vec3 local = world.affineInverse().transformPoint(toVec3(worldPoint));
  return localRect().contains(toVec2(local));
}

}  // namespace vl
