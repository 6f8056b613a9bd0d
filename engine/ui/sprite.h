// sprite.h — "cc.Sprite": draws a sprite frame into the node's UITransform rectangle, tinted.
//
// Size modes: 0 custom (draw at the content size as it is), 1 trimmed (the content size follows
// the frame's rectangle), 2 raw (the content size follows the frame's untrimmed size). Types:
// 0 simple (one quad), 1 sliced (nine-patch from the frame's cap insets). The frame's rectangle
// always fills the content box.
#pragma once

#include <memory>

#include "engine/assets/sprite_frame.h"
#include "engine/core/component.h"
#include "engine/ui/sprite_geometry.h"
#include "engine/ui/ui_transform.h"

namespace vl {

class Sprite : public Component {
  VL_COMPONENT("cc.Sprite")

 public:
  using RequiredComponents = Requires<UITransform>;
  enum SizeMode { CUSTOM = 0, TRIMMED = 1, RAW = 2 };
  enum Type { SIMPLE = 0, SLICED = 1 };

  std::shared_ptr<SpriteFrame> _spriteFrame;
  int _sizeMode = TRIMMED;
  int _type = SIMPLE;
  Color _color = Color::white();

  const std::shared_ptr<SpriteFrame>& spriteFrame() const { return _spriteFrame; }
  void setSpriteFrame(std::shared_ptr<SpriteFrame> frame);
  Color color() const { return _color; }
  void setColor(Color c) { _color = c; }
  int sizeMode() const { return _sizeMode; }
  void setSizeMode(int mode);
  int type() const { return _type; }
  void setType(int type) { _type = type; }

  /// Vertices in the node's frame for the current frame, type and content box; empty when there is
  /// no frame or no UITransform.
  SpriteGeometry buildGeometry() const;

 protected:
  void onLoad() override { applySizeMode(); }

 private:
  void applySizeMode();
};

}  // namespace vl
