#include "engine/ui/render_order.h"

#include <algorithm>

#include "engine/core/component_cast.h"
#include "engine/core/engine_context.h"
#include "engine/ui/camera_list.h"
#include "engine/ui/ui_opacity.h"

namespace vl {
namespace {

struct DrawnNodeVisit {
  uint32_t visibility;
  const std::function<void(Node&, float)>& visit;
  const ChildrenLeftOut& leftOut;
  ComponentCast<UIOpacity> asOpacity;

  void children(Node& parent, float opacity) {
    // By index, each child held while it is visited: a visitor may not change the tree, and an
    // iteration kept safe against it costs no copy of every child list.
    const auto& children = parent.children();
    if (children.empty()) return;
    const std::span<const ChildRange> out = leftOut ? leftOut(parent) : std::span<const ChildRange>{};
    size_t next = 0;  // the first range not yet passed
    for (size_t i = 0; i < children.size(); ++i) {
      if (next < out.size() && i == out[next].first) {
        i = out[next++].last - 1;
        continue;
      }
      const std::shared_ptr<Node> child = children[i];
      node(*child, opacity);
    }
  }

  void node(Node& n, float opacity) {
    if (!n.active() || n.pendingDestroy() || !n.isValid()) return;
    if (const UIOpacity* o = asOpacity.first(n); o && o->enabled()) opacity *= o->factor();
    if (n.layer() & visibility) visit(n, opacity);
    children(n, opacity);
  }
};

}  // namespace

std::vector<Camera*> camerasByPriority(Node& scene) {
  if (const EngineContext* engine = scene.engine(); engine && engine->runningScene() == &scene)
    if (const CameraList* listed = engine->find<CameraList>()) return listed->byPriority(scene);
  std::vector<Camera*> cams;
  ComponentCast<Camera> asCamera;
  // Depth-first, node before children; an inactive node's subtree is inactive too.
  const auto visit = [&](const auto& self, Node& n) -> void {
    if (!n.active()) return;
    if (!n.pendingDestroy())
      for (const auto& c : n.components())
        if (Camera* cam = asCamera(*c); cam && !c->pendingDestroy() && cam->enabled()) cams.push_back(cam);
    for (const auto& child : n.children()) self(self, *child);
  };
  if (scene.activeInHierarchy()) visit(visit, scene);
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->priority() < b->priority(); });
  return cams;
}

void forEachDrawnNode(Node& scene, uint32_t visibility, const std::function<void(Node&, float)>& visit,
                      const ChildrenLeftOut& leftOut) {
  if (!scene.active()) return;
  DrawnNodeVisit walk{visibility, visit, leftOut, {}};
  walk.children(scene, 1.0f);
}

}  // namespace vl
