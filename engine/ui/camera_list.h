// camera_list.h — the running scene's cameras, listed as they are enabled and unlisted as they are
// disabled, so that a frame finds the cameras it draws with without a search of the whole scene
// (a long level has thousands of nodes and one or two cameras).
//
// The engine owns one and lends it (EngineContext::find<CameraList>); a Camera lists itself in
// onEnable and leaves in onDisable. camerasByPriority (render_order.h) asks it for the running
// scene and searches the tree for any other.
#pragma once

#include <vector>

#include "engine/core/node.h"

namespace vl {

class Camera;

class CameraList {
 public:
  void add(Camera& camera);
  void remove(Camera& camera);
  size_t size() const { return cameras_.size(); }

  /// The listed cameras in `scene` that draw (enabled, on nodes not waiting to be destroyed), by
  /// ascending priority; ties in tree order, then in component order on one node.
  std::vector<Camera*> byPriority(const Node& scene) const;

 private:
  std::vector<Camera*> cameras_;  // in the order they were enabled
};

}  // namespace vl
