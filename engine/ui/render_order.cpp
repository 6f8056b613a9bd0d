#include "engine/ui/render_order.h"

#include <algorithm>

#include "engine/ui/ui_opacity.h"

namespace vl {
namespace {

void visitNode(Node& n, uint32_t visibility, float opacity, const std::function<void(Node&, float)>& visit) {
  if (!n.active() || n.pendingDestroy() || !n.isValid()) return;
  if (auto* o = n.getComponent<UIOpacity>(); o && o->enabled()) opacity *= o->factor();
  if (n.layer() & visibility) visit(n, opacity);
  // Copy: a visitor may not change the tree, but keep iteration safe against it anyway.
  for (const auto& child : std::vector(n.children())) visitNode(*child, visibility, opacity, visit);
}

}  // namespace

std::vector<Camera*> camerasByPriority(Node& scene) {
  std::vector<Camera*> cams;
  scene.walk([&](Node& n) {
    if (!n.activeInHierarchy() || n.pendingDestroy()) return;
    for (auto* c : n.getComponents<Camera>())
      if (c->enabled()) cams.push_back(c);
  });
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->priority() < b->priority(); });
  return cams;
}

void forEachDrawnNode(Node& scene, uint32_t visibility, const std::function<void(Node&, float)>& visit) {
  if (!scene.active()) return;
  for (const auto& child : std::vector(scene.children())) visitNode(*child, visibility, 1.0f, visit);
}

}  // namespace vl
