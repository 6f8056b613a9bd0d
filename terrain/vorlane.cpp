/*
 * Holds the strip's setup and its link to the geometry builders. On load the marker children, if
 * there are any, replace the default control points; start then builds the strip and rebuilds it
 * whenever the node's scale changes. Sampling turns control points into segment points and leaves
 * its by-products in members for the refresh to read. Lookups among the children share one cache,
 * which is valid for a single revision of the node. The remaining geometry and text helpers
 * forward to free functions.
 */
#include "terrain/vorlane.h"

#include <algorithm>
#include <sstream>

#include "engine/core/log.h"
#include "terrain/builders/edit_math.h"
#include "terrain/builders/outline.h"
#include "terrain/builders/sampling.h"
#include "terrain/marker_edits.h"

namespace vl {

// A zigzag 1000 px wide, y alternating between -130 and 30, which stays in place when onLoad finds
// no markers.
Vorlane::Vorlane() : _controlPoints{{-500, -130, 0}, {-160, 30, 0}, {160, -130, 0}, {500, 30, 0}} {}

Vorlane::~Vorlane() { unwatchMarkers(); }

std::string Vorlane::nodeName() const { return node() ? node()->name() : std::string("(no node)"); }

// Needs a node, since it is dereferenced here; both callers return early without one. A new node
// or revision drops the marker list and the named lookups together, so neither can hold a child
// from an older state.
Vorlane::ChildrenSeen& Vorlane::childrenSeen() const {
  if (childrenSeen_.node != node() || childrenSeen_.revision != node()->revision())
    childrenSeen_ = {node(), node()->revision(), std::nullopt, {}};
  return childrenSeen_;
}

Node* Vorlane::liveChild(std::string_view name) const {
  if (!node()) return nullptr;
  ChildrenSeen& seen = childrenSeen();
  for (const auto& [known, child] : seen.named)
    if (known == name) return child;
  Node* found = nullptr;
  for (const auto& child : node()->children())
    if (child->name() == name && !child->pendingDestroy()) {
      found = child.get();
      break;
    }
  // A miss is stored too, as null, so asking again for an absent child costs no second walk until
  // the revision changes.
  seen.named.emplace_back(std::string(name), found);
  return found;
}

std::vector<Node*> Vorlane::markerChildren() const {
  if (!node()) return {};
  ChildrenSeen& seen = childrenSeen();
  if (!seen.markers) {
    // The component names its markers "gizmo_<n>"; the prefix may stand anywhere in an authored name.
    seen.markers.emplace();
    for (const auto& child : node()->children())
      if (!child->pendingDestroy() && child->name().find(kGizmoPrefix) != std::string::npos)
        seen.markers->push_back(child.get());
  }
  // Returned by value, so a caller can reorder its list without disturbing the cached child order.
  return *seen.markers;
}

// Reorders both the caller's list and the node's children, so the two agree afterwards. The sort
// is stable: markers with equal x keep their child order.
void Vorlane::sortMarkersByX(std::vector<Node*>& markers) const {
  std::stable_sort(markers.begin(), markers.end(),
                   [](const Node* a, const Node* b) { return a->position().x < b->position().x; });
  // Indices past the end land at the end, so the markers end up last among the children, in x order.
  for (size_t rank = 0; rank < markers.size(); ++rank) markers[rank]->setSiblingIndex(static_cast<int>(rank) + 10);
}

void Vorlane::onLoad() {
  std::vector<Node*> markers = markerChildren();
  if (_sortInXDirection) sortMarkersByX(markers);
  if (markers.empty()) {
    reportMisnamedMarkers();
    return;  // keep the initial (or caller-set) control points
  }
  // Points and styles are read from the same list, after any sorting, so style i belongs to point
  // i.
  _controlPoints.clear();
  for (const Node* m : markers) _controlPoints.push_back(m->position());
  _pointStyles = stylesOf(markers);
}

void Vorlane::reportMisnamedMarkers() const {
  const std::vector<const Node*> lookalikes = misnamedMarkers(*node());
  if (lookalikes.empty()) return;
  std::string names;
  for (const Node* n : lookalikes) names += (names.empty() ? "'" : ", '") + n->name() + "'";
  warn(nodeName(), " Vorlane: the children ", names,
       " look like markers but are not taken as markers: a marker is a child whose name holds \"gizmo_\" (the "
       "component names them gizmo_1, gizmo_2, ...; child order is the curve's order); the default curve is drawn");
}

void Vorlane::start() {
  // Replace whatever listened before (a previous start) by the one scale listener.
  node()->offAll(TRANSFORM_CHANGED);
  node()->on(
      TRANSFORM_CHANGED,
      [this](const NodeEventArgs& e) {
        // Moving or rotating the node needs no rebuild, because the points are local to it.
        if (e.transformBits & TransformBit::SCALE) _refreshAll();
      },
      this);
  _refreshAll();
}

// Returns the points without storing them in _vertexesSegment. The by-products are recorded before
// the early return, so a caller that gets an empty list can tell a refusal from lastTooMany_.
PointList Vorlane::_generateSegmentVertex(int steps, bool silent) {
  SegmentSampling s = sampleSegmentPoints(_controlPoints, steps, _headTailCloseOnoff, _pointStyles);
  sampledKinks_ = std::move(s.kinks);
  lastSkippedUnusable_ = s.skippedUnusable;
  // Cleared first, so that counts from an earlier sampling never pass for this one's when points
  // were skipped, dropped or refused.
  lastStepCounts_.reset();
  if (s.skippedUnusable == 0 && s.droppedBeyondBound == 0 && s.tooMany == 0) lastStepCounts_ = std::move(s.stepCounts);
  lastTooMany_ = s.tooMany;
  if (s.tooMany > 0) {
    warn(nodeName(), " Vorlane: the curve would have ", s.tooMany, " segment points, more than ", kMaxSegmentPoints,
         "; the previous strip stays (use fewer control points or a lower smoothness)");
    return {};
  }
  if (s.skippedUnusable > 0)
    warn(nodeName(), " Vorlane: ", s.skippedUnusable, " control point(s) with NaN, infinite or out-of-bound (beyond ±1e6 px) coordinates skipped");
  if (s.droppedBeyondBound > 0)
    warn(nodeName(), " Vorlane: ", s.droppedBeyondBound, " curve point(s) beyond ±1e6 px dropped (the curve swings past its control points)");
  if (!silent) {
    if (steps <= 0)
      log(nodeName(), " Vorlane: no smoothing, ", _controlPoints.size(), " control points used as they are");
    else
      log(nodeName(), " Vorlane: ", s.points.size(), " segment points");
  }
  // The explicit move matters: a member of a local is not moved implicitly on return, so the list
  // would be copied.
  return std::move(s.points);
}

Vec3 Vorlane::_catmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) { return catmullRom(p0, p1, p2, p3, t); }

PointList Vorlane::_calculateTangentPoints(const PointList& points, float thickness) const {
  return tangentOutline(points, thickness, {_smoothness, _headTailCloseOnoff}).vertexes;
}

PointList Vorlane::_calclateTangentCenterPoints(const PointList& points, float thickness) const {
  return tangentCenterOutline(points, thickness, {_smoothness, _headTailCloseOnoff}).vertexes;
}

std::optional<Vec2> Vorlane::_lineIntersection(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, bool unbounded) {
  return lineIntersection(p1, p2, p3, p4, unbounded);
}

Vec3 Vorlane::_getTangentPos(Vec3 p, Vec3 q, float angleRadians, float distance) {
  return tangentPos(p, q, angleRadians, distance);
}

std::string Vorlane::_simpleHash(std::string_view text, int length) { return simpleHash(text, length); }
std::string Vorlane::_padStart(std::string_view text, int length, std::string_view fill) {
  return padStart(text, length, fill);
}
double Vorlane::_normalizeAngle(double degrees) { return normalizeAngle(degrees); }
double Vorlane::_vectorAngle(Vec2 v) { return vectorAngle(v); }

namespace {
// Joins the points with commas inside brackets; an empty list gives "[]".
std::string pointsText(const PointList& points) {
  std::ostringstream out;
  out << "[";
  for (size_t i = 0; i < points.size(); ++i)
    out << (i ? ", " : "") << "(" << formatCoordinate(points[i].x) << ", " << formatCoordinate(points[i].y) << ", "
        << formatCoordinate(points[i].z) << ")";
  out << "]";
  return out.str();
}
}  // namespace

void Vorlane::debugPrint() const {
  const std::string who = nodeName();
  log(who, " _curve_width: ", _curve_width);
  log(who, " _curve_height: ", _curve_height);
  log(who, " _controlPoints: ", pointsText(_controlPoints));
  log(who, " _vertexesSegment: ", pointsText(_vertexesSegment));
  log(who, " _vertexes: ", pointsText(_vertexes));
}

}  // namespace vl
