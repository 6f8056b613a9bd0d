/*
 * Gathers a marker's strip and its direct and indirect followers into one ordered list, which a
 * drag frame then updates front to back.
 */
#include "terrain/marker_move_refresh.h"

#include <algorithm>

#include "terrain/vorlane.h"

namespace vl {

std::vector<Vorlane*> stripsMovedWith(Node& marker) {
  Node* stripNode = marker.parent();
  Vorlane* strip = stripNode ? stripNode->getComponent<Vorlane>() : nullptr;
  if (!strip) return {};
  std::vector<Vorlane*> all;
  marker.root()->walk([&all](Node& n) {
    if (auto* v = n.getComponent<Vorlane>()) all.push_back(v);
  });
  // Breadth first from the dragged strip: a follower comes after the strip it follows.
  std::vector<Vorlane*> out{strip};
  // Walks by index because the loop appends to `out`, which could invalidate iterators. The
  // duplicate check ends it even when strips follow each other in a ring.
  for (size_t next = 0; next < out.size(); ++next) {
    const Node* followed = out[next]->node();
    for (Vorlane* v : all) {
      if (!v->syncOnOff() || v->syncTarget().lock().get() != followed) continue;
      if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    }
  }
  return out;
}

void moveMarkerAndRefresh(Node& marker, Vec3 to, const std::vector<Vorlane*>& strips) {
  marker.setPosition(to);
  // Order matters: a follower copies the curve its target has just rebuilt.
  for (Vorlane* strip : strips) strip->update(0);
}

}  // namespace vl
