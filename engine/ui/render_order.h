// render_order.h — which cameras draw and in what order nodes are drawn; shared by the scene
// renderer (front to back of the list = back to front on screen) and touch input (which walks
// the same order backwards to find the topmost node).
//
// Draw order: cameras by ascending priority (ties keep tree order); within a camera, the running
// scene depth-first, a node before its children, children in child order. Inactive nodes and
// nodes waiting to be destroyed are skipped with their subtrees. A node is drawn by a camera when
// its layer has a bit in the camera's visibility mask; its children are visited either way.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "engine/core/node.h"
#include "engine/ui/camera.h"

namespace vl {

/// Enabled cameras of `scene` (active nodes only), by ascending priority. For the running scene
/// they come from its engine's CameraList, without a search of the tree.
std::vector<Camera*> camerasByPriority(Node& scene);

/// Children [first, last) of a node that a visit leaves out, with their subtrees.
struct ChildRange {
  size_t first = 0, last = 0;
};
/// Asked once for each node with children as the visit reaches it: the ranges of its children to
/// leave out, ascending and apart (the renderer's children wholly out of its camera's view). The
/// span must stay valid while the node's children are visited.
using ChildrenLeftOut = std::function<std::span<const ChildRange>(Node& parent)>;

/// Visits the nodes `visibility` draws, in draw order, with the opacity factor (0…1) that the
/// UIOpacity components on the node and its ancestors multiply to; children `leftOut` names are
/// passed over.
void forEachDrawnNode(Node& scene, uint32_t visibility, const std::function<void(Node&, float opacity)>& visit,
                      const ChildrenLeftOut& leftOut = {});

}  // namespace vl
