// sprite_frame.h — a rectangle of a texture with its trim and slicing data.
//
// Image space: pixels, y counted down from the image's top row. The eight normalised corner
// coordinates are ordered bottom-left, bottom-right, top-left, top-right (u, v each), with v
// growing downwards as in the image:
//
//     c[4],c[5] (TL) ---- c[6],c[7] (TR)
//         |                    |
//     c[0],c[1] (BL) ---- c[2],c[3] (BR)
#pragma once

#include <array>
#include <memory>

#include "engine/assets/texture.h"
#include "engine/core/math.h"

namespace vl {

struct CapInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
};

class SpriteFrame : public Asset {
 public:
  static constexpr const char* kAssetClass = "cc.SpriteFrame";
  const char* assetClass() const override { return kAssetClass; }

  std::shared_ptr<Texture2D> texture;
  Rect rect;            // image pixels, y down
  Size originalSize;    // untrimmed size the frame declares
  Vec2 offset;          // trim offset: rect centre minus image centre, pixels, y up
  CapInsets insets;
  bool rotated = false;
  bool packable = true;

  /// The eight normalised corner coordinates (see the diagram above).
  std::array<float, 8> uv() const;
  /// Untrimmed width and height (what terrain code calls the frame size).
  float width() const { return originalSize.width; }
  float height() const { return originalSize.height; }
};

}  // namespace vl
