// Native text rasteriser: the layout with approximate metrics and a transparent image of its size.
#include "engine/render/text_raster.h"

namespace vl::gfx {

RasterizedText rasterizeText(const TextRequest& request) {
  RasterizedText out;
  out.layout = layoutText(request, approximateTextWidth);
  out.fontSize = out.layout.fontSize;
  out.image.width = out.layout.width;
  out.image.height = out.layout.height;
  out.image.rgba.assign(size_t(out.image.width) * size_t(out.image.height) * 4, 0);
  return out;
}

}  // namespace vl::gfx
