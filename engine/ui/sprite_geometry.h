// sprite_geometry.h — vertex builders for sprites, in the node's frame (design units, y up).
//
// Plain functions over sizes and texture coordinates; the Sprite component feeds them and the
// renderer multiplies the positions by the node's world matrix.
//
// Simple: one quad filling the content rectangle with the frame's rectangle.
// Sliced (nine-patch): a 4 × 4 vertex grid. The corner cells keep the cap insets' pixel sizes
// (one frame pixel = one design unit); the edge cells stretch along one axis, the centre along
// both. When the content is smaller than two opposite insets, those insets shrink in proportion.
//
//     12──13────────14──15     row 3: top edge            y = top
//      │ TL │   T    │ TR│
//      8───9────────10──11     row 2: y = top − insets.top
//      │ L  │   C    │ R │
//      4───5─────────6───7     row 1: y = bottom + insets.bottom
//      │ BL │   B    │ BR│
//      0───1─────────2───3     row 0: bottom edge
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace vl {

/// Frame texture coordinates in the sprite-frame order bottom-left, bottom-right, top-left,
/// top-right (u, v each; v = 0 at the image's top row).
using FrameUV = std::array<float, 8>;

struct SpriteGeometry {
  std::vector<Vec2> positions;   // node frame
  std::vector<Vec2> uvs;         // one per position
  std::vector<uint16_t> indices; // counter-clockwise triangles
};

/// Pixel insets of a nine-patch, measured inwards from each edge of the frame rectangle.
struct SliceInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
};

SpriteGeometry buildSimpleSprite(Size content, Vec2 anchor, const FrameUV& uv);
/// `frameSize` is the frame rectangle in pixels (to place the insets in texture space).
SpriteGeometry buildSlicedSprite(Size content, Vec2 anchor, const FrameUV& uv, Size frameSize, SliceInsets insets);

}  // namespace vl
