/*
 * Computes where each line of a label goes, and how big its image is, without drawing anything.
 * layoutText splits the text, lowers the font size if asked until the lines fit the box, then
 * measures each line once more at the final size and positions it. All widths come from the
 * caller's measure function, so the same steps serve real fonts and approximateTextWidth.
 */
#include "engine/render/text_raster.h"

#include <algorithm>
#include <cmath>

namespace vl::gfx {
namespace {

// Keeps empty lines, because they take up height: "a\n" gives "a" and "", and an empty text gives
// one empty line. A "\r" before the break is dropped so that it is not measured or drawn.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

// NaN, infinity, zero and negative values all give the fallback; for a box side the fallback 0
// means no limit.
float finiteOr(float v, float fallback) { return std::isfinite(v) && v > 0 ? v : fallback; }

}  // namespace

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx). One ASCII letter and one
// three-byte character make 0.6 + 1.0 = 1.6 em, or 64 px at size 40.
float approximateTextWidth(std::string_view line, float fontSizePx) {
  float ems = 0;
  for (unsigned char c : line) {
    if (c < 0x80) ems += 0.6f;        // ASCII
    else if ((c & 0xC0) != 0x80) ems += 1.0f;  // lead byte of a multi-byte code point (CJK)
  }
  return ems * fontSizePx;
}

TextLayout layoutText(const TextRequest& request, const MeasureText& measure) {
  const float askedSize = finiteOr(request.fontSize, 40);
  const float askedLine = finiteOr(request.lineHeight, askedSize);
  const float boxW = finiteOr(request.boxWidth, 0), boxH = finiteOr(request.boxHeight, 0);
  const std::vector<std::string> texts = splitLines(request.text);

  const auto widest = [&](float size) {
    float w = 0;
    for (const std::string& t : texts) w = std::max(w, measure(t, size));
    return w;
  };
  const auto fits = [&](float size) {
    // Line height shrinks in step with the font: 50 px lines asked for at size 40 become 25 px at
    // size 20.
    const float lineH = askedLine * size / askedSize;
    const float slack = 0.01f;  // measurement rounding
    return (boxW <= 0 || widest(size) <= boxW + slack) && (boxH <= 0 || lineH * float(texts.size()) <= boxH + slack);
  };

  float size = askedSize;
  if (request.shrinkToFit && !fits(size)) {
    // First guess from the overflow ratio (widths grow about linearly with size), then step down.
    float scale = 1;
    const float w = widest(size);
    if (boxW > 0 && w > boxW) scale = std::min(scale, boxW / w);
    const float h = askedLine * float(texts.size());
    if (boxH > 0 && h > boxH) scale = std::min(scale, boxH / h);
    // A 200 px line in a 100 px box starts at half the asked size. The loop then takes off one
    // pixel at a time, since real widths are not exactly linear, and stops at 1 px even if the
    // text still overflows.
    size = std::max(1.0f, askedSize * scale);
    while (!fits(size) && size > 1) size = std::max(1.0f, size - 1);
  }

  TextLayout out;
  out.fontSize = size;
  out.lineHeight = askedLine * size / askedSize;
  const float blockH = out.lineHeight * float(texts.size());
  float maxW = 0;
  for (const std::string& t : texts) {
    TextLine line;
    line.text = t;
    line.width = measure(t, size);
    maxW = std::max(maxW, line.width);
    out.lines.push_back(std::move(line));
  }
  const float imageW = boxW > 0 ? boxW : maxW;
  const float imageH = boxH > 0 ? boxH : blockH;
  // Rounds up so that a fraction of a pixel is not cut off, and gives an empty text a side of 1
  // rather than 0.
  const auto side = [](float v) { return int(std::clamp(std::ceil(v), 1.0f, float(kMaxTextImageSide))); };
  out.width = side(imageW);
  out.height = side(imageH);

  // Two 40 px lines centred in a 100 px box start at 10, with middles at 30 and 70. If the block
  // is higher than the box, top goes negative and the overflow is shared between both edges.
  float top = 0;
  if (request.vAlign == TextVAlign::Center) top = (imageH - blockH) / 2;
  else if (request.vAlign == TextVAlign::Bottom) top = imageH - blockH;
  for (size_t i = 0; i < out.lines.size(); ++i) {
    TextLine& line = out.lines[i];
    if (request.hAlign == TextHAlign::Left) line.x = 0;
    else if (request.hAlign == TextHAlign::Center) line.x = (imageW - line.width) / 2;
    else line.x = imageW - line.width;
    line.middleY = top + (float(i) + 0.5f) * out.lineHeight;
  }
  return out;
}

}  // namespace vl::gfx
