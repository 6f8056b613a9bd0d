// label.h — "cc.Label": a text in the node's UITransform box, drawn as a rasterised texture.
//
// Overflow: 0 none (the box takes the text's size), 1 clamp (text laid out in the box, what
// overflows is cut), 2 shrink (the font shrinks until every line fits the box), 3 resize height
// (the box's height follows the lines). "\n" breaks lines; there is no automatic wrapping.
// The text is re-rasterised lazily (at the next draw or actualFontSize()) only when the text,
// sizes, alignment, overflow, font or box changed; colour changes only re-tint.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/assets/texture.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/label_raster.h"
#include "engine/ui/ui_transform.h"

namespace vl {

class Label : public Component {
  VL_COMPONENT("cc.Label")

 public:
  using RequiredComponents = Requires<UITransform>;
  enum Overflow { NONE = 0, CLAMP = 1, SHRINK = 2, RESIZE_HEIGHT = 3 };

  std::string _string = "label";
  float _fontSize = 40;
  float _lineHeight = 40;
  int _horizontalAlign = 1;
  int _verticalAlign = 1;
  int _overflow = NONE;
  Color _color = Color::white();
  std::string _fontFamily = "Arial";
  bool _isSystemFontUsed = true;
  bool _enableWrapText = true;  // stored by scenes; lines break at "\n" only

  const std::string& string() const { return _string; }
  void setString(std::string s) { _string = std::move(s); }
  Color color() const { return _color; }
  void setColor(Color c) { _color = c; }
  float fontSize() const { return _fontSize; }
  void setFontSize(float s) { _fontSize = s; }
  float lineHeight() const { return _lineHeight; }
  void setLineHeight(float h) { _lineHeight = h; }
  int overflow() const { return _overflow; }
  void setOverflow(int o) { _overflow = o; }

  /// Font size in use after shrink-to-fit (rasterises through the engine's text service if
  /// needed); the stored size while the label is outside a running scene.
  float actualFontSize();
  /// Brings the texture up to date through `rasterizer` (the renderer's); nullptr when there is
  /// nothing to draw.
  std::shared_ptr<Texture2D> renderTexture(const LabelRasterizer& rasterizer);
  /// How many times the text was rasterised (tests check that unchanged text is not redone).
  uint32_t rasterCount() const { return rasterCount_; }

 private:
  LabelRasterRequest currentRequest() const;
  void updateTexture(const LabelRasterizer& raster);

  std::shared_ptr<Texture2D> texture_;
  std::optional<LabelRasterRequest> rastered_;
  float actualFontSize_ = 0;
  uint32_t rasterCount_ = 0;
};

}  // namespace vl
