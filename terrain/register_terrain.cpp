#include "terrain/register_terrain.h"

#include "engine/core/reflection.h"
#include "geometry/components/mesh_sprite.h"
#include "terrain/vorlane.h"
#include "terrain/vorlane_rules.h"

namespace vl {

void registerTerrainComponents(ClassRegistry& classes) {
  classes.define<Vorlane>()
      // Serialized fields, in declaration order: what scene files store.
      .field("_syncOnOff", &Vorlane::_syncOnOff)
      .field("_syncTarget", &Vorlane::_syncTarget)
      .field("_renderMode", &Vorlane::_renderMode)
      .field("_renderUVMode", &Vorlane::_renderUVMode)
      .field("_spEffectAsset", &Vorlane::_spEffectAsset)
      .field("_spFrame", &Vorlane::_spFrame)
      .field("_headTailFixedOnOff", &Vorlane::_headTailFixedOnOff)
      .field("_headTailFrame", &Vorlane::_headTailFrame)
      .field("_updownFix", &Vorlane::_updownFix)
      .field("_thickness", &Vorlane::_thickness, vorlane_rules::thickness)
      .field("_offset", &Vorlane::_offset, vorlane_rules::offset)
      .field("_smoothness", &Vorlane::_smoothness, vorlane_rules::smoothness)
      .field("_headTailCloseOnoff", &Vorlane::_headTailCloseOnoff)
      .field("_innerMeshSprite", &Vorlane::_innerMeshSprite)
      .field("_physcisOnOff", &Vorlane::_physcisOnOff)
      .field("_physicsThickness", &Vorlane::_physicsThickness, vorlane_rules::thickness)
      .field("_offsetCollider", &Vorlane::_offsetCollider, vorlane_rules::offset)
      .field("_visibleOnOff", &Vorlane::_visibleOnOff)
      .field("_sortInXDirection", &Vorlane::_sortInXDirection)
      .field("_editWhenRun", &Vorlane::_editWhenRun)
      .field("_gizmotag", &Vorlane::_gizmotag)
      .field("_gizmoColor", &Vorlane::_gizmoColor)
      // Properties: the setters run the rules (and most of them the full refresh).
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
      .accessor("sortInXDirection", &Vorlane::sortInXDirection, &Vorlane::setSortInXDirection)
      .accessor("editWhenRun", &Vorlane::editWhenRun, &Vorlane::setEditWhenRun)
      .accessor("gizmotag", &Vorlane::gizmotag, &Vorlane::setGizmotag)
      .accessor("gizmoColor", &Vorlane::gizmoColor, &Vorlane::setGizmoColor)
      .accessor("controlPoints", &Vorlane::controlPoints, &Vorlane::setControlPoints, vorlane_rules::controlPoints)
      .accessor("vertexesSegment", &Vorlane::vertexesSegment);
}

}  // namespace vl
