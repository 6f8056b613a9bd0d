/*
 * Checks the size of encoded image bytes, passes a copy to decodeTexture and moves the outcome
 * into a DecodedImage, where each failure path sets a non-empty error, because ok() tests nothing
 * else.
 */
#include "engine/render/image_decode.h"

#include <limits>
#include <vector>

#include "engine/assets/texture.h"

namespace vl::gfx {

DecodedImage decodeImage(std::span<const uint8_t> bytes, std::string_view name) {
  DecodedImage out;
  if (bytes.empty()) {
    out.error = std::string(name) + ": no image data";
    return out;
  }
  if (bytes.size() > size_t(std::numeric_limits<int>::max())) {
    out.error = std::string(name) + ": image data too large";
    return out;
  }
  std::string reason;
  const auto texture = decodeTexture(std::vector<uint8_t>(bytes.begin(), bytes.end()), reason);
  if (!texture) {
    // An empty reason still gives readable text, as in "hud: cannot decode (unknown reason)".
    out.error = std::string(name) + ": cannot decode (" + (reason.empty() ? "unknown reason" : reason) + ")";
    return out;
  }
  out.image.width = texture->width();
  out.image.height = texture->height();
  out.image.rgba = texture->pixels();
  return out;
}

}  // namespace vl::gfx
