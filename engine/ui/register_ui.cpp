/*
 * Gives the class registry the names under which members of the UI components can be reached, with
 * a short text for many of them. A define chain can hold field entries, which bind a data member
 * directly, and accessor entries, which go through a getter and, where one is given, a setter. A
 * name with a leading underscore and the same name without it often lead to one value by two
 * routes, and only the accessor route runs the setter's checks and side effects.
 */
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

// The quoted names are independent of the C++ identifiers: a member can be renamed as long as its
// string stays, since scenes refer to the string. Each about() follows the entry it describes, so
// the pair has to be moved together.
void registerUiComponents(ClassRegistry& r) {
  // Writing contentSize or anchorPoint drops z and rejects non-finite values; a changed size also
  // emits SizeChanged. A write to _contentSize does none of this. Width and height have a getter
  // only, so one dimension is changed by writing the whole contentSize.
  r.define<UITransform>()
      .field("_contentSize", &UITransform::_contentSize)
          .about("width and height of the node's box (x, y)", "px")
      .field("_anchorPoint", &UITransform::_anchorPoint)
          .about("the point of the box at the node's position, 0 to 1 from the bottom-left (x, y)")
      .accessor("contentSize", &UITransform::contentSizeVec, &UITransform::setContentSizeVec)
      .accessor("anchorPoint", &UITransform::anchorVec, &UITransform::setAnchorVec)
      .accessor("width", &UITransform::width)
          .about("width of the node's box", "px")
      .accessor("height", &UITransform::height)
          .about("height of the node's box", "px");

  // Setting spriteFrame or sizeMode re-applies the size mode, so a 64 x 32 frame in trimmed mode
  // makes the box 64 x 32 at once. The underscored fields only store the value, and the box
  // follows when onLoad applies the mode. The setters of type and color just store.
  r.define<Sprite>()
      .field("_spriteFrame", &Sprite::_spriteFrame)
          .about("the frame the sprite draws")
      .field("_sizeMode", &Sprite::_sizeMode)
          .about("how the sprite sizes its box: custom 0, the frame's trimmed size 1, its raw size 2")
      .field("_type", &Sprite::_type)
          .about("how the frame fills the box: simple 0 (stretched) or sliced 1 (cap insets kept)")
      .field("_color", &Sprite::_color)
          .about("tint the frame is multiplied by")
      .accessor("spriteFrame", &Sprite::spriteFrame, &Sprite::setSpriteFrame)
      .accessor("sizeMode", &Sprite::sizeMode, &Sprite::setSizeMode)
      .accessor("type", &Sprite::type, &Sprite::setType)
      .accessor("color", &Sprite::color, &Sprite::setColor);

  // Five of the ten fields also have an accessor. The two alignments, the font family, the system
  // font switch and the wrap switch are reachable as plain fields only, so no setter runs when
  // they are written.
  r.define<Label>()
      .field("_string", &Label::_string)
          .about("the text shown")
      .field("_fontSize", &Label::_fontSize)
          .about("height of the font", "px")
      .field("_lineHeight", &Label::_lineHeight)
          .about("distance between the lines of the text", "px")
      .field("_horizontalAlign", &Label::_horizontalAlign)
          .about("horizontal alignment in the box: left 0, centre 1, right 2")
      .field("_verticalAlign", &Label::_verticalAlign)
          .about("vertical alignment in the box: top 0, centre 1, bottom 2")
      .field("_overflow", &Label::_overflow)
          .about("what text larger than the box does: none 0, clamp 1, shrink 2, resize height 3")
      .field("_color", &Label::_color)
          .about("colour of the text")
      .field("_fontFamily", &Label::_fontFamily)
          .about("the font's family name")
      .field("_isSystemFontUsed", &Label::_isSystemFontUsed)
          .about("draw with a system font")
      .field("_enableWrapText", &Label::_enableWrapText)
          .about("wrap lines at the box's width")
      .accessor("string", &Label::string, &Label::setString)
      .accessor("fontSize", &Label::fontSize, &Label::setFontSize)
      .accessor("lineHeight", &Label::lineHeight, &Label::setLineHeight)
      .accessor("overflow", &Label::overflow, &Label::setOverflow)
      .accessor("color", &Label::color, &Label::setColor);

  // The accessor clamps on write and the field does not: 300 is stored as 255 through opacity but
  // stays 300 through _opacity. Drawing sees the same factor of 1 either way, because factor()
  // clamps again.
  r.define<UIOpacity>()
      .field("_opacity", &UIOpacity::_opacity)
          .about("opacity of the node and its children, 0 (invisible) to 255")
      .accessor("opacity", &UIOpacity::opacity, &UIOpacity::setOpacity);

  // The flags are added up, so 9 (top 1 plus left 8) pins the top left corner. Writing flags or
  // distances does not move the node; the values take effect at the next updateAlignment(), when
  // the widget is enabled or the visible size changes.
  r.define<Widget>()
      .field("_alignFlags", &Widget::_alignFlags)
          .about("which edges and centres the node keeps aligned to its parent (bits)")
      .field("_top", &Widget::_top)
          .about("distance from the parent's top edge", "px")
      .field("_bottom", &Widget::_bottom)
          .about("distance from the parent's bottom edge", "px")
      .field("_left", &Widget::_left)
          .about("distance from the parent's left edge", "px")
      .field("_right", &Widget::_right)
          .about("distance from the parent's right edge", "px")
      .field("_horizontalCenter", &Widget::_horizontalCenter)
          .about("offset from the parent's horizontal centre", "px")
      .field("_verticalCenter", &Widget::_verticalCenter)
          .about("offset from the parent's vertical centre", "px")
      .field("_alignMode", &Widget::_alignMode)
          .about("when the alignment is applied: once, on window resize, or always")
      .accessor("alignFlags", &Widget::alignFlags, &Widget::setAlignFlags);

  // The clear colour is the field _color but the accessor clearColor, so the two names differ by
  // more than the underscore. Visibility is tested bitwise against a node's layer: a mask of 6
  // draws layer 2 and passes over layer 8, whose children are still visited.
  r.define<Camera>()
      .field("_projection", &Camera::_projection)
          .about("orthographic 0 or perspective 1")
      .field("_orthoHeight", &Camera::_orthoHeight)
          .about("half the height of the view, in design pixels", "px")
      .field("_fov", &Camera::_fov)
          .about("vertical field of view of a perspective camera", "degrees")
      .field("_near", &Camera::_near)
          .about("nearest distance drawn")
      .field("_far", &Camera::_far)
          .about("farthest distance drawn")
      .field("_priority", &Camera::_priority)
          .about("drawing order among cameras; higher draws later")
      .field("_clearFlags", &Camera::_clearFlags)
          .about("what is cleared before drawing: nothing 0, depth 6, colour and depth 7")
      .field("_color", &Camera::_color)
          .about("colour the view is cleared to")
      .field("_depth", &Camera::_depth)
          .about("depth value the view is cleared to")
      .field("_stencil", &Camera::_stencil)
          .about("stencil value the view is cleared to")
      .field("_visibility", &Camera::_visibility)
          .about("the render layers the camera draws (one bit each)")
      .accessor("orthoHeight", &Camera::orthoHeight, &Camera::setOrthoHeight)
      .accessor("priority", &Camera::priority, &Camera::setPriority)
      .accessor("visibility", &Camera::visibility, &Camera::setVisibility)
      .accessor("clearFlags", &Camera::clearFlags, &Camera::setClearFlags)
      .accessor("clearColor", &Camera::clearColor, &Camera::setClearColor)
          .about("colour the view is cleared to");

  // Both entries are plain fields, so writing them runs no setter. An enabled canvas is fitted
  // again by realignScene() when the visible size changes.
  r.define<Canvas>()
      .field("_cameraComponent", &Canvas::_cameraComponent)
          .about("the camera that draws the canvas")
      .field("_alignCanvasWithScreen", &Canvas::_alignCanvasWithScreen)
          .about("fit the camera to the visible area");

  // Field entries only: a new layer or order is stored without a setter call.
  r.define<MeshRenderer>()
      .field("_sortingLayer", &MeshRenderer::_sortingLayer)
          .about("sorting layer of the mesh among 2D drawing")
      .field("_sortingOrder", &MeshRenderer::_sortingOrder)
          .about("order within its sorting layer");

  // Defined with no entries, which makes the class known to the registry without listing members
  // here.
  r.define<UIMeshRenderer>();

  // This field's name has no underscore, yet it binds the data member directly like the others.
  r.define<DebugShapes>().field("lineWidth", &DebugShapes::lineWidth)
          .about("width of the debug outlines", "px");
}

}  // namespace vl
