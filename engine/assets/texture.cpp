/*
 * Holds texture pixels and sampler state, and decodes PNG data either at once or on first use.
 * decodeTextureLater reads only the size and keeps the encoded bytes; the first call to pixels,
 * directly or through readPixels, swaps them for RGBA data. Changes to pixels or sampler move
 * separate version counters, by which a user can tell what to refresh.
 */
#include "engine/assets/texture.h"

// The engine's only stb_image implementation: every image decode goes through decodeTexture.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO             // we decode from memory only
#define STBI_MAX_DIMENSIONS 8192  // a broken header must not ask for gigabytes
#include <stb/stb_image.h>

#include <algorithm>

#include "engine/core/log.h"

namespace vl {

const std::vector<uint8_t>& Texture2D::pixels() const {
  if (!encoded_.empty()) {
    // The bytes are taken out before decoding, so the attempt happens once, even if it fails. The
    // pixel version stays put, as the image itself has not changed.
    const auto bytes = std::move(encoded_);
    encoded_.clear();
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (data && w == width_ && h == height_) {
      pixels_.assign(data, data + static_cast<size_t>(w) * h * 4);
    } else {
      error("texture '", name, "': the image data does not decode (",
            stbi_failure_reason() ? stbi_failure_reason() : "size changed", "); drawn transparent");
      // The buffer keeps the size read from the header, so it still matches width() and height().
      pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    }
    stbi_image_free(data);
  }
  return pixels_;
}

// rgba must hold width * height * 4 bytes; this is not checked. Dropping the encoded bytes keeps a
// later pixels() call from overwriting the new data.
void Texture2D::setPixels(int width, int height, std::vector<uint8_t> rgba) {
  encoded_.clear();
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  ++pixelsVersion_;
}

// The version moves only on a change: a terrain sets its texture to repeat at every refresh, and
// each move sends the sampler to the device again.
void Texture2D::setFilters(Filter min, Filter mag) {
  if (sampler_.minFilter == min && sampler_.magFilter == mag) return;
  sampler_.minFilter = min;
  sampler_.magFilter = mag;
  ++samplerVersion_;
}

void Texture2D::setWrapMode(WrapMode u, WrapMode v) {
  if (sampler_.wrapU == u && sampler_.wrapV == v) return;
  sampler_.wrapU = u;
  sampler_.wrapV = v;
  ++samplerVersion_;
}

std::vector<uint8_t> Texture2D::readPixels(int x, int y, int w, int h) const {
  std::vector<uint8_t> out(static_cast<size_t>(std::max(0, w) * std::max(0, h)) * 4, 0);
  const auto& px = pixels();
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      const int sx = x + col, sy = y + row;
      // Texels outside the image keep the 0 they were filled with. With x = -1 and w = 2, column 0
      // stays 0 and column 1 reads image column 0.
      if (sx < 0 || sy < 0 || sx >= width_ || sy >= height_) continue;
      const size_t src = (static_cast<size_t>(sy) * width_ + sx) * 4;
      const size_t dst = (static_cast<size_t>(row) * w + col) * 4;
      std::copy_n(px.begin() + static_cast<std::ptrdiff_t>(src), 4, out.begin() + static_cast<std::ptrdiff_t>(dst));
    }
  return out;
}

// All callers share one instance, so a sampler change on it reaches each of them. Its 2 x 2 texels
// take 16 bytes.
std::shared_ptr<Texture2D> Texture2D::white() {
  static std::shared_ptr<Texture2D> t = [] {
    auto w = std::make_shared<Texture2D>();
    w->uuid = "white";
    w->name = "white";
    w->setPixels(2, 2, std::vector<uint8_t>(16, 255));
    return w;
  }();
  return t;
}

std::shared_ptr<Texture2D> decodeTexture(const std::vector<uint8_t>& bytes, std::string& error) {
  int w = 0, h = 0, channels = 0;
  // The decoder takes the length as an int, which sets the upper limit.
  if (bytes.empty() || bytes.size() > 0x7fffffff) {
    error = "empty image data";
    return nullptr;
  }
  // The final 4 asks for RGBA whatever channels the file has.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "undecodable image";
    return nullptr;
  }
  auto tex = std::make_shared<Texture2D>();
  tex->setPixels(w, h, std::vector<uint8_t>(data, data + static_cast<size_t>(w) * h * 4));
  stbi_image_free(data);
  return tex;
}

std::shared_ptr<Texture2D> decodeTextureLater(std::vector<uint8_t> bytes, std::string& error) {
  int w = 0, h = 0, channels = 0;
  if (bytes.empty() || bytes.size() > 0x7fffffff) {
    error = "empty image data";
    return nullptr;
  }
  if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) || w <= 0 || h <= 0 ||
      w > STBI_MAX_DIMENSIONS || h > STBI_MAX_DIMENSIONS) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "not an image";
    return nullptr;
  }
  auto tex = std::make_shared<Texture2D>();
  tex->width_ = w;
  tex->height_ = h;
  tex->encoded_ = std::move(bytes);
  return tex;
}

}  // namespace vl
