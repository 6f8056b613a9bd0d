/*
 * Turns raw texture bytes into one tint: the buffer is checked, a small block averaged, the
 * average lightened in HSL and converted back to bytes.
 */
#include "terrain/builders/marker_colour.h"

#include <algorithm>

#include "geometry/builders/useful_tools.h"

namespace vl {

std::optional<Color> markerColourFromTexels(std::span<const uint8_t> rgba, int width, int height, uint8_t alpha) {
  if (width <= 0 || height <= 0) return std::nullopt;
  // Dividing instead of multiplying keeps large dimensions from overflowing; 60 bytes at width 4
  // hold 3 full rows, so height 4 fails.
  if (rgba.size() / 4 / static_cast<std::size_t>(width) < static_cast<std::size_t>(height)) return std::nullopt;

  const int top = std::max(0, height / 2 - 2);
  const int bottom = std::min(height, top + 4);
  const int right = std::min(width, 4);
  double sum[3] = {0, 0, 0};
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < right; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
      for (int c = 0; c < 3; ++c) sum[c] += rgba[at + c];
      ++count;
    }
  if (count == 0) return std::nullopt;

  auto hsl = UsefulTools::rgbToHsl(sum[0] / count, sum[1] / count, sum[2] / count);
  hsl[2] = std::min(hsl[2] + kMarkerLighten, kMarkerMaxLightness);
  const auto rgb = UsefulTools::hslToRgb(hsl[0], hsl[1], hsl[2]);
  // Clamped first, since casting an out-of-range double to uint8_t is undefined; fractions are cut
  // off.
  const auto channel = [](double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); };
  return Color{channel(rgb[0]), channel(rgb[1]), channel(rgb[2]), alpha};
}

}  // namespace vl
