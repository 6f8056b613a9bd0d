/*
 * Converts a frame's pixel rectangle to texture coordinates, dividing by 1 where the texture is
 * missing or has no size.
 */
#include "engine/assets/sprite_frame.h"

namespace vl {

std::array<float, 8> SpriteFrame::uv() const {
  const float W = texture && texture->width() > 0 ? static_cast<float>(texture->width()) : 1.0f;
  const float H = texture && texture->height() > 0 ? static_cast<float>(texture->height()) : 1.0f;
  const float l = rect.x / W, r = (rect.x + rect.width) / W;
  const float t = rect.y / H, b = (rect.y + rect.height) / H;
  return {l, b, r, b, l, t, r, t};
}

}  // namespace vl
