// Markers that physics moves. A terrain whose markers are physics bodies (a rope: a chain of
// hinged dynamic bodies) sees them move in the physics step, which comes after its update. Read
// only in the update, the strip, its caps and its fill would be drawn through where the markers
// were a step before, while the markers themselves are drawn where they are now. So the terrain
// looks at them again once the step has written their new positions, and rebuilds in the same
// frame, before it is rendered; the next update then finds nothing new.
#include "engine/physics2d/components/physics_system_2d.h"
#include "terrain/vorlane.h"

namespace vl {

void Vorlane::onEnable() {
  if (PhysicsSystem2D* physics = physicsOf(*this)) physics->addAfterStepListener(*this, [this] { catchUpWithPhysics(); });
}

void Vorlane::onDisable() {
  if (PhysicsSystem2D* physics = physicsOf(*this)) physics->removeAfterStepListener(*this);
}

void Vorlane::catchUpWithPhysics() {
  // Only what the update's editing branch rebuilds from: the markers it listed last, in its order.
  if (_syncOnOff && _syncTarget.lock()) return;
  if (!_gizmotag || _editNodes.empty() || !markerMotion_->any) return;  // no marker said it moved
  std::vector<Node*> markers;
  markers.reserve(_editNodes.size());
  for (const auto& listed : _editNodes) {
    auto marker = listed.lock();
    if (!marker || marker->pendingDestroy() || marker->parent() != node()) return;  // the next update lists them anew
    markers.push_back(marker.get());
  }
  // The flags stay set, so that the next update turns the markers that moved and clears them.
  rebuildWhenMarkersMoved(positionsOf(markers));
  markerMotion_->rebuiltAfterStep = true;
}

}  // namespace vl
