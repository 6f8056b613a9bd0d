#include "engine/physics2d/components/collider_2d.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/invariant.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/physics2d/components/physics_rules.h"
#include "engine/physics2d/components/physics_system_2d.h"

namespace vl {

namespace {
Vec2 scaled(Vec2 v, Vec2 scale) { return {v.x * scale.x, v.y * scale.y}; }
}  // namespace

Collider2D::~Collider2D() {
  if (system_) system_->removeCollider(*this);
}

void Collider2D::apply() { apply(nullptr); }

void Collider2D::apply(const OutlineChange* changed) {
  ++geometryVersion_;
  if (system_) system_->applyCollider(*this, changed);
}

void Collider2D::onEnable() {
  system_ = physicsOf(*this);
  if (system_) system_->addCollider(*this);
}

void Collider2D::onDisable() {
  if (system_) system_->removeCollider(*this);
  system_ = nullptr;
}

ColliderShape BoxCollider2D::shape(Vec2 scale) const {
  return ColliderShape::box({std::abs(_size.x * scale.x), std::abs(_size.y * scale.y)}, shapeOffset(scale));
}

ColliderShape CircleCollider2D::shape(Vec2 scale) const {
  // A circle stays round: the larger of the two scale factors sizes it.
  const float factor = std::max(std::abs(scale.x), std::abs(scale.y));
  return ColliderShape::circle(_radius * factor, shapeOffset(scale));
}

namespace {
/// The same value down to its bits (a NaN equals itself): what a caller left alone.
bool sameBits(Vec2 a, Vec2 b) { return std::memcmp(&a, &b, sizeof(Vec2)) == 0; }
}  // namespace

bool PolygonCollider2D::onlyToldPointsDiffer(std::span<const Vec2> points, const OutlineChange& changed) const {
  for (size_t i = 0; i < points.size(); ++i)
    if (!changed.contains(static_cast<uint32_t>(i)) && !sameBits(points[i], _points[i])) return false;
  return true;
}

bool PolygonCollider2D::setPoints(std::span<const Vec2> points, const OutlineChange* changed, uint64_t since) {
  // The change counts against the points pushed last, and only when the caller's were those.
  // A stored outline written through the class registry (a scene, the page) gets a vector of its
  // own moved in, and is then not the one pushed, though nothing pushed since.
  const bool told = changed && since == geometryVersion() && _points.data() == pushedPoints_ &&
                    changed->count == points.size() && points.size() == _points.size() && changed->wellFormed();
  const auto name = [this] { return node() ? physicsNodeName(*node()) : std::string("(no node)"); };
  if (told) {
    // Only the told points are checked and taken: the others are the ones taken last, checked
    // then. A caller whose change leaves out a point it moved is wrong; even so, what it moved
    // there never gets in.
    VL_ASSERT(onlyToldPointsDiffer(points, *changed), "a told change names every point that differs");
    if (std::string refused = physics_rules::outlineRefusal(points, changed->spans); !refused.empty()) {
      warn("PolygonCollider2D on '", name(), "': ", refused, "; the previous points are kept");
      return false;
    }
    for (const IndexSpan& s : changed->spans)
      std::copy(points.begin() + s.first, points.begin() + s.last, _points.begin() + s.first);
    apply(changed);
    pushedPoints_ = _points.data();
    return true;
  }
  const IndexSpan all{0, static_cast<uint32_t>(points.size())};
  if (std::string refused = physics_rules::outlineRefusal(points, {&all, 1}); !refused.empty()) {
    warn("PolygonCollider2D on '", name(), "': ", refused, "; the previous points are kept");
    return false;
  }
  _points.assign(points.begin(), points.end());  // into the vector the outline had
  apply(nullptr);
  pushedPoints_ = _points.data();
  return true;
}

ColliderShape PolygonCollider2D::shape(Vec2 scale) const {
  ColliderShape polygon = ColliderShape::polygon({}, shapeOffset(scale));
  polygon.points.reserve(_points.size());
  for (Vec2 p : _points) polygon.points.push_back(scaled(p, scale));
  return polygon;
}

std::vector<Vec2> PolygonCollider2D::changedShapePoints(Vec2 scale, const OutlineChange& changed) const {
  std::vector<Vec2> points;
  points.reserve(changed.size());
  for (const IndexSpan& s : changed.spans)
    for (uint32_t i = s.first; i < s.last && i < _points.size(); ++i) points.push_back(scaled(_points[i], scale));
  return points;
}

}  // namespace vl
