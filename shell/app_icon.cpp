#include "app_icon.h"

#include <algorithm>
#include <cmath>

namespace vorlane {
namespace {

struct Color {
  float r, g, b, a;
};

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// Coverage of a rounded square of half-size 0.5 and corner radius r, at (u, v) in [0, 1]^2, with a
// one-pixel soft edge (`pixel` is the pixel size in the same units).
float tile_coverage(float u, float v, float r, float pixel) {
  float dx = std::max(std::abs(u - 0.5f) - (0.5f - r), 0.0f);
  float dy = std::max(std::abs(v - 0.5f) - (0.5f - r), 0.0f);
  float outside = std::sqrt(dx * dx + dy * dy) - r;
  return std::clamp(0.5f - outside / pixel, 0.0f, 1.0f);
}

// Height of the terrain band's centre line at u, in tile units from the top (y down).
float terrain_line(float u) { return 0.58f - 0.13f * std::sin(u * 5.2f + 0.6f); }

}  // namespace

RgbaImage render_app_icon(int size) {
  size = std::max(size, 1);
  RgbaImage image{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
  const float pixel = 1.0f / static_cast<float>(size);
  const Color sky_top{0.20f, 0.42f, 0.78f, 1}, sky_low{0.62f, 0.82f, 0.95f, 1};
  const Color grass{0.36f, 0.72f, 0.26f, 1}, grass_dark{0.22f, 0.50f, 0.16f, 1};
  const Color soil{0.45f, 0.29f, 0.16f, 1}, soil_dark{0.30f, 0.18f, 0.10f, 1};
  const Color sun{1.0f, 0.86f, 0.35f, 1};

  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      float u = (static_cast<float>(px) + 0.5f) * pixel;
      float v = (static_cast<float>(py) + 0.5f) * pixel;
      Color c = mix(sky_top, sky_low, v);
      float sun_d = std::hypot(u - 0.73f, v - 0.27f);
      c = mix(c, sun, std::clamp((0.12f - sun_d) / pixel + 0.5f, 0.0f, 1.0f));

      float line = terrain_line(u);
      float half = 0.075f;  // half thickness of the grass band
      if (v > line + half) {  // soil under the band, with diagonal stripes like a repeated texture
        float stripe = std::fmod((u + v) * 9.0f, 1.0f) < 0.5f ? 0.0f : 1.0f;
        c = mix(soil, soil_dark, 0.25f + 0.35f * stripe * std::min(1.0f, (v - line) * 2.5f));
      }
      float band = std::abs(v - line);
      if (band <= half) c = mix(grass, grass_dark, band / half * 0.8f);
      float edge = std::clamp((band - half) / pixel + 0.5f, 0.0f, 1.0f);
      if (band > half && band < half + pixel) c = mix(grass_dark, c, edge);

      c.a = tile_coverage(u, v, 0.2f, pixel);
      std::uint8_t* out = &image.pixels[(static_cast<std::size_t>(py) * size + px) * 4];
      out[0] = static_cast<std::uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
      out[1] = static_cast<std::uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
      out[2] = static_cast<std::uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
      out[3] = static_cast<std::uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
    }
  }
  return image;
}

}  // namespace vorlane
