/*
 * Keeps a sprite's box in step with its frame and turns both into vertices. The setters and onLoad
 * go through applySizeMode(), which writes the UITransform's size; buildGeometry() later reads
 * that size back, so it never looks at the size mode.
 */
#include "engine/ui/sprite.h"

#include "engine/core/node.h"
#include "engine/ui/ui_transform.h"

namespace vl {

void Sprite::setSpriteFrame(std::shared_ptr<SpriteFrame> frame) {
  _spriteFrame = std::move(frame);
  applySizeMode();
}

void Sprite::setSizeMode(int mode) {
  _sizeMode = mode;
  applySizeMode();
}

void Sprite::applySizeMode() {
  // A frame may be set before the sprite has a node; the size is then applied by onLoad.
  if (!_spriteFrame || !node() || _sizeMode == CUSTOM) return;
  auto* t = node()->getComponent<UITransform>();
  if (!t) return;
  if (_sizeMode == TRIMMED) t->setContentSize(_spriteFrame->rect.width, _spriteFrame->rect.height);
  else if (_sizeMode == RAW) t->setContentSize(_spriteFrame->originalSize);
}

SpriteGeometry Sprite::buildGeometry() const {
  if (!_spriteFrame || !node()) return {};
  const auto* t = node()->getComponent<UITransform>();
  if (!t) return {};
  const auto uv = _spriteFrame->uv();
  if (_type == SLICED) {
    const CapInsets& c = _spriteFrame->insets;
    // Insets are passed in frame pixels, unscaled, because the builder fits them to the box.
    return buildSlicedSprite(t->contentSize(), t->anchorPoint(), uv,
                             {_spriteFrame->rect.width, _spriteFrame->rect.height}, {c.left, c.top, c.right, c.bottom});
  }
  return buildSimpleSprite(t->contentSize(), t->anchorPoint(), uv);
}

}  // namespace vl
