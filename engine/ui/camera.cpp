/*
 * Turns canvas pixels into world points and back, and keeps the camera in the engine's list while
 * it is enabled. Both conversions pass through the camera's own frame, whose origin is the canvas
 * centre with y up, and share the scale from worldUnitsPerPixel.
 */
#include "engine/ui/camera.h"

#include <cmath>

#include "engine/core/engine_context.h"
#include "engine/core/node.h"
#include "engine/ui/camera_list.h"
#include "engine/ui/view.h"

namespace vl {

void Camera::onEnable() {
  EngineContext* engine = this->engine();
  listedIn_ = engine ? engine->find<CameraList>() : nullptr;
  if (listedIn_) listedIn_->add(*this);
}

void Camera::onDisable() {
  if (listedIn_) listedIn_->remove(*this);
  listedIn_ = nullptr;
}

float Camera::effectiveOrthoHeight() const {
  return std::isfinite(_orthoHeight) && _orthoHeight > 0 ? _orthoHeight : 360.0f;
}

Mat4 Camera::cameraToWorld() const {
  if (!node()) return {};
  // Unit scale leaves the visible height to the ortho height alone, even on a scaled node.
  return Mat4::fromTRS(node()->worldPosition(), node()->worldAngle(), {1, 1, 1});
}

float Camera::worldUnitsPerPixel(const View& view) const {
  return 2 * effectiveOrthoHeight() / float(view.canvasHeight());
}

Vec2 Camera::screenToWorld(Vec2 pixel, const View& view) const {
  const float w = float(view.canvasWidth()), h = float(view.canvasHeight());
  const float k = worldUnitsPerPixel(view);
  // On a 1280 × 720 canvas with ortho height 360, k is 1 and pixel (0, 0) becomes local (-640,
  // 360).
  const Vec3 local{(pixel.x - w / 2) * k, (h / 2 - pixel.y) * k, 0};
  const Vec3 world = cameraToWorld().transformPoint(local);
  return {world.x, world.y};
}

Vec2 Camera::worldToScreen(Vec2 world, const View& view) const {
  const float w = float(view.canvasWidth()), h = float(view.canvasHeight());
  const float k = worldUnitsPerPixel(view);
  const Vec3 local = cameraToWorld().affineInverse().transformPoint(toVec3(world));
  return {local.x / k + w / 2, h / 2 - local.y / k};
}

}  // namespace vl
