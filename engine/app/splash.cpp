/*
 * Shows a logo centred over a plain background using the render device alone. setup decodes the
 * logo and keeps its texture id and pixel size, draw builds one quad from them in each frame, and
 * release gives the texture back. A zero logoTexture_ means there is no logo, and draw then only
 * clears to the background.
 */
#include "engine/app/splash.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/render/render_device.h"

namespace vl {

void SplashScreen::setup(RenderDevice& device, const SplashSettings& settings) {
  settings_ = settings;
  // Having no logo is a valid choice, so this returns without a message.
  if (settings.logoImage.empty()) return;
  Image image;
  std::string why;
  if (!decodeLogoPixels(settings.logoImage, image.width, image.height, image.rgba, why)) {
    engineError("splash: the logo image does not decode (", why, "); showing the background only");
    return;
  }
  logoTexture_ = device.createTexture(image).id;
  logoWidth_ = image.width;
  logoHeight_ = image.height;
}

void SplashScreen::draw(RenderDevice& device, int widthPx, int heightPx) const {
  device.beginFrame(widthPx, heightPx);
  CameraPass pass;
  pass.clearColor = settings_.background;
  // Pixels, origin bottom-left, y up.
  pass.proj = Mat4::ortho(0, static_cast<float>(widthPx), 0, static_cast<float>(heightPx), -1, 1);
  pass.label = "splash";
  device.beginCamera(pass);
  if (logoTexture_ != 0 && heightPx > 0) {
    // At display ratio 1 and height 1440 the scale is 2: a 200 by 100 logo is drawn 400 by 200.
    const float scale = settings_.displayRatio * static_cast<float>(heightPx) / 720.0f;
    const float w = logoWidth_ * scale, h = logoHeight_ * scale;
    const float x0 = (widthPx - w) / 2, y0 = (heightPx - h) / 2;
    // Texture v = 0 is the image's top row.
    const SpriteVertex quad[4] = {
        {{x0, y0, 0}, {0, 1}, Color::white()},
        {{x0 + w, y0, 0}, {1, 1}, Color::white()},
        {{x0, y0 + h, 0}, {0, 0}, Color::white()},
        {{x0 + w, y0 + h, 0}, {1, 0}, Color::white()},
    };
    // Both triangles run counter-clockwise with y up and share the diagonal between vertices 1 and
    // 2.
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    DynamicDraw d;
    d.vertices = quad;
    d.vertexCount = 4;
    d.indices = indices;
    d.indexCount = 6;
    d.texture = TextureId{logoTexture_};
    device.drawDynamic(d);
  }
  device.endFrame();
}

void SplashScreen::release(RenderDevice& device) {
  if (logoTexture_ != 0) device.destroyTexture(TextureId{logoTexture_});
  // Zero makes a second release do nothing and lets a later draw show the background alone.
  logoTexture_ = 0;
}

}  // namespace vl
