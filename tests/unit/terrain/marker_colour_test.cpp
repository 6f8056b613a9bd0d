/*
 * Checks the colour markerColourFromTexels derives from raw RGBA texels: the mean of a 4×4 block
 * at the middle of the left edge, its lightness raised by 0.16, with the caller's alpha. Buffers
 * come from filled, are altered by paint, then go in with their dimensions. Unusable buffers or
 * dimensions must give no colour.
 */
#include "terrain/builders/marker_colour.h"

#include <gtest/gtest.h>

#include <vector>

namespace vl {
namespace {

std::vector<uint8_t> filled(int w, int h, Color c) {
  std::vector<uint8_t> px(static_cast<std::size_t>(w * h) * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = c.r;
    px[i + 1] = c.g;
    px[i + 2] = c.b;
    px[i + 3] = c.a;
  }
  return px;
}

// Rows follow one another at four bytes a texel, so in a 16-wide buffer (3, 14) starts at byte
// 908; x and y are not bounds-checked.
void paint(std::vector<uint8_t>& px, int w, int x, int y, Color c) {
  const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 4;
  px[at] = c.r, px[at + 1] = c.g, px[at + 2] = c.b, px[at + 3] = c.a;
}

TEST(MarkerColour, LightensTheAverageOfTheLeftEdgeBlock) {
  struct Case {
    const char* name;
    Color texel;
    Color expected;
  } cases[] = {
      {"red: lightness 0.5 → 0.66", {255, 0, 0}, {255, 82, 82, 200}},
      {"white: lightness capped at 0.95", {255, 255, 255}, {242, 242, 242, 200}},
      {"black: grey 0.16", {0, 0, 0}, {41, 41, 41, 200}},
  };
  for (const auto& c : cases) {
    // Only the block at the middle of the left edge carries the colour; the rest would shift it.
    const int w = 16, h = 32;
    auto px = filled(w, h, {0, 0, 255, 255});
    // For h = 32 these are rows 14 to 17.
    for (int y = h / 2 - 2; y < h / 2 + 2; ++y)
      for (int x = 0; x < 4; ++x) paint(px, w, x, y, c.texel);
    EXPECT_EQ(markerColourFromTexels(px, w, h, 200), c.expected) << c.name;
  }
}

TEST(MarkerColour, AveragesAllSixteenTexels) {
  const int w = 8, h = 8;
  auto px = filled(w, h, {0, 0, 0});
  for (int y = 2; y < 6; ++y)
    for (int x = 0; x < 4; x += 2) paint(px, w, x, y, {255, 255, 255});  // half the block white
  // Average 127.5 grey → lightness 0.5 + 0.16 → 168.3 → 168.
  EXPECT_EQ(markerColourFromTexels(px, w, h, 17), (Color{168, 168, 168, 17}));
}

TEST(MarkerColour, SmallOrBrokenBuffers) {
  // Smaller than the 4×4 block, yet a colour is still expected from the texels there are.
  const auto tiny = filled(2, 2, {255, 0, 0});
  EXPECT_EQ(markerColourFromTexels(tiny, 2, 2, 255), (Color{255, 82, 82, 255}));
  EXPECT_FALSE(markerColourFromTexels({}, 0, 0, 255));
  EXPECT_FALSE(markerColourFromTexels(tiny, 4, 4, 255));   // shorter than width × height × 4
  EXPECT_FALSE(markerColourFromTexels(tiny, -2, 2, 255));
}

}  // namespace
}  // namespace vl
