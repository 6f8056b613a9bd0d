#include "engine/app/splash.h"
#include "engine/assets/texture.h"

namespace vl {

bool decodeLogoPixels(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint8_t>& rgba, std::string& why) {
  auto texture = decodeTexture(bytes, why);
  if (!texture) return false;
  width = texture->width();
  height = texture->height();
  rgba = texture->pixels();
  return true;
}

}  // namespace vl
