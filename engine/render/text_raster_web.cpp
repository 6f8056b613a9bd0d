// Page text rasteriser: measures and draws with a canvas 2D context and reads the pixels back.
// One hidden canvas is kept for all labels; it is resized per label.
#include <emscripten.h>

#include "engine/render/text_raster.h"

// clang-format off
EM_JS(void, vl_text_context, (), {
  if (Module.__vlText) return;
  var canvas = (typeof document !== 'undefined') ? document.createElement('canvas') : new OffscreenCanvas(1, 1);
  Module.__vlText = canvas.getContext('2d', { willReadFrequently: true });
});

// Width depends on the context's current font, so the font is set before every measurement, with
// the same string that vl_text_line draws with.
EM_JS(double, vl_text_measure, (const char* text, double sizePx, const char* family), {
  var ctx = Module.__vlText;
  ctx.font = sizePx + 'px ' + UTF8ToString(family) + ', sans-serif';
  return ctx.measureText(UTF8ToString(text)).width;
});

// Must run before a label's first vl_text_line, as it wipes the canvas. The font, alignment and
// fill are lost too, which is why vl_text_line sets them on each call.
EM_JS(void, vl_text_begin, (int width, int height), {
  var ctx = Module.__vlText;
  ctx.canvas.width = width;   // resizing also resets the context state and clears to transparent
  ctx.canvas.height = height;
  ctx.clearRect(0, 0, width, height);
});

// x is the line's left edge and middleY its vertical middle, matching TextLine. Colour channels
// are 0 to 255, but CSS wants alpha from 0 to 1, hence the division.
EM_JS(void, vl_text_line, (const char* text, double x, double middleY, double sizePx, const char* family,
                           int r, int g, int b, int a), {
  var ctx = Module.__vlText;
  ctx.font = sizePx + 'px ' + UTF8ToString(family) + ', sans-serif';
  ctx.textAlign = 'left';
  ctx.textBaseline = 'middle';
  ctx.fillStyle = 'rgba(' + r + ',' + g + ',' + b + ',' + (a / 255) + ')';
  ctx.fillText(UTF8ToString(text), x, middleY);
});

// Writes width * height * 4 bytes straight into the wasm heap, so out must already have that much
// room.
EM_JS(void, vl_text_read, (unsigned char* out, int width, int height), {
  var data = Module.__vlText.getImageData(0, 0, width, height).data;
  HEAPU8.set(data, out);
});
// clang-format on

namespace vl::gfx {

RasterizedText rasterizeText(const TextRequest& request) {
  vl_text_context();
  RasterizedText out;
  // The canvas side reads up to a terminating NUL, which a string_view does not promise, so the
  // line is copied into a string first.
  out.layout = layoutText(request, [&](std::string_view line, float size) {
    std::string s(line);
    return float(vl_text_measure(s.c_str(), size, request.fontFamily.c_str()));
  });
  out.fontSize = out.layout.fontSize;
  out.image.width = out.layout.width;
  out.image.height = out.layout.height;
  out.image.rgba.assign(size_t(out.image.width) * size_t(out.image.height) * 4, 0);
  vl_text_begin(out.image.width, out.image.height);
  for (const TextLine& line : out.layout.lines) {
    // An empty line has nothing to draw; its height is already counted in the other lines'
    // middleY.
    if (line.text.empty()) continue;
    vl_text_line(line.text.c_str(), line.x, line.middleY, out.layout.fontSize, request.fontFamily.c_str(),
                 request.color.r, request.color.g, request.color.b, request.color.a);
  }
  vl_text_read(out.image.rgba.data(), out.image.width, out.image.height);
  return out;
}

}  // namespace vl::gfx
