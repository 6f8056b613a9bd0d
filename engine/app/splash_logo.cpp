/*
 * Refuses empty logo bytes with its own reason, hands others to decodeTexture and names the
 * resulting texture.
 */
#include "engine/app/splash_logo.h"

#include "engine/assets/texture.h"

namespace vl {

std::shared_ptr<Texture2D> decodeSplashLogo(const std::vector<uint8_t>& bytes, std::string& why) {
  if (bytes.empty()) {
    why = "no image";
    return nullptr;
  }
  auto logo = decodeTexture(bytes, why);
  if (logo) logo->name = "splash logo";
  return logo;
}

}  // namespace vl
