#include "engine/physics2d/components/collider_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/physics2d/components/physics_rules.h"
#include "engine/physics2d/components/physics_system_2d.h"

namespace vl {

namespace {
Vec2 scaled(Vec3 v, Vec2 scale) { return {v.x * scale.x, v.y * scale.y}; }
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
  return ColliderShape::box({std::abs(_size.x * scale.x), std::abs(_size.y * scale.y)}, scaled(_offset, scale));
}

ColliderShape CircleCollider2D::shape(Vec2 scale) const {
  // A circle stays round: the larger of the two scale factors sizes it.
  const float factor = std::max(std::abs(scale.x), std::abs(scale.y));
  return ColliderShape::circle(_radius * factor, scaled(_offset, scale));
}

bool PolygonCollider2D::setPoints(std::span<const Vec2> points, const OutlineChange* changed, uint64_t since) {
  Checked<std::vector<Vec2>> checked = physics_rules::outline({points.begin(), points.end()});
  if (!checked.accepted()) {
    warn("PolygonCollider2D on '", node() ? physicsNodeName(*node()) : std::string("(no node)"), "': ", checked.note,
         "; the previous points are kept");
    return false;
  }
  // The change counts against the points pushed last, and only when the caller's were those.
  const bool told = changed && since == geometryVersion() && changed->count == checked.value->size() &&
                    checked.value->size() == _points.size();
  _points = std::move(*checked.value);
  apply(told ? changed : nullptr);
  return true;
}

ColliderShape PolygonCollider2D::shape(Vec2 scale) const {
  ColliderShape polygon = ColliderShape::polygon({}, scaled(_offset, scale));
  polygon.points.reserve(_points.size());
  for (Vec2 p : _points) polygon.points.push_back({p.x * scale.x, p.y * scale.y});
  return polygon;
}

}  // namespace vl
