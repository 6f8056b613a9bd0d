// atlas_uv.h — sprite-frame corner coordinates and the terrain effect's altlasUV parameter.
//
// A frame's eight normalised corners come in the order bottom-left (u, v), bottom-right, top-left,
// top-right: c[0..7]. v counts down from the image's top row (texture coordinate 0 = top), so the
// bottom corners have the larger v.
//
//        c4,c5 ───────── c6,c7      v = y / H        (image row y, the rectangle's top)
//          │               │
//        c0,c1 ───────── c2,c3      v = (y + h) / H  (the rectangle's bottom edge)
//       u = x / W      u = (x + w) / W
#pragma once

#include <array>

#include "engine/core/math.h"
#include "engine/render/render_types.h"

namespace vl::gfx {

using FrameCorners = std::array<float, 8>;

/// Corners of an unrotated, unflipped frame: `rect` in pixels (y down from the top row) inside a
/// texture of `textureSize` pixels. A zero texture size gives all-zero corners (never NaN).
constexpr FrameCorners frameCorners(Rect rect, Size textureSize) {
  if (textureSize.width <= 0 || textureSize.height <= 0) return {};
  const float l = rect.x / textureSize.width, r = (rect.x + rect.width) / textureSize.width;
  const float top = rect.y / textureSize.height, bottom = (rect.y + rect.height) / textureSize.height;
  return {l, bottom, r, bottom, l, top, r, top};
}

/// altlasUV = (c0, c1, c6 − c0, c5 − c1): origin at the bottom-left corner, signed extent. With it
/// the effect's mapUV = origin + (u, 1 − v) × extent puts mesh v = 0 on the rectangle's top row.
constexpr AtlasUV altlasUVFromCorners(const FrameCorners& c) { return {c[0], c[1], c[6] - c[0], c[5] - c[1]}; }

/// Same, straight from a pixel rectangle: (x / W, (y + h) / H, w / W, −h / H).
constexpr AtlasUV altlasUVFromRect(Rect rect, Size textureSize) {
  return altlasUVFromCorners(frameCorners(rect, textureSize));
}

/// What the terrain effect's fragment stage samples for mesh coordinate `uv` (no fract, no clamp:
/// coordinates past the frame rely on the texture's wrap mode).
constexpr Vec2 effectMapUV(AtlasUV a, Vec2 uv) { return {a.x + uv.x * a.z, a.y + (1 - uv.y) * a.w}; }

}  // namespace vl::gfx
