// label_raster.h — the text service labels draw through, as plain values.
//
// The renderer owns the platform's rasteriser (browser canvas text on the page, a deterministic
// stub natively): it hands it to the labels it draws, and its engine lends it to the running
// scene (EngineContext::find<LabelRasterizer>) for a label asked for its font size. Text is
// rasterised in white: the label's colour tints the quad, so a colour change never re-rasterises.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vl {

struct LabelRasterRequest {
  std::string text;       // UTF-8, "\n" breaks lines
  float fontSize = 40;    // pixels = design units
  float lineHeight = 40;
  int hAlign = 1;         // 0 left, 1 centre, 2 right
  int vAlign = 1;         // 0 top, 1 centre, 2 bottom
  float boxWidth = 0;     // 0: as wide as the text
  float boxHeight = 0;    // 0: as high as the lines
  bool shrinkToFit = false;
  std::string fontFamily = "Arial";
  bool operator==(const LabelRasterRequest&) const = default;
};

struct LabelRasterResult {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // straight alpha, rows top to bottom
  float fontSize = 0;         // size actually used (smaller after shrink-to-fit)
};

using LabelRasterizer = std::function<LabelRasterResult(const LabelRasterRequest&)>;

}  // namespace vl
