/*
 * Finds a terrain's markers among its children and builds the command that inserts another. One
 * test, the prefix anywhere in a child's name, decides what a marker is for the numbering, the
 * report of misnamed children and the insertion alike. The insertion reads the markers into
 * matching lists of points and styles, lets markerInsertionNear pick the place on the curve, and
 * hands the new node to an EditCommand.
 */
#include "terrain/marker_edits.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "geometry/components/move_with_touch.h"
#include "terrain/builders/marker_insertion.h"
#include "terrain/vorlane.h"
#include "terrain/vorlane_point.h"

namespace vl {
namespace {

bool isMarker(const Node& n) { return n.name().find(Vorlane::kGizmoPrefix) != std::string::npos; }

/// The number after the last "gizmo_" of a marker's name, 0 when none follows.
long markerNumber(const std::string& name) {
  const std::size_t at = name.rfind(Vorlane::kGizmoPrefix);
  if (at == std::string::npos) return 0;
  long n = 0;
  // Stops at the first character that is not a digit: "gizmo_12b" gives 12. The cast matters
  // because isdigit is undefined for negative char values.
  for (std::size_t i = at + std::char_traits<char>::length(Vorlane::kGizmoPrefix);
       i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) && n < 1'000'000'000; ++i)
    n = n * 10 + (name[i] - '0');
  return n;
}

// Kept in child order, without nodes awaiting destruction. The pointers are borrowed from the
// terrain's child list.
std::vector<Node*> markersOf(const Node& terrain) {
  std::vector<Node*> out;
  for (const auto& c : terrain.children())
    if (!c->pendingDestroy() && isMarker(*c)) out.push_back(c.get());
  return out;
}

}  // namespace

std::string nextMarkerName(const Node& terrain) {
  long most = 0;
  // Gaps are not filled: markers 1, 2 and 7 give "gizmo_8".
  for (const Node* m : markersOf(terrain)) most = std::max(most, markerNumber(m->name()));
  return std::string(Vorlane::kGizmoPrefix) + std::to_string(most + 1);
}

bool looksLikeMarkerName(std::string_view name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.find(Vorlane::kGizmoPrefix) != std::string::npos) return false;  // a marker already
  for (std::string_view word : {"gizmo", "marker", "point", "handle", "ctrl", "control"}) {
    if (lower.rfind(word, 0) != 0) continue;
    std::size_t i = word.size();
    while (i < lower.size() && (lower[i] == ' ' || lower[i] == '-' || lower[i] == '_' || lower[i] == '.')) ++i;
    // A bare word such as "point" or "handle-" carries no number and does not count; this also
    // keeps the digit test below from passing on an empty rest. "Point 3" passes, "pointer" does
    // not.
    if (i == lower.size()) return false;
    bool digits = true;
    for (std::size_t j = i; j < lower.size(); ++j) digits = digits && std::isdigit(static_cast<unsigned char>(lower[j]));
    if (digits) return true;
  }
  return false;
}

std::vector<const Node*> misnamedMarkers(const Node& terrain) {
  std::vector<const Node*> out;
  for (const auto& c : terrain.children())
    if (!c->pendingDestroy() && !isMarker(*c) && (looksLikeMarkerName(c->name()) || c->getComponent<MoveWithTouch>()))
      out.push_back(c.get());
  return out;
}

std::optional<EditCommand> insertMarkerCommand(Node& terrain, Vec2 localPoint) {
  const Vorlane* strip = terrain.getComponent<Vorlane>();
  if (!strip) {
    warn("insertMarker: ", terrain.name(), " carries no Vorlane");
    return std::nullopt;
  }
  if (!std::isfinite(localPoint.x) || !std::isfinite(localPoint.y)) {
    warn("insertMarker: the point (", localPoint.x, ", ", localPoint.y, ") is not finite");
    return std::nullopt;
  }
  // A strip set to follow whose target is gone gets past this check and is edited by its own
  // markers.
  if (strip->syncOnOff() && strip->syncTarget().lock()) {
    warn("insertMarker: ", terrain.name(), " follows another strip; insert into that one");
    return std::nullopt;
  }
  std::vector<Node*> markers = markersOf(terrain);
  // The index that comes back counts in this order; the stable sort leaves markers of equal x in
  // child order.
  if (strip->sortInXDirection())
    std::stable_sort(markers.begin(), markers.end(), [](const Node* a, const Node* b) { return a->position().x < b->position().x; });
  if (markers.size() < 2) {
    warn("insertMarker: ", terrain.name(), " has ", markers.size(),
         " markers (children named \"gizmo_<n>\"); a new one goes between two");
    return std::nullopt;
  }
  PointList points;
  PointStyles styles;
  for (const Node* m : markers) {
    points.push_back(m->position());
    const auto* point = m->getComponent<VorlanePoint>();
    // A marker without a VorlanePoint still adds a default style, so styles[i] belongs to
    // points[i].
    styles.push_back(point ? point->style() : PointStyle{});
  }
  const auto at = markerInsertionNear(points, strip->smoothness(), strip->headTailCloseOnoff(), localPoint, styles);
  if (!at) {
    warn("insertMarker: ", terrain.name(), "'s markers do not make a usable curve");
    return std::nullopt;
  }
  // The index counts markers, the sibling position all children. With markers at siblings 0, 2 and
  // 3, index 1 gives sibling 2, and index 3, past the last marker, gives 4.
  const std::size_t sibling = at->index < markers.size() ? static_cast<std::size_t>(markers[at->index]->siblingIndex())
                                                         : static_cast<std::size_t>(markers.back()->siblingIndex()) + 1;
  auto marker = Node::create(nextMarkerName(terrain));
  marker->setPosition(at->point);
  // The terrain's editing step gives it the marker's box, image and tint, and its drag when
  // run-time editing is on, as it does for the markers it makes.
  return insertNodeCommand(marker, terrain, sibling, "insert " + marker->name() + " into " + terrain.name());
}

}  // namespace vl
