// physics_world.h — the 2D physics world: Box2D 2.4.1 behind handles and engine units.
//
// Usage (what the RigidBody2D / collider / joint components do):
//
//   PhysicsWorld2D world(parsePhysicsSettings(settings["physics"]));
//   BodyId ball = world.createBody({.type = BodyType::Dynamic, .position = {0, 300}});
//   world.addCollider(ball, ColliderShape::circle(40), {.restitution = 1});
//   every frame:  world.step(frameSeconds);          // at most one fixed step
//                 node.position = world.position(ball);  // dynamic bodies drive their nodes
//
// Units: design pixels (y up), degrees counter-clockwise, px/s and deg/s. Box2D receives metres
// (px / kPixelsPerMetre) and radians. Densities, frictions, restitutions, torques (N·m), spring
// frequencies (Hz) and damping ratios pass unchanged.
//
// Positions, anchors and every length of a shape must lie within the world bound (kWorldBound,
// ±1e6 px, engine/core/world_bound.h): Box2D's float maths overflows on larger finite values.
// A value beyond it is reported, naming the body and the value, and refused before Box2D sees
// it; what was built before stays.
//
// What it does not do: it knows no nodes or components, reports no contacts, and is not
// thread-safe. Nothing here is called from inside a Box2D step, so every call is allowed at any
// time between steps.
//
// Files, split as Box2D splits its own: this header is the interface; physics_world_impl.h holds
// what the sources share (PhysicsWorld2D::Impl and the records behind the handles);
//   physics_world.cpp      the world: stepping, settings, debug drawing, the state hash
//   physics_bodies.cpp     bodies
//   physics_colliders.cpp  colliders and their fixtures: a polygon's convex pieces (the pipeline
//                          in physics2d.h), rebuilt near moved points, and the pending rebuilds
//   physics_joints.cpp     hinge and wheel joints and the wheel's spring
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/outline_change.h"
#include "engine/physics2d/debug_draw_list.h"
#include "engine/physics2d/physics_log.h"
#include "engine/physics2d/physics_settings.h"
#include "engine/physics2d/physics_types.h"

namespace vl {

/// A collider's geometry in its body's local frame (px). Box and circle are centred on `offset`;
/// polygon points are local points to which `offset` is added.
struct ColliderShape {
  enum class Kind : uint8_t { Box, Circle, Polygon };
  Kind kind = Kind::Box;
  Vec2 offset{};
  Vec2 size{1, 1};           ///< box width × height, px
  float radius = 1;          ///< circle, px
  std::vector<Vec2> points{};  ///< polygon outline, any winding, concave or crossing itself

  static ColliderShape box(Vec2 size, Vec2 offset = {}) { return {Kind::Box, offset, size, 1, {}}; }
  static ColliderShape circle(float radius, Vec2 offset = {}) { return {Kind::Circle, offset, {1, 1}, radius, {}}; }
  static ColliderShape polygon(std::span<const Vec2> points, Vec2 offset = {}) {
    return {Kind::Polygon, offset, {1, 1}, 1, std::vector<Vec2>(points.begin(), points.end())};
  }
};

class PhysicsWorld2D {
 public:
  explicit PhysicsWorld2D(const PhysicsSettings& settings = {});
  ~PhysicsWorld2D();
  PhysicsWorld2D(const PhysicsWorld2D&) = delete;
  PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

  const PhysicsSettings& settings() const;
  /// px/s² (the settings' m/s² × kPixelsPerMetre).
  Vec2 gravity() const;
  /// Where this world's warnings go; empty (the default) is the physics layer's console
  /// (physics_log.h). The engine routes its world's into its logger.
  void setLogSink(PhysicsLogSink sink);

  // ---- Stepping -------------------------------------------------------------------------------

  /// Adds the frame's seconds to the accumulator; while it is strictly above the fixed step (and
  /// at most maxSubSteps times) takes one fixed step and subtracts it. The remainder carries to
  /// the next frame. Pending collider rebuilds are applied just before a step. Returns the number
  /// of steps taken. A negative or non-finite frame time is reported and ignored.
  int step(double frameSeconds);
  /// Seconds waiting in the accumulator.
  double accumulator() const;
  /// Fixed steps taken since construction.
  uint64_t stepCount() const;
  /// Applies pending collider rebuilds now instead of at the next step.
  void flushPendingShapes();

  // ---- Bodies ---------------------------------------------------------------------------------

  /// Creates a body. Non-finite fields, and a position beyond the world bound, are reported and
  /// replaced by their defaults.
  BodyId createBody(const BodyDef& def);
  /// Destroys the body with its colliders and joints; their handles go stale.
  void destroyBody(BodyId body);
  bool isAlive(BodyId body) const;
  size_t bodyCount() const;

  BodyType bodyType(BodyId body) const;
  /// Switches the type at run time; the body keeps its colliders and joints.
  void setBodyType(BodyId body, BodyType type);

  Vec2 position(BodyId body) const;   ///< px, world: the body origin
  float angleDeg(BodyId body) const;  ///< degrees, counter-clockwise, not wrapped
  /// Teleports the body (no velocity, nothing is pushed). Call it at most once per body per frame:
  /// Box2D queues every move for the next step. A position beyond the world bound is refused.
  void setTransform(BodyId body, Vec2 position, float angleDeg);
  /// Moves a kinematic (or dynamic) body to the pose during the next step by giving it the
  /// velocity that gets there in one fixed step, so it pushes what it meets on the way; after that
  /// step its velocity is zero again. A static body is teleported. A position beyond the world
  /// bound is refused.
  void moveKinematicTo(BodyId body, Vec2 position, float angleDeg);

  Vec2 linearVelocity(BodyId body) const;  ///< px/s
  void setLinearVelocity(BodyId body, Vec2 pixelsPerSecond);
  float angularVelocityDeg(BodyId body) const;  ///< deg/s
  void setAngularVelocityDeg(BodyId body, float degreesPerSecond);

  float gravityScale(BodyId body) const;
  void setGravityScale(BodyId body, float scale);
  void setLinearDamping(BodyId body, float damping);
  void setAngularDamping(BodyId body, float damping);
  bool isAwake(BodyId body) const;
  /// kg (Box2D mass: density × area in m²); 0 for static and kinematic bodies.
  float mass(BodyId body) const;
  /// A point of the body's local frame (px) in world px.
  Vec2 worldPoint(BodyId body, Vec2 localPoint) const;

  uint64_t userId(BodyId body) const;

  // ---- Colliders ------------------------------------------------------------------------------

  /// Builds the shape at once. Bad geometry is reported; what is valid is built (possibly nothing,
  /// the collider then exists with no fixtures). A shape reaching beyond the world bound builds
  /// nothing.
  ColliderId addCollider(BodyId body, const ColliderShape& shape, const ColliderMaterial& material = {});
  /// Replaces the geometry. Rebuilt once, before the next step (or flushPendingShapes), however
  /// often it is replaced in between. A shape reaching beyond the world bound is refused at once:
  /// the collider keeps its shape and fixtures. A polygon given the same number of points with a
  /// few of them moved, after a step since it was last built in full, is rebuilt only near them
  /// (convex_cover.h); a long one (1024 points or more) only in the slabs across its length that
  /// the changed edges reach into, crossing or not, also when runs of points were replaced by
  /// more or fewer (slab_cover.h); another change, and one the local rebuild cannot vouch for,
  /// in full.
  /// `changed`, when given, says which points may differ from the polygon given before (same
  /// count, same offset): the local rebuild compares only those. Given with every replacement
  /// since the last rebuild, the spans add up; a replacement without one compares every point.
  void setColliderShape(ColliderId collider, ColliderShape shape, const OutlineChange* changed = nullptr);
  /// setColliderShape for a polygon whose points changed only in `changed`'s spans, at the cost
  /// of those points: `points` holds their new values, span after span (px, body frame), and the
  /// offset stays `offset`. They are checked against the world bound (one beyond refuses the whole
  /// change, with setColliderShape's message) and spliced into the outline. False, with nothing
  /// done, when the collider does not hold the polygon last given, within the bound, with that
  /// offset and count: the caller then gives the whole shape.
  bool setColliderPoints(ColliderId collider, Vec2 offset, const OutlineChange& changed, std::span<const Vec2> points);
  /// Applies density, friction, restitution, group and sensor at once.
  void setColliderMaterial(ColliderId collider, const ColliderMaterial& material);
  void destroyCollider(ColliderId collider);
  bool isAlive(ColliderId collider) const;
  /// Box2D fixtures the collider currently has (a polygon: its convex pieces).
  size_t fixtureCount(ColliderId collider) const;
  /// Fixtures and broad-phase proxies of the whole world (for leak checks).
  size_t totalFixtureCount() const;
  size_t proxyCount() const;
  /// Fixtures made since construction. A polygon whose points moved is rebuilt only near them:
  /// its pieces elsewhere keep their fixtures, and this counts only the new ones.
  uint64_t fixturesMade() const;
  /// Fixtures of a static body given new corners in place since construction: a drag that bends
  /// pieces without cutting them again moves their corners instead of making fixtures.
  uint64_t fixturesReshaped() const;
  /// Whether Box2D's broad phase bounds every fixture of the collider as its shape stands now;
  /// stale bounds would miss the contacts a changed shape makes.
  bool boundsCurrent(ColliderId collider) const;
  /// The collider's fixtures in the order it holds them, each as Box2D holds its polygon: corners
  /// in the body's frame (px). A circle's entry is empty; a stale id gives none.
  std::vector<std::vector<Vec2>> colliderPieces(ColliderId collider) const;

  // ---- Joints ---------------------------------------------------------------------------------

  /// Both bodies must be alive and different; otherwise reported, and the handle is invalid.
  JointId createHingeJoint(const HingeJointDef& def);
  JointId createWheelJoint(const WheelJointDef& def);
  void destroyJoint(JointId joint);
  bool isAlive(JointId joint) const;
  size_t jointCount() const;

  void setMotorEnabled(JointId joint, bool enabled);
  void setMotorSpeedDeg(JointId joint, float degreesPerSecond);
  void setMaxMotorTorque(JointId joint, float torque);
  /// Wheel joints only. Box2D 2.4.1 takes stiffness and damping; they are worked out from the
  /// frequency, the ratio and the two bodies' masses, again whenever those masses change.
  void setSpring(JointId joint, float frequencyHz, float dampingRatio);
  /// deg/s of body B relative to body A about the joint.
  float jointSpeedDeg(JointId joint) const;

  // ---- Debug drawing and checks ---------------------------------------------------------------

  void setDebugDrawFlags(uint32_t flags);  ///< DebugDrawBits; kDebugDrawNone draws nothing
  uint32_t debugDrawFlags() const;
  /// Clears the list and refills it from the current state.
  const DebugDrawList& collectDebugDraw();

  /// FNV-1a over every live body's position, angle and velocities (bit patterns), in handle
  /// order: equal scenes stepped equally give equal hashes, on every build.
  uint64_t stateHash() const;

 private:
  struct Impl;
  /// Reports to this world's sink (hides the physics layer's free function in its members).
  void physicsWarn(std::string_view message) const;

  std::unique_ptr<Impl> impl_;
};

}  // namespace vl
