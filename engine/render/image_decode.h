// image_decode.h — encoded image bytes (PNG) to a device Image: RGBA8, rows top to bottom,
// straight alpha. A thin wrapper over the asset layer's decodeTexture, so the engine holds one
// decoder. Broken data gives an error text naming the image and an empty image, never a crash.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/render/render_types.h"

namespace vl::gfx {

struct DecodedImage {
  Image image;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

/// Decodes an encoded image held in memory; `name` only labels the error text.
DecodedImage decodeImage(std::span<const uint8_t> bytes, std::string_view name = "image");

}  // namespace vl::gfx
