#include "engine/physics2d/components/collider_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/world_bound.h"
#include "engine/physics2d/components/physics_system_2d.h"
#include "engine/physics2d/physics_log.h"

namespace vl {

namespace {
Vec2 scaled(Vec3 v, Vec2 scale) { return {v.x * scale.x, v.y * scale.y}; }
}  // namespace

Collider2D::~Collider2D() { PhysicsSystem2D::instance().removeCollider(*this); }

void Collider2D::apply() { PhysicsSystem2D::instance().applyCollider(*this); }

void Collider2D::onEnable() { PhysicsSystem2D::instance().addCollider(*this); }
void Collider2D::onDisable() { PhysicsSystem2D::instance().removeCollider(*this); }

ColliderShape BoxCollider2D::shape(Vec2 scale) const {
  return ColliderShape::box({std::abs(_size.x * scale.x), std::abs(_size.y * scale.y)}, scaled(_offset, scale));
}

ColliderShape CircleCollider2D::shape(Vec2 scale) const {
  // A circle stays round: the larger of the two scale factors sizes it.
  const float factor = std::max(std::abs(scale.x), std::abs(scale.y));
  return ColliderShape::circle(_radius * factor, scaled(_offset, scale));
}

void PolygonCollider2D::setPoints(const std::vector<Vec3>& points) {
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec2 p{points[i].x, points[i].y};
    if (p.isFinite() && !withinWorldBound(p)) {
      warn("PolygonCollider2D on '", node() ? physicsNodeName(*node()) : std::string("(no node)"), "': point ", i, " ",
           quoted(p), " is beyond the world bound of ±", quoted(kWorldBound), " px; the previous points are kept");
      return;
    }
  }
  _points = points;
  apply();
}

ColliderShape PolygonCollider2D::shape(Vec2 scale) const {
  std::vector<Vec2> outline;
  outline.reserve(_points.size());
  for (Vec3 p : _points) outline.push_back(scaled(p, scale));
  return ColliderShape::polygon(outline, scaled(_offset, scale));
}

}  // namespace vl
