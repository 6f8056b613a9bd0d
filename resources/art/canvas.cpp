/*
 * Stores a float image in one row-major array, composites colours into it and turns it into PNG
 * files. Painters build up pixels through blend; writePng then copies the canvas, fills in the
 * colour under its invisible edges, converts it to bytes and hands them to stb_image_write. That
 * library deflates through zlibCompress, which has to be hooked in by macro before the
 * implementation is included.
 */
#include "canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <zlib.h>

// stb's own deflate is weaker than zlib's; the art ships in the app, so every kilobyte counts.
static unsigned char* zlibCompress(unsigned char* data, int length, int* outLength, int quality) {
  // compressBound gives the worst-case size, so incompressible data still fits; compress2 then
  // overwrites capacity with the real length.
  uLongf capacity = compressBound(static_cast<uLong>(length));
  // The buffer comes from malloc because stb releases it with free.
  auto* out = static_cast<unsigned char*>(std::malloc(capacity));
  if (out == nullptr) return nullptr;
  if (compress2(out, &capacity, data, static_cast<uLong>(length), std::clamp(quality, 1, 9)) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outLength = static_cast<int>(capacity);
  return out;
}

#define STBIW_ZLIB_COMPRESS zlibCompress
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace art {

Rgba mix(Rgba x, Rgba y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Rgba scaled(Rgba c, float brightness) { return {c.r * brightness, c.g * brightness, c.b * brightness, c.a}; }

Rgba withAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

void Canvas::blend(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
  if (sa <= 0) return;
  Rgba& d = at(x, y);
  float outA = sa + d.a * (1 - sa);
  if (outA <= 0) {
    d = {};
    return;
  }
  // Straight alpha needs the weighted sum divided by outA: 0.5 over an opaque pixel averages the
  // two colours, while over an empty pixel the new colour comes out undimmed.
  auto channel = [&](float s, float dst) { return (s * sa + dst * d.a * (1 - sa)) / outA; };
  d = {channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), outA};
}

std::vector<std::uint8_t> Canvas::bytes(bool dropAlpha, int levels) const {
  const int channels = dropAlpha ? 3 : 4;
  std::vector<std::uint8_t> out;
  out.reserve(pixels_.size() * channels);
  // At least two levels, so quantise never divides by zero. With 64 levels steps is 63, and 0.5
  // becomes 32/63, stored as 130.
  const float steps = static_cast<float>(std::clamp(levels, 2, 256) - 1);
  auto quantise = [&](float v) {
    float q = std::round(std::clamp(v, 0.0f, 1.0f) * steps) / steps;
    return static_cast<std::uint8_t>(std::lround(q * 255.0f));
  };
  auto full = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (const Rgba& p : pixels_) {
    out.push_back(quantise(p.r));
    out.push_back(quantise(p.g));
    out.push_back(quantise(p.b));
    // Alpha keeps its full 8 bits whatever levels says.
    if (!dropAlpha) out.push_back(full(p.a));
  }
  return out;
}

void Canvas::bleedEdges(int passes) {
  // Invisible pixels start black (uniform, so they compress to nothing) ...
  std::vector<bool> filled(pixels_.size());
  for (size_t i = 0; i < pixels_.size(); ++i) {
    // Alpha below half a byte step would be written as 0, so it counts as invisible.
    filled[i] = pixels_[i].a >= 0.5f / 255.0f;
    if (!filled[i]) pixels_[i] = {};
  }
  // ... then each pass takes on the mean colour of already coloured 8-neighbours.
  for (int pass = 0; pass < passes; ++pass) {
    // New pixels are marked in a copy and can't act as sources until the next pass; otherwise the
    // scan order would smear colour right and down within one pass.
    std::vector<bool> next = filled;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        size_t i = static_cast<size_t>(y) * width_ + x;
        if (filled[i]) continue;
        float r = 0, g = 0, b = 0;
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
            size_t j = static_cast<size_t>(ny) * width_ + nx;
            if (!filled[j]) continue;
            r += pixels_[j].r, g += pixels_[j].g, b += pixels_[j].b, ++n;
          }
        }
        if (n == 0) continue;
        pixels_[i] = {r / n, g / n, b / n, 0};
        next[i] = true;
      }
    }
    filled = std::move(next);
  }
}

bool writePng(const Canvas& canvas, const std::string& path, bool dropAlpha, int levels) {
  Canvas bled = canvas;
  // bleedEdges resets invisible pixels, whose colour does show once alpha is dropped, so opaque
  // images skip it.
  if (!dropAlpha) bled.bleedEdges(2);
  std::vector<std::uint8_t> data = bled.bytes(dropAlpha, levels);
  const int channels = dropAlpha ? 3 : 4;
  stbi_write_png_compression_level = 9;
  if (stbi_write_png(path.c_str(), canvas.width(), canvas.height(), channels, data.data(),
                     canvas.width() * channels) == 0) {
    std::fprintf(stderr, "vorlane-art: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace art
