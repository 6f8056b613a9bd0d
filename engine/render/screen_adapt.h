// screen_adapt.h — fixed-height screen adaptation and the orthographic camera projection.
//
// The design height is always 720 units; the visible width follows the canvas aspect
// (720 × width / height), with no letterboxing: a 1280 × 720 canvas shows exactly 1280 × 720 design
// units, a 2:1 canvas 1440 × 720. One design unit is drawableHeight / 720 pixels.
#pragma once

#include "engine/core/math.h"

namespace vl::gfx {

inline constexpr float kDesignHeight = 720.0f;

/// Visible design size for a canvas of `widthPx` × `heightPx`; a degenerate canvas counts as 1:1.
Size visibleDesignSize(float widthPx, float heightPx, float designHeight = kDesignHeight);

/// Orthographic projection of a camera whose half height is `orthoHeight` design units (a camera
/// showing the full 720 has orthoHeight 360), centred on the camera. Use with the view matrix
/// (inverse of the camera's world matrix). `aspect` = width / height of the viewport.
Mat4 orthoProjection(float orthoHeight, float aspect, float nearZ, float farZ);

/// The design-space rectangle such a camera at `cameraPosition` sees (unrotated camera).
Rect visibleRect(Vec2 cameraPosition, float orthoHeight, float aspect);

}  // namespace vl::gfx
