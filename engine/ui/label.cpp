/*
 * Builds a request from the label's fields and box, and rasterises only when it differs from the
 * last one. Drawing and asking for the font size both go through updateTexture, so they share one
 * cached result. The result may also resize the node's box, depending on the overflow mode.
 */
#include "engine/ui/label.h"

#include <cmath>

#include "engine/core/engine_context.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/ui_transform.h"

namespace vl {

LabelRasterRequest Label::currentRequest() const {
  LabelRasterRequest r;
  r.text = _string;
  r.fontSize = std::isfinite(_fontSize) && _fontSize > 0 ? _fontSize : 40;
  // Falls back to the font size already checked above, so the line height is positive too.
  r.lineHeight = std::isfinite(_lineHeight) && _lineHeight > 0 ? _lineHeight : r.fontSize;
  r.hAlign = _horizontalAlign;
  r.vAlign = _verticalAlign;
  r.fontFamily = _fontFamily;
  const auto* t = node() ? node()->getComponent<UITransform>() : nullptr;
  if (t && (_overflow == CLAMP || _overflow == SHRINK)) {
    r.boxWidth = t->width();
    r.boxHeight = t->height();
  } else if (t && _overflow == RESIZE_HEIGHT) {
    r.boxWidth = t->width();
  }
  r.shrinkToFit = _overflow == SHRINK;
  return r;
}

void Label::updateTexture(const LabelRasterizer& raster) {
  if (!raster) return;
  LabelRasterRequest request = currentRequest();
  if (rastered_ && *rastered_ == request) return;
  LabelRasterResult result = raster(request);
  ++rasterCount_;
  // Remembered before the result is checked: a request that yields no image is not tried again on
  // every draw, only once the request changes.
  rastered_ = request;
  actualFontSize_ = result.fontSize;
  // Four bytes per pixel, so a 20 × 10 image must bring exactly 800.
  if (result.width <= 0 || result.height <= 0 ||
      result.rgba.size() != size_t(result.width) * size_t(result.height) * 4) {
    engineWarn("Label on '", node() ? node()->name() : "", "': the text service returned no image");
    texture_.reset();
    return;
  }
  // Later text goes into the same texture object, which lets the renderer refresh its device copy
  // instead of making another.
  if (!texture_) {
    texture_ = std::make_shared<Texture2D>();
    texture_->name = "label";
  }
  // The box follows the text where the overflow mode says so (sizes in design units = pixels).
  if (auto* t = node() ? node()->getComponent<UITransform>() : nullptr) {
    if (_overflow == NONE) t->setContentSize(float(result.width), float(result.height));
    else if (_overflow == RESIZE_HEIGHT) t->setContentSize(t->width(), float(result.height));
    // A resized box changes the request; remember the one that matches the new box.
    rastered_ = currentRequest();
  }
  texture_->setPixels(result.width, result.height, std::move(result.rgba));
}

float Label::actualFontSize() {
  EngineContext* engine = node() ? node()->engine() : nullptr;
  if (const LabelRasterizer* rasterizer = engine ? engine->find<LabelRasterizer>() : nullptr) updateTexture(*rasterizer);
  return rastered_ ? actualFontSize_ : _fontSize;
}

std::shared_ptr<Texture2D> Label::renderTexture(const LabelRasterizer& rasterizer) {
  // Returns before rasterising and keeps the old texture, so putting the previous text back needs
  // no new raster.
  if (_string.empty()) return nullptr;
  updateTexture(rasterizer);
  return texture_;
}

}  // namespace vl
