// text_raster.h — turns a label's text into an RGBA8 image for a texture.
//
// Layout is ours (text_layout.cpp): "\n" breaks lines, lines are aligned in the box, and
// shrink-to-fit lowers the font size (and the line height with it) until every line fits. Only
// measuring and drawing glyphs belong to a platform:
//   - page: the browser's canvas 2D text (system sans-serif font; CJK through the system's
//     fallback fonts), read back with getImageData (straight alpha);
//   - native: a deterministic stub measuring 0.6 em per ASCII character and 1 em per other
//     character, returning a transparent image of the right size, so layout code is testable.
// Sizes are pixels; one design unit is one pixel at the 720-high design resolution.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_types.h"

namespace vl::gfx {

/// Values as scenes store them (LEFT 0, CENTER 1, RIGHT 2; TOP 0, CENTER 1, BOTTOM 2).
enum class TextHAlign { Left = 0, Center = 1, Right = 2 };
enum class TextVAlign { Top = 0, Center = 1, Bottom = 2 };

/// Defaults: 40 px text on 40 px lines, centred, white, no box (the image wraps the text).
struct TextRequest {
  std::string text;  // UTF-8
  float fontSize = 40;
  float lineHeight = 40;
  TextHAlign hAlign = TextHAlign::Center;
  TextVAlign vAlign = TextVAlign::Center;
  float boxWidth = 0;   // 0: as wide as the widest line
  float boxHeight = 0;  // 0: as high as the lines
  Color color;
  bool shrinkToFit = false;  // only with a box
  std::string fontFamily = "Arial";
};

struct TextLine {
  std::string text;
  float width = 0;    // measured at the used font size
  float x = 0;        // left edge of the line in the image, pixels from the left
  float middleY = 0;  // vertical middle of the line box, pixels from the top
};

/// Largest image side a label may ask for; bigger requests are cut to it (a broken size must not
/// allocate gigabytes).
inline constexpr int kMaxTextImageSide = 4096;

struct TextLayout {
  float fontSize = 0;    // the size actually used (smaller than asked after shrink-to-fit)
  float lineHeight = 0;  // scaled with the font size
  int width = 0, height = 0;  // image size in pixels, 1 … kMaxTextImageSide
  std::vector<TextLine> lines;
};

/// Width in pixels of one line (no "\n") at a font size.
using MeasureText = std::function<float(std::string_view line, float fontSizePx)>;

/// Lays out `request` with the given measure. Pure: no platform calls.
TextLayout layoutText(const TextRequest& request, const MeasureText& measure);

/// The native stub's metric: 0.6 em per ASCII character, 1 em per other code point.
float approximateTextWidth(std::string_view line, float fontSizePx);

struct RasterizedText {
  Image image;
  float fontSize = 0;  // size actually used
  TextLayout layout;
};

/// Lays out and draws the text with the platform's rasteriser (see above).
RasterizedText rasterizeText(const TextRequest& request);

}  // namespace vl::gfx
