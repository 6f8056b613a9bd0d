// splash.h — the start-up splash: the settings' background colour with our logo centred on it.
//
// Drawn straight on the render device in drawable pixels (no scene, no camera): the splash shows
// before any scene exists. The logo keeps its aspect; at display ratio 1 it is drawn at its
// natural size at the 720-pixel design height and scales with the drawable height from there.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/app/settings.h"

namespace vl {

class RenderDevice;

class SplashScreen {
 public:
  /// Uploads the logo (if the settings carry a decodable one; otherwise the splash is the plain
  /// background, with a console error naming the problem).
  void setup(RenderDevice& device, const SplashSettings& settings);
  void draw(RenderDevice& device, int widthPx, int heightPx) const;
  /// Frees the logo texture once the splash is over.
  void release(RenderDevice& device);

  bool hasLogo() const { return logoTexture_ != 0; }

 private:
  SplashSettings settings_;
  uint32_t logoTexture_ = 0;
  int logoWidth_ = 0, logoHeight_ = 0;
};

/// RGBA8 pixels (rows top to bottom) of an encoded image; false with `why` set when it does not
/// decode. Kept apart from the render headers, which have their own sampler types.
bool decodeLogoPixels(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint8_t>& rgba, std::string& why);

}  // namespace vl
