/*
 * Computes the visible design area and the camera projection from a height and an aspect ratio,
 * replacing an unusable aspect, camera half height or depth range with a default.
 */
#include "engine/render/screen_adapt.h"

namespace vl::gfx {
namespace {

float safeAspect(float aspect) { return std::isfinite(aspect) && aspect > 0 ? aspect : 1.0f; }

}  // namespace

Size visibleDesignSize(float widthPx, float heightPx, float designHeight) {
  const float aspect = heightPx > 0 ? safeAspect(widthPx / heightPx) : 1.0f;
  return {designHeight * aspect, designHeight};
}

Mat4 orthoProjection(float orthoHeight, float aspect, float nearZ, float farZ) {
  const float h = orthoHeight > 0 ? orthoHeight : kDesignHeight / 2;
  const float w = h * safeAspect(aspect);
  // The negated test also catches NaN, which a plain farZ <= nearZ would let through.
  if (!(farZ > nearZ)) farZ = nearZ + 1;  // keep the depth range non-degenerate
  return Mat4::ortho(-w, w, -h, h, nearZ, farZ);
}

Rect visibleRect(Vec2 cameraPosition, float orthoHeight, float aspect) {
  const float h = orthoHeight > 0 ? orthoHeight : kDesignHeight / 2;
  const float w = h * safeAspect(aspect);
  return {cameraPosition.x - w, cameraPosition.y - h, 2 * w, 2 * h};
}

}  // namespace vl::gfx
