// collider_2d.h — "cc.BoxCollider2D", "cc.CircleCollider2D", "cc.PolygonCollider2D".
//
// A collider is geometry in its node's frame (px), scaled by the node's world scale, attached to
// the RigidBody2D on the same node. Without an enabled body on the node it waits: it attaches as
// soon as the body exists. Changing geometry at run time goes through `apply()`: the world
// rebuilds the shape once, just before the next step, however often it was applied in between.
//
// `_group` is a group's bit (DEFAULT = 1); a collider left at DEFAULT takes its body's group.
//
// Other components set a polygon's outline through its typed interface (setPoints: a span of 2D
// points, the result says whether it was taken). The page's "points" goes through the class
// registry to the same setter; scene files store "_points" as they are.
#pragma once

#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics2d/physics_types.h"
#include "engine/physics2d/physics_world.h"

namespace vl {

class PhysicsSystem2D;

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  float _density = 1;
  float _friction = 0.2f;
  float _restitution = 0;
  bool _sensor = false;
  int _group = 1;
  Vec3 _offset{};  ///< px, node frame (z unused)

  /// Pushes the current geometry and material to the world (rebuilt before the next step).
  void apply();
  /// Counts the geometry pushed to the world (every apply, every outline set): a caller that set
  /// an outline and read this right after can tell later whether anything else pushed since.
  uint64_t geometryVersion() const { return geometryVersion_; }
  ColliderId colliderId() const { return collider_; }

  /// Geometry in the body's frame for a node of world scale `scale`.
  virtual ColliderShape shape(Vec2 scale) const = 0;
  /// The offset shape(scale) has.
  Vec2 shapeOffset(Vec2 scale) const { return {_offset.x * scale.x, _offset.y * scale.y}; }

 protected:
  void onEnable() override;
  void onDisable() override;
  /// apply(), telling the world where a polygon's points may differ from the ones pushed last.
  void apply(const OutlineChange* changed);

 private:
  friend class PhysicsSystem2D;
  uint64_t geometryVersion_ = 0;
  PhysicsSystem2D* system_ = nullptr;  // the one it joined on enable, until disable
  ColliderId collider_{};
  Vec2 builtScale_{1, 1};
};

class BoxCollider2D : public Collider2D {
  VL_COMPONENT("cc.BoxCollider2D")

 public:
  Vec3 _size{100, 100, 0};  ///< px, width × height
  ColliderShape shape(Vec2 scale) const override;
};

class CircleCollider2D : public Collider2D {
  VL_COMPONENT("cc.CircleCollider2D")

 public:
  float _radius = 50;  ///< px
  ColliderShape shape(Vec2 scale) const override;
};

class PolygonCollider2D : public Collider2D {
  VL_COMPONENT("cc.PolygonCollider2D")

 public:
  std::vector<Vec2> _points{{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};  ///< px, node frame

  const std::vector<Vec2>& points() const { return _points; }
  /// Replaces the outline and applies it. False, with a message, when a point lies beyond the
  /// world bound: the collider keeps its points and shape. (Non-finite points are dropped when the
  /// shape is built, as a scene's stored outline has them dropped.)
  ///
  /// `changed`, when given, says where `points` may differ from the outline the caller set last,
  /// at geometryVersion() `since` (read right after that call): the world then compares only
  /// those points when it follows the polygon's pieces. When anything else pushed geometry in
  /// between, or the count differs, the change is not passed on and every point is compared.
  bool setPoints(std::span<const Vec2> points) { return setPoints(points, nullptr, 0); }
  /// A told change is checked and taken for its points only: the cost follows what changed.
  bool setPoints(std::span<const Vec2> points, const OutlineChange* changed, uint64_t since);
  ColliderShape shape(Vec2 scale) const override;
  /// The points of `changed`'s spans, span after span, as shape(scale) gives them.
  std::vector<Vec2> changedShapePoints(Vec2 scale, const OutlineChange& changed) const;

 private:
  /// Whether `points` (as many as the outline) equal the outline outside `changed`'s spans.
  bool onlyToldPointsDiffer(std::span<const Vec2> points, const OutlineChange& changed) const;
  const Vec2* pushedPoints_ = nullptr;  ///< `_points`' storage when setPoints pushed it last
};


}  // namespace vl
