/*
 * Describes the terrain's two component classes to the class registry: the strip itself and the
 * settings of a single control point. Each setting is entered twice, once as a field bound
 * straight to the member variable and once as an accessor that goes through the getter and setter.
 * Where a rule function from vorlane_rules is given, the field and its accessor get the same one,
 * so that a value meets the same rule by either route. The descriptions and the constants beside
 * them are attached to the field entries, while the accessors that mirror a field add none of
 * their own.
 */
#include "terrain/register_terrain.h"

#include "engine/core/reflection.h"
#include "geometry/components/mesh_sprite.h"
#include "terrain/vorlane.h"
#include "terrain/vorlane_point.h"
#include "terrain/vorlane_rules.h"

namespace vl {

// Takes the addresses of members such as &Vorlane::_thickness, so those members have to be
// accessible from this function. The registered names are plain strings, independent of the C++
// identifiers: renaming a member leaves its string as it was, and changing a string changes the
// name under which the setting is known. Spellings such as "_physcisOnOff" and
// "_headTailCloseOnoff" are therefore part of the stored format and have to stay as they are. A
// new setting needs both its field entry and its accessor entry, with the same rule on each if it
// has one.
void registerTerrainComponents(ClassRegistry& classes) {
  // One chained expression, in which .about and .like belong to the entry directly before them, so
  // an entry moves together with the line that follows it. An accessor carries its field's name
  // without the leading underscore: "_thickness" pairs with "thickness". The exception is
  // "gizmoVisibleOnOff", whose field is "_visibleOnOff"; .like names that field because the names
  // alone do not match. Two accessors have no field behind them and so carry their own text:
  // "controlPoints", which can be set and has a rule, and "vertexesSegment", which is registered
  // with a getter alone and so can be read but not assigned.
  classes.define<Vorlane>()
      // Serialized fields, in declaration order: what scene files store.
      .field("_syncOnOff", &Vorlane::_syncOnOff)
          .about("follow another strip: copy its sampled curve as this one's control points")
      .field("_syncTarget", &Vorlane::_syncTarget)
          .about("the node whose Vorlane this strip follows (only while following is on)")
      .field("_renderMode", &Vorlane::_renderMode)
          .about("geometry mode: the band hangs down from the curve, lies on its right-hand side, or straddles it")
      .field("_renderUVMode", &Vorlane::_renderUVMode)
          .about("texture coordinates from a fixed grid of the frame's size, or along the strip's length")
      .field("_spEffectAsset", &Vorlane::_spEffectAsset)
          .about("the shader effect of every material the terrain makes (the terrain sprite effect)")
      .field("_spFrame", &Vorlane::_spFrame)
          .about("the texture frame of the band; its untrimmed width and height must be powers of two")
      .field("_headTailFixedOnOff", &Vorlane::_headTailFixedOnOff)
          .about("put fixed-texture caps on both ends (tangent modes only)")
      .field("_headTailFrame", &Vorlane::_headTailFrame)
          .about("the texture frame of the two end caps")
      .field("_updownFix", &Vorlane::_updownFix)
          .about("flip the band's texture upside down")
      .field("_thickness", &Vorlane::_thickness, vorlane_rules::thickness)
          .about("thickness of the band; 0 takes the frame's height", vorlane_rules::kThickness)
      .field("_offset", &Vorlane::_offset, vorlane_rules::offset)
          .about("added to every curve point before the band is built; z is kept 0", vorlane_rules::kOffset)
      .field("_smoothness", &Vorlane::_smoothness, vorlane_rules::smoothness)
          .about("curve subdivisions per control segment, even; 0 draws straight segments", vorlane_rules::kSmoothness)
      .field("_headTailCloseOnoff", &Vorlane::_headTailCloseOnoff)
          .about("the control points form a closed ring, filled by the inner mesh sprite")
      .field("_innerMeshSprite", &Vorlane::_innerMeshSprite)
          .about("the mesh sprite that fills the closed ring")
      .field("_physcisOnOff", &Vorlane::_physcisOnOff)
          .about("generate a static polygon collider along the strip")
      .field("_physicsThickness", &Vorlane::_physicsThickness, vorlane_rules::thickness)
          .about("thickness of the collider; 0 takes the frame's height", vorlane_rules::kThickness)
      .field("_offsetCollider", &Vorlane::_offsetCollider, vorlane_rules::offset)
          .about("offset of the collider from the band; z is kept 0", vorlane_rules::kOffset)
      .field("_visibleOnOff", &Vorlane::_visibleOnOff)
          .about("show the control-point markers")
      .field("_sortInXDirection", &Vorlane::_sortInXDirection)
          .about("order the control points by their x when the component loads")
      .field("_editWhenRun", &Vorlane::_editWhenRun)
          .about("markers can be dragged in the running application")
      .field("_gizmotag", &Vorlane::_gizmotag)
          .about("the image of the control-point markers")
      .field("_gizmoColor", &Vorlane::_gizmoColor)
          .about("tint of the control-point markers; alpha is kept at most 200")
      .field("_innerCornerFrame", &Vorlane::_innerCornerFrame)
          .about("drawn at each sharp point where the band's upper side is inside the turn (a valley), across the band")
      .field("_outerCornerFrame", &Vorlane::_outerCornerFrame)
          .about("drawn at each sharp point where the band's upper side is outside the turn (a hilltop), across the band")
      .field("_edgeFrames", &Vorlane::_edgeFrames, vorlane_rules::edgeFrames)
          .about("edge frames: each stretch of the curve whose direction (degrees, counter-clockwise from +x) lies in "
                 "a range, from its first angle counter-clockwise to its second, is drawn with that range's frame; "
                 "the first range holding it wins; empty draws the whole strip with the terrain frame",
                 vorlane_rules::kEdgeAngle)
      // Properties: the setters run the rules (and most of them the full refresh); each means what
      // its field does.
      .accessor("syncOnOff", &Vorlane::syncOnOff, &Vorlane::setSyncOnOff)
      .accessor("syncTarget", &Vorlane::syncTarget, &Vorlane::setSyncTarget)
      .accessor("renderMode", &Vorlane::renderMode, &Vorlane::setRenderMode)
      .accessor("renderUVMode", &Vorlane::renderUVMode, &Vorlane::setRenderUVMode)
      .accessor("spEffectAsset", &Vorlane::spEffectAsset, &Vorlane::setSpEffectAsset)
      .accessor("spFrame", &Vorlane::spFrame, &Vorlane::setSpFrame)
      .accessor("headTailFixedOnOff", &Vorlane::headTailFixedOnOff, &Vorlane::setHeadTailFixedOnOff)
      .accessor("headTailFrame", &Vorlane::headTailFrame, &Vorlane::setHeadTailFrame)
      .accessor("updownFix", &Vorlane::updownFix, &Vorlane::setUpdownFix)
      .accessor("thickness", &Vorlane::thickness, &Vorlane::setThickness, vorlane_rules::thickness)
      .accessor("offset", &Vorlane::offset, &Vorlane::setOffset, vorlane_rules::offset)
      .accessor("smoothness", &Vorlane::smoothness, &Vorlane::setSmoothness, vorlane_rules::smoothness)
      .accessor("headTailCloseOnoff", &Vorlane::headTailCloseOnoff, &Vorlane::setHeadTailCloseOnoff)
      .accessor("innerMeshSprite", &Vorlane::innerMeshSprite, &Vorlane::setInnerMeshSprite)
      .accessor("physcisOnOff", &Vorlane::physcisOnOff, &Vorlane::setPhyscisOnOff)
      .accessor("physicsThickness", &Vorlane::physicsThickness, &Vorlane::setPhysicsThickness, vorlane_rules::thickness)
      .accessor("offsetCollider", &Vorlane::offsetCollider, &Vorlane::setOffsetCollider, vorlane_rules::offset)
      .accessor("gizmoVisibleOnOff", &Vorlane::gizmoVisibleOnOff, &Vorlane::setGizmoVisibleOnOff)
          .like("_visibleOnOff")
      .accessor("sortInXDirection", &Vorlane::sortInXDirection, &Vorlane::setSortInXDirection)
      .accessor("editWhenRun", &Vorlane::editWhenRun, &Vorlane::setEditWhenRun)
      .accessor("gizmotag", &Vorlane::gizmotag, &Vorlane::setGizmotag)
      .accessor("gizmoColor", &Vorlane::gizmoColor, &Vorlane::setGizmoColor)
      .accessor("innerCornerFrame", &Vorlane::innerCornerFrame, &Vorlane::setInnerCornerFrame)
      .accessor("outerCornerFrame", &Vorlane::outerCornerFrame, &Vorlane::setOuterCornerFrame)
      .accessor("edgeFrames", &Vorlane::edgeFrames, &Vorlane::setEdgeFrames, vorlane_rules::edgeFrames)
      .accessor("controlPoints", &Vorlane::controlPoints, &Vorlane::setControlPoints, vorlane_rules::controlPoints)
          .about("the control points the curve passes through, in the node's space", vorlane_rules::kControlPoint)
      .accessor("vertexesSegment", &Vorlane::vertexesSegment)
          .about("the sampled curve through the control points", "px");

  // One control point's settings, on its marker.
  classes.define<VorlanePoint>()
      .field("_widthScale", &VorlanePoint::_widthScale, vorlane_rules::widthScale)
          .about("factor on the strip's band and collider thickness at this point, blended along the curve to its neighbours",
                 vorlane_rules::kWidthScale)
      .field("_sharp", &VorlanePoint::_sharp)
          .about("the curve turns sharply here: a kink instead of a smooth pass, the band mitred (or bevelled) around it")
      .accessor("widthScale", &VorlanePoint::widthScale, &VorlanePoint::setWidthScale, vorlane_rules::widthScale)
      .accessor("sharp", &VorlanePoint::sharp, &VorlanePoint::setSharp);
}

}  // namespace vl
