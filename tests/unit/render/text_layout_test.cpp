/*
 * Checks the text path from width measurement through line placement to the finished RGBA image.
 * Expected values rest on the approximate metric of 0.6 em for an ASCII character and 1 em for a
 * CJK one, so they can be worked out by hand. One test calls the layout directly with that metric;
 * the others go through rasterization, which returns the final font size, the layout and the
 * pixels together.
 */
#include "engine/render/text_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vl::gfx {
namespace {

TEST(TextLayout, StubMetricCountsAsciiAndCjk) {
  EXPECT_FLOAT_EQ(approximateTextWidth("abc", 10), 18);
  EXPECT_FLOAT_EQ(approximateTextWidth("基础地形1", 40), 4 * 40 + 0.6f * 40);
  EXPECT_FLOAT_EQ(approximateTextWidth("", 40), 0);
}

// At size 40 the text measures 200 by 100. A 150 by 25 box allows a scale of 0.75 by width but
// 0.25 by height; the smaller one wins and gives size 10.
TEST(TextLayout, ShrinkToFitLowersSizeUntilEveryLineFits) {
  // Widest line "回到主场景" is 5 em; two lines of 1.25 em each.
  const struct {
    const char* name;
    float boxW, boxH;
    bool shrink;
    float expectedSize;
  } cases[] = {
      {"fits already", 400, 200, true, 40},
      {"too wide", 100, 200, true, 20},
      {"too high", 400, 50, true, 20},
      {"both, height wins", 150, 25, true, 10},
      {"no shrink keeps the size", 100, 50, false, 40},
  };
  for (const auto& c : cases) {
    TextRequest r;
    r.text = "基础地形1\n回到主场景";
    r.fontSize = 40;
    r.lineHeight = 50;
    r.boxWidth = c.boxW;
    r.boxHeight = c.boxH;
    r.shrinkToFit = c.shrink;
    const RasterizedText t = rasterizeText(r);
    EXPECT_FLOAT_EQ(t.fontSize, c.expectedSize) << c.name;
    // Line height shrinks in step with the font: at size 10 it is 50 * 10 / 40 = 12.5, so two
    // lines fill the 25 px box.
    EXPECT_FLOAT_EQ(t.layout.lineHeight, 50 * c.expectedSize / 40) << c.name;
    // With a box given, the image takes the box's size, even when shrinking is off and the text is
    // wider.
    EXPECT_EQ(t.image.width, int(c.boxW)) << c.name;
    EXPECT_EQ(t.image.height, int(c.boxH)) << c.name;
    EXPECT_EQ(t.image.rgba.size(), size_t(t.image.width * t.image.height * 4)) << c.name;
    if (c.shrink) {
      for (const TextLine& line : t.layout.lines) EXPECT_LE(line.width, c.boxW) << c.name;
    }
  }
}

// The two lines form a block 40 px high. Centred in 100 px it starts at 30, so the first middle is
// 30 + 10 = 40; at the bottom it starts at 60, giving 70. Horizontally each line is aligned by its
// own width: centring gives (100 - 12) / 2 = 44 and (100 - 24) / 2 = 38.
TEST(TextLayout, LinesAreAlignedInTheBox) {
  TextRequest r;
  r.text = "ab\nabcd";  // 12 and 24 px at 10 px
  r.fontSize = 10;
  r.lineHeight = 20;
  r.boxWidth = 100;
  r.boxHeight = 100;
  const struct {
    TextHAlign h;
    TextVAlign v;
    float x0, x1, firstMiddle;
  } cases[] = {
      {TextHAlign::Left, TextVAlign::Top, 0, 0, 10},
      {TextHAlign::Center, TextVAlign::Center, 44, 38, 40},
      {TextHAlign::Right, TextVAlign::Bottom, 88, 76, 70},
  };
  for (const auto& c : cases) {
    r.hAlign = c.h;
    r.vAlign = c.v;
    const TextLayout l = layoutText(r, approximateTextWidth);
    // Stops the test here on a wrong count, since the checks below index both lines.
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_FLOAT_EQ(l.lines[0].x, c.x0);
    EXPECT_FLOAT_EQ(l.lines[1].x, c.x1);
    EXPECT_FLOAT_EQ(l.lines[0].middleY, c.firstMiddle);
    EXPECT_FLOAT_EQ(l.lines[1].middleY, c.firstMiddle + 20);
  }
}

TEST(TextLayout, BrokenSizesGiveABoundedImage) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    float fontSize, lineHeight, boxW, boxH;
  } cases[] = {
      {"NaN sizes", nan, nan, nan, nan},
      {"negative sizes", -5, -5, -10, -10},
      {"infinite box", 40, 40, inf, inf},
      {"enormous font", 1e7f, 1e7f, 0, 0},
  };
  for (const auto& c : cases) {
    TextRequest r;
    r.text = "abc\n基础";
    r.fontSize = c.fontSize;
    r.lineHeight = c.lineHeight;
    r.boxWidth = c.boxW;
    r.boxHeight = c.boxH;
    r.shrinkToFit = true;
    const RasterizedText t = rasterizeText(r);
    EXPECT_TRUE(std::isfinite(t.fontSize) && t.fontSize > 0) << c.name;
    EXPECT_GE(t.image.width, 1) << c.name;
    EXPECT_LE(t.image.width, kMaxTextImageSide) << c.name;
    EXPECT_LE(t.image.height, kMaxTextImageSide) << c.name;
    // Each side is widened before multiplying, so the byte count is not computed in int.
    EXPECT_EQ(t.image.rgba.size(), size_t(t.image.width) * size_t(t.image.height) * 4) << c.name;
  }
}

// The widest line sets the width and the line count sets the height: ten characters at 6 px give
// 60, and three lines of 20 px give 60.
TEST(TextLayout, WithoutABoxTheImageWrapsTheText) {
  const struct {
    const char* text;
    int w, h;
  } cases[] = {
      {"abcd", 24, 20},
      {"ab\n\nabcdefghij", 60, 60},  // an empty line still takes its height
      {"", 1, 20},                   // never a zero-sized image
  };
  for (const auto& c : cases) {
    TextRequest r;
    r.text = c.text;
    r.fontSize = 10;
    r.lineHeight = 20;
    r.shrinkToFit = true;  // no box: nothing to shrink to
    const RasterizedText t = rasterizeText(r);
    EXPECT_EQ(t.image.width, c.w) << c.text;
    EXPECT_EQ(t.image.height, c.h) << c.text;
    EXPECT_FLOAT_EQ(t.fontSize, 10) << c.text;
  }
}

}  // namespace
}  // namespace vl::gfx
