// image_decode.h — PNG (and the other formats stb_image reads) to RGBA8, rows top to bottom,
// straight alpha. Broken data gives an error text and an empty image, never a crash.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/render/render_types.h"

namespace vl {

struct DecodedImage {
  Image image;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

/// Decodes an encoded image held in memory; `name` only labels the error text.
DecodedImage decodeImage(std::span<const uint8_t> bytes, std::string_view name = "image");

}  // namespace vl
