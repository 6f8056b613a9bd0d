#include "engine/render/image_decode.h"

#include <limits>

#include "engine/render/stb_image_config.h"

namespace vl {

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
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    out.error = std::string(name) + ": cannot decode (" + (reason ? reason : "unknown reason") + ")";
    return out;
  }
  out.image.width = w;
  out.image.height = h;
  out.image.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
  stbi_image_free(pixels);
  return out;
}

}  // namespace vl
