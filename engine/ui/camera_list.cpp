/*
 * Holds plain pointers to the enabled cameras, without owning them, and on each query filters and
 * sorts those that draw in one scene.
 */
#include "engine/ui/camera_list.h"

#include <algorithm>

#include "engine/ui/camera.h"

namespace vl {
namespace {

size_t componentIndex(const Camera& c) {
  const auto& list = c.node()->components();
  return static_cast<size_t>(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; }) - list.begin());
}

}  // namespace

void CameraList::add(Camera& camera) {
  // Adding a listed camera again changes nothing, so byPriority cannot return it twice.
  if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end()) cameras_.push_back(&camera);
}

void CameraList::remove(Camera& camera) { std::erase(cameras_, &camera); }

std::vector<Camera*> CameraList::byPriority(const Node& scene) const {
  std::vector<Camera*> out;
  if (!scene.activeInHierarchy()) return out;
  for (Camera* c : cameras_)
    if (c->enabled() && !c->pendingDestroy() && c->node() && !c->node()->pendingDestroy() && c->node()->root() == &scene)
      out.push_back(c);
  // std::sort does not keep the order of equals, so tree and component order settle ties and the
  // drawing order stays the same between frames.
  std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    if (a->priority() != b->priority()) return a->priority() < b->priority();
    if (a->node() != b->node()) return precedesInTree(*a->node(), *b->node());
    return componentIndex(*a) < componentIndex(*b);
  });
  return out;
}

}  // namespace vl
