/*
 * Builds the vertex, texture coordinate and index lists for plain and nine-patch sprites.
 * Positions are offset by the anchor, so the node's origin falls on the anchor point of the box.
 * The sliced builder shrinks the insets for positions only and derives texture coordinates from
 * the originals.
 */
#include "engine/ui/sprite_geometry.h"

#include <algorithm>

namespace vl {
namespace {

/// Shrinks two opposite insets in proportion when they do not fit into `extent`.
void fitInsets(float extent, float& a, float& b) {
  // Negative insets count as zero, which keeps the grid lines in order.
  a = std::max(0.0f, a);
  b = std::max(0.0f, b);
  const float sum = a + b;
  if (sum > extent && sum > 0) {
    // For an extent of 30 with insets 20 and 40, k is 0.5 and they become 10 and 20, meeting
    // exactly. A negative extent gives k = 0.
    const float k = std::max(0.0f, extent) / sum;
    a *= k;
    b *= k;
  }
}

}  // namespace

SpriteGeometry buildSimpleSprite(Size content, Vec2 anchor, const FrameUV& uv) {
  const float l = -anchor.x * content.width, b = -anchor.y * content.height;
  const float r = l + content.width, t = b + content.height;
  SpriteGeometry g;
  g.positions = {{l, b}, {r, b}, {l, t}, {r, t}};
  g.uvs = {{uv[0], uv[1]}, {uv[2], uv[3]}, {uv[4], uv[5]}, {uv[6], uv[7]}};
  // Both triangles share the diagonal from vertex 1 to vertex 2.
  g.indices = {0, 1, 2, 2, 1, 3};
  return g;
}

SpriteGeometry buildSlicedSprite(Size content, Vec2 anchor, const FrameUV& uv, Size frameSize, SliceInsets in) {
  float left = in.left, right = in.right, bottom = in.bottom, top = in.top;
  fitInsets(content.width, left, right);
  fitInsets(content.height, bottom, top);

  const float x0 = -anchor.x * content.width, y0 = -anchor.y * content.height;
  const std::array<float, 4> xs{x0, x0 + left, x0 + content.width - right, x0 + content.width};
  const std::array<float, 4> ys{y0, y0 + bottom, y0 + content.height - top, y0 + content.height};

  // Texture space keeps the frame's own insets (not the shrunk ones): the corners show the
  // frame's corners, squeezed when the content is too small.
  const float uL = uv[0], uR = uv[2], vB = uv[1], vT = uv[5];
  // An empty frame counts as one pixel, so the divisions below stay defined.
  const float fw = frameSize.width > 0 ? frameSize.width : 1, fh = frameSize.height > 0 ? frameSize.height : 1;
  const float du = (uR - uL) / fw, dv = (vT - vB) / fh;
  // With u from 0.2 to 0.7 over 100 pixels, du is 0.005 and a left inset of 20 lands at 0.3.
  const std::array<float, 4> us{uL, uL + std::clamp(in.left, 0.0f, fw) * du, uR - std::clamp(in.right, 0.0f, fw) * du, uR};
  const std::array<float, 4> vs{vB, vB + std::clamp(in.bottom, 0.0f, fh) * dv, vT - std::clamp(in.top, 0.0f, fh) * dv, vT};

  SpriteGeometry g;
  g.positions.reserve(16);
  g.uvs.reserve(16);
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      g.positions.push_back({xs[col], ys[row]});
      g.uvs.push_back({us[col], vs[row]});
    }
  g.indices.reserve(54);
  for (uint16_t row = 0; row < 3; ++row)
    for (uint16_t col = 0; col < 3; ++col) {
      // Vertices run row by row, four to a row: cell row 1, column 2 uses 6, 7, 10 and 11. Nine
      // cells of six indices give the 54 reserved.
      const uint16_t bl = row * 4 + col, br = bl + 1, tl = bl + 4, tr = tl + 1;
      g.indices.insert(g.indices.end(), {bl, br, tl, tl, br, tr});
    }
  return g;
}

}  // namespace vl
