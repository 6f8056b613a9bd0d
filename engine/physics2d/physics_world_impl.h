// physics_world_impl.h — what the world's source files share: PhysicsWorld2D::Impl, the records
// it keeps behind the handles, and the unit conversions and input checks they all use. Private to
// this folder: only the four files below include it.
//
//   physics_world.cpp      the world: construction, stepping, debug drawing, the state hash
//   physics_bodies.cpp     bodies: creation, destruction, their type, pose, velocities, damping
//   physics_colliders.cpp  colliders and their fixtures: materials, building a shape, the polygon
//                          pieces a ConvexCover (or for a long outline a SlabCover) follows, and
//                          the pending rebuilds applied before each step
//   physics_joints.cpp     hinge and wheel joints, motors and the wheel's spring
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/world_bound.h"
#include "engine/physics2d/convex_cover.h"
#include "engine/physics2d/slab_cover.h"
#include "engine/physics2d/convex_decomposition.h"
#include "engine/physics2d/debug_draw.h"
#include "engine/physics2d/physics_log.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/slot_map.h"

namespace vl {
namespace physics_detail {

inline b2Vec2 toMetres(Vec2 px) { return {px.x / kPixelsPerMetre, px.y / kPixelsPerMetre}; }
inline Vec2 toPixels(const b2Vec2& m) { return {m.x * kPixelsPerMetre, m.y * kPixelsPerMetre}; }

inline bool finite(float v) { return std::isfinite(v); }

/// A world's warning: to its own sink, or to the physics layer's console when it has none.
inline void warnTo(const PhysicsLogSink& sink, std::string_view message) {
  if (sink) sink(message);
  else physicsWarn(message);
}

/// `value` when it is finite and at least `minimum`; otherwise reports and gives `fallback`.
inline float checked(const PhysicsLogSink& sink, float value, float minimum, float fallback, const char* what) {
  if (finite(value) && value >= minimum) return value;
  warnTo(sink, std::string(what) + " must be a finite number >= " + std::to_string(minimum) + "; using " +
              std::to_string(fallback));
  return fallback;
}

inline Vec2 checked(const PhysicsLogSink& sink, Vec2 value, const char* what) {
  if (value.isFinite()) return value;
  warnTo(sink, std::string(what) + " is not finite; using (0, 0)");
  return {};
}

/// How messages end that report a finite value too far out.
inline std::string beyondBoundText() { return " is beyond the world bound of ±" + quoted(kWorldBound) + " px"; }

/// Like checked(Vec2), and a point beyond the world bound is also replaced by (0, 0).
inline Vec2 checkedPoint(const PhysicsLogSink& sink, Vec2 value, const std::string& what) {
  if (value.isFinite() && !withinWorldBound(value)) {
    warnTo(sink, what + " " + quoted(value) + beyondBoundText() + "; using (0, 0)");
    return {};
  }
  return checked(sink, value, what.c_str());
}

enum class JointKind : uint8_t { Hinge, Wheel };

struct BodyRecord {
  b2Body* body = nullptr;
  uint64_t userId = 0;
  std::string name;
  std::vector<ColliderId> colliders;
};

struct ColliderRecord {
  BodyId body;
  ColliderShape shape;
  /// A polygon's points with the offset added, as Box2D gets them (takeShape keeps it with
  /// `shape`): the offset goes on before splitting, so the pieces are exactly the points Box2D
  /// gets (dividing by 32 px per metre is exact), and the split's guarantee that Box2D keeps every
  /// corner holds for what Box2D really sees.
  std::vector<Vec2> outline;
  ColliderMaterial material;
  std::vector<b2Fixture*> fixtures;  ///< in the order made; a followed polygon's are its cover's pieces
  bool rebuildPending = false;
  /// `shape` is the one given last and lies within the world bound: a change of some of its
  /// points may be spliced into it (setColliderPoints).
  bool shapeSpliceable = false;
  /// While a rebuild is pending: where the polygon may differ from the one the cover follows,
  /// when every replacement since told it; none, compare every point.
  std::optional<OutlineChange> pendingChange;
  ConvexCover cover;  ///< a polygon's pieces, followed when its last full build was clean
  SlabCover slabs;    ///< a long polygon's pieces by slabs, when the cover does not follow it
  bool crossingTold = false;  ///< the last message about the polygon told a repair or crossing
  uint64_t fullBuildStep = 0;  ///< the world's step count at the last full build
};

struct JointRecord {
  b2Joint* joint = nullptr;
  JointKind kind = JointKind::Hinge;
  float frequencyHz = 0;
  float dampingRatio = 0;
};

}  // namespace physics_detail

struct PhysicsWorld2D::Impl {
  using BodyRecord = physics_detail::BodyRecord;
  using ColliderRecord = physics_detail::ColliderRecord;
  using JointRecord = physics_detail::JointRecord;
  using JointKind = physics_detail::JointKind;

  PhysicsSettings settings;
  b2World world;
  PhysicsDebugDraw debugDraw;
  SlotMap<BodyRecord> bodies;
  SlotMap<ColliderRecord> colliders;
  SlotMap<JointRecord> joints;
  std::vector<ColliderId> pendingRebuilds;
  std::vector<BodyId> kinematicMoves;  // bodies whose move velocity ends after the next step
  double accumulator = 0;
  uint64_t steps = 0;
  uint32_t drawFlags = kDebugDrawNone;
  size_t fixturesSinceStep = 0;  // made since Box2D last emptied its buffer of moved proxies
  uint64_t fixturesMade = 0;
  uint64_t fixturesReshaped = 0;
  PhysicsLogSink logSink;  // empty: the physics layer's console

  explicit Impl(const PhysicsSettings& s) : settings(s), world(b2Vec2(s.gravity.x, s.gravity.y)) {
    world.SetAllowSleeping(s.allowSleep);
    world.SetDebugDraw(&debugDraw);
  }

  /// Reports to this world's sink (hides the physics layer's free function in Impl's members).
  void physicsWarn(std::string_view message) const { physics_detail::warnTo(logSink, message); }

  BodyRecord* body(BodyId id) { return bodies.get(id.index, id.generation); }
  const BodyRecord* body(BodyId id) const { return bodies.get(id.index, id.generation); }
  ColliderRecord* collider(ColliderId id) { return colliders.get(id.index, id.generation); }
  const ColliderRecord* collider(ColliderId id) const { return colliders.get(id.index, id.generation); }
  JointRecord* joint(JointId id) { return joints.get(id.index, id.generation); }
  const JointRecord* joint(JointId id) const { return joints.get(id.index, id.generation); }

  b2Body* b2body(BodyId id) const {
    const BodyRecord* r = body(id);
    return r ? r->body : nullptr;
  }

  /// "body 'Canvas/ball'" for a named body, "body user id 7" for another.
  std::string describe(BodyId id) const {
    const BodyRecord* r = body(id);
    if (r && !r->name.empty()) return "body '" + r->name + "'";
    return "body user id " + std::to_string(r ? r->userId : 0);
  }

  std::string describe(const ColliderRecord& c, ColliderShape::Kind kind) const {
    const char* name = kind == ColliderShape::Kind::Box      ? "box"
                       : kind == ColliderShape::Kind::Circle ? "circle"
                                                             : "polygon";
    return std::string(name) + " collider (" + describe(c.body) + ")";
  }
  std::string describe(const ColliderRecord& c) const { return describe(c, c.shape.kind); }

  // ---- physics_colliders.cpp: materials, fixtures, shapes built in full or near moved points ----

  ColliderMaterial sanitize(const ColliderMaterial& m) const;
  b2FixtureDef fixtureDef(const ColliderMaterial& m, uint32_t colliderIndex) const;
  static void destroyFixtures(b2Body& body, std::vector<b2Fixture*>& fixtures);
  static std::vector<b2Fixture*> takeFixtures(std::vector<b2Fixture*>& fixtures, std::span<const uint32_t> indices);
  static ConvexDecompositionOptions polygonOptions();
  static void takeShape(ColliderRecord& c, ColliderShape shape);
  bool addPiece(b2Body& b, b2FixtureDef& fd, ColliderRecord& c, std::span<const Vec2> piece);
  bool addPiece(b2Body& b, b2FixtureDef& fd, ColliderRecord& c, const b2PolygonShape& polygon, size_t corners);
  static b2PolygonShape polygonOf(std::span<const Vec2> piece);
  std::optional<CoverChange> localChange(ColliderRecord& c) const;
  /// Queues the rebuild of a collider whose shape was just replaced; `told` says where it may
  /// differ from the shape before (or null: anywhere).
  void queueRebuild(ColliderId id, ColliderRecord& c, const OutlineChange* told);
  bool lostCorners(ColliderRecord& c, size_t changed);
  /// The fixtures a change that cuts pieces again takes out of its collider, and which of them
  /// each added piece bends in place (an index into `taken`, or -1: a new fixture), and the
  /// added pieces as Box2D's polygons.
  struct BentPieces {
    std::vector<b2Fixture*> taken;
    std::vector<int32_t> into;
    std::vector<b2PolygonShape> polygons;
  };
  void pairBentPieces(ColliderRecord& c, const CoverChange& change, BentPieces& bent);
  void applyBentPieces(uint32_t colliderIndex, ColliderRecord& c, const CoverChange& change, const BentPieces& bent);
  bool reshapesInPlace(const ColliderRecord& c, const CoverChange& change);
  void reshapePieces(uint32_t colliderIndex, ColliderRecord& c, const CoverChange& change);
  void build(uint32_t colliderIndex, ColliderRecord& c);

  // ---- physics_joints.cpp: springs and joint creation -------------------------------------------

  void applySpring(JointRecord& j);
  void refreshSprings(b2Body* b);
  JointId addJoint(b2JointDef& def, JointKind kind, float frequencyHz, float dampingRatio);
  bool jointBodies(BodyId a, BodyId b, b2Body*& ba, b2Body*& bb, const char* what) const;
};

}  // namespace vl
