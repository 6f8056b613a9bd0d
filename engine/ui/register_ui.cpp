#include "engine/core/reflection.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/debug_shapes.h"
#include "engine/ui/label.h"
#include "engine/ui/mesh_renderer.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_opacity.h"
#include "engine/ui/ui_transform.h"
#include "engine/ui/widget.h"

namespace vl {

void registerUiComponents(ClassRegistry& r) {
  r.define<UITransform>()
      .field("_contentSize", &UITransform::_contentSize)
      .field("_anchorPoint", &UITransform::_anchorPoint)
      .accessor("contentSize", &UITransform::contentSizeVec, &UITransform::setContentSizeVec)
      .accessor("anchorPoint", &UITransform::anchorVec, &UITransform::setAnchorVec)
      .accessor("width", &UITransform::width)
      .accessor("height", &UITransform::height);

  r.define<Sprite>()
      .field("_spriteFrame", &Sprite::_spriteFrame)
      .field("_sizeMode", &Sprite::_sizeMode)
      .field("_type", &Sprite::_type)
      .field("_color", &Sprite::_color)
      .accessor("spriteFrame", &Sprite::spriteFrame, &Sprite::setSpriteFrame)
      .accessor("sizeMode", &Sprite::sizeMode, &Sprite::setSizeMode)
      .accessor("type", &Sprite::type, &Sprite::setType)
      .accessor("color", &Sprite::color, &Sprite::setColor);

  r.define<Label>()
      .field("_string", &Label::_string)
      .field("_fontSize", &Label::_fontSize)
      .field("_lineHeight", &Label::_lineHeight)
      .field("_horizontalAlign", &Label::_horizontalAlign)
      .field("_verticalAlign", &Label::_verticalAlign)
      .field("_overflow", &Label::_overflow)
      .field("_color", &Label::_color)
      .field("_fontFamily", &Label::_fontFamily)
      .field("_isSystemFontUsed", &Label::_isSystemFontUsed)
      .field("_enableWrapText", &Label::_enableWrapText)
      .accessor("string", &Label::string, &Label::setString)
      .accessor("fontSize", &Label::fontSize, &Label::setFontSize)
      .accessor("lineHeight", &Label::lineHeight, &Label::setLineHeight)
      .accessor("overflow", &Label::overflow, &Label::setOverflow)
      .accessor("color", &Label::color, &Label::setColor);

  r.define<UIOpacity>()
      .field("_opacity", &UIOpacity::_opacity)
      .accessor("opacity", &UIOpacity::opacity, &UIOpacity::setOpacity);

  r.define<Widget>()
      .field("_alignFlags", &Widget::_alignFlags)
      .field("_top", &Widget::_top)
      .field("_bottom", &Widget::_bottom)
      .field("_left", &Widget::_left)
      .field("_right", &Widget::_right)
      .field("_horizontalCenter", &Widget::_horizontalCenter)
      .field("_verticalCenter", &Widget::_verticalCenter)
      .field("_alignMode", &Widget::_alignMode)
      .accessor("alignFlags", &Widget::alignFlags, &Widget::setAlignFlags);

  r.define<Camera>()
      .field("_projection", &Camera::_projection)
      .field("_orthoHeight", &Camera::_orthoHeight)
      .field("_fov", &Camera::_fov)
      .field("_near", &Camera::_near)
      .field("_far", &Camera::_far)
      .field("_priority", &Camera::_priority)
      .field("_clearFlags", &Camera::_clearFlags)
      .field("_color", &Camera::_color)
      .field("_depth", &Camera::_depth)
      .field("_stencil", &Camera::_stencil)
      .field("_visibility", &Camera::_visibility)
      .accessor("orthoHeight", &Camera::orthoHeight, &Camera::setOrthoHeight)
      .accessor("priority", &Camera::priority, &Camera::setPriority)
      .accessor("visibility", &Camera::visibility, &Camera::setVisibility)
      .accessor("clearFlags", &Camera::clearFlags, &Camera::setClearFlags)
      .accessor("clearColor", &Camera::clearColor, &Camera::setClearColor);

  r.define<Canvas>()
      .field("_cameraComponent", &Canvas::_cameraComponent)
      .field("_alignCanvasWithScreen", &Canvas::_alignCanvasWithScreen);

  r.define<MeshRenderer>()
      .field("_sortingLayer", &MeshRenderer::_sortingLayer)
      .field("_sortingOrder", &MeshRenderer::_sortingOrder);

  r.define<UIMeshRenderer>();

  r.define<DebugShapes>().field("lineWidth", &DebugShapes::lineWidth);
}

}  // namespace vl
