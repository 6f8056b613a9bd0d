// physics_types.h — handles and definitions of the 2D physics world.
//
// Public units everywhere: design pixels (y up), degrees (counter-clockwise positive), pixels per
// second and degrees per second. The world converts to Box2D's metres (pixels / 32) and radians.
// Densities (kg/m²), frictions, restitutions, motor torques (N·m), spring frequencies (Hz) and
// damping ratios pass to Box2D unchanged, as the scenes store them.
//
// Handles are an index plus a generation: a handle whose object was destroyed goes stale, and
// every call given a stale handle does nothing (reads return zero values). A default-constructed
// handle is never valid.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/math.h"

namespace vl {

struct BodyId {
  uint32_t index = 0;
  uint32_t generation = 0;  ///< 0: never a live body
  constexpr bool operator==(const BodyId&) const = default;
};

/// A collider is one shape as the scene describes it; a polygon may be several Box2D fixtures.
struct ColliderId {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr bool operator==(const ColliderId&) const = default;
};

struct JointId {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr bool operator==(const JointId&) const = default;
};

/// Values as RigidBody2D stores them: static 0, kinematic 1, dynamic 2.
enum class BodyType { Static = 0, Kinematic = 1, Dynamic = 2 };

struct BodyDef {
  BodyType type = BodyType::Dynamic;
  Vec2 position{};                ///< px, world
  float angleDeg = 0;           ///< degrees, counter-clockwise
  Vec2 linearVelocity{};          ///< px/s
  float angularVelocityDeg = 0; ///< deg/s
  float linearDamping = 0;
  float angularDamping = 0;
  float gravityScale = 1;
  bool fixedRotation = false;
  bool bullet = false;
  bool allowSleep = true;
  bool awake = true;
  uint64_t userId = 0;          ///< the caller's own key (the component layer stores its node id)
  std::string name{};           ///< how messages name the body and its colliders; empty: by user id
};

/// Surface of a collider. Defaults are the engine's collider defaults.
struct ColliderMaterial {
  float density = 1;
  float friction = 0.2f;
  float restitution = 0;
  int group = 0;        ///< collision group index; category 1 << group, mask from the matrix
  bool sensor = false;
};

/// Revolute joint. Body A carries the joint, body B is the connected body.
struct HingeJointDef {
  BodyId bodyA{}, bodyB{};
  Vec2 anchorA{};                 ///< px in body A's rotated local frame
  Vec2 anchorB{};                 ///< px in body B's rotated local frame
  bool collideConnected = false;
  bool enableMotor = false;
  float maxMotorTorque = 1000;  ///< N·m, unchanged
  float motorSpeedDeg = 0;      ///< deg/s of B relative to A; positive counter-clockwise
  bool enableLimit = false;
  float lowerAngleDeg = 0;      ///< B's angle relative to A, from the pose at creation
  float upperAngleDeg = 0;
};

/// Wheel joint: B (the wheel) slides on a spring along an axis fixed in A and turns freely.
struct WheelJointDef {
  BodyId bodyA{}, bodyB{};
  Vec2 anchorA{};                 ///< px in body A's rotated local frame
  Vec2 anchorB{};                 ///< px in body B's rotated local frame
  float axisAngleDeg = 90;      ///< suspension axis in A's frame: 0 = local x, 90 = local y
  bool collideConnected = false;
  bool enableMotor = false;
  float maxMotorTorque = 1000;  ///< N·m, unchanged
  float motorSpeedDeg = 0;      ///< deg/s of B relative to A; negative = clockwise = rolls towards +x
  float frequencyHz = 5;        ///< spring frequency; 0 = no spring (B slides freely on the axis)
  float dampingRatio = 0.7f;
};

/// Which parts debug drawing shows; values as the engine's draw flags.
enum DebugDrawBits : uint32_t {
  kDebugDrawNone = 0,
  kDebugDrawShapes = 1,
  kDebugDrawJoints = 2,
  kDebugDrawAabb = 4,
  kDebugDrawPairs = 8,
  kDebugDrawCenterOfMass = 16,
};

}  // namespace vl
