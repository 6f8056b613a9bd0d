// physics_rules.h — the ranges the 2D physics components' fields accept, in the units they are
// stored in.
//
// One definition each, used by the registry for field and accessor writes (scene files, the JS
// bridge) and by the components' setters, so that no path stores what another path would refuse.
// The bounds keep Box2D's float maths finite at 32 px per metre: a gravity scale of 3e38 makes the
// next step's velocity infinite and the body's position NaN, a negative damping makes velocities
// grow without end, a restitution above 1 adds energy at every bounce. A value outside its range
// is refused, never clamped: the previous value stays and the message states the range.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/math.h"
#include "engine/core/outline_change.h"
#include "engine/core/property_rule.h"
#include "engine/core/value_range.h"
#include "engine/physics2d/physics_settings.h"

namespace vl {

class Component;

namespace physics_rules {

/// A closed range of a float field and the unit of its values (value_range.h).
using FloatRange = ValueRange;

/// The ranges the rules below check; the registry's field metadata quotes the same constants.
inline constexpr FloatRange kGravityScale{-1000, 1000, "times the world's gravity"};
inline constexpr FloatRange kDamping{0, 1000, "per second"};
inline constexpr FloatRange kSpeed{-1e6f, 1e6f, "px per second"};
inline constexpr FloatRange kAngularSpeed{-1e6f, 1e6f, "degrees per second"};
inline constexpr FloatRange kAngle{-36000, 36000, "degrees"};
inline constexpr FloatRange kDensity{0, 1e6f, "kg/m²"};
inline constexpr FloatRange kFriction{0, 100, ""};     ///< a coefficient; 0 slides freely
inline constexpr FloatRange kRestitution{0, 1, ""};    ///< the share of speed a bounce keeps
inline constexpr FloatRange kPosition{-1e6f, 1e6f, "px"};  ///< the world bound, per coordinate
/// A radius or a box side: from Box2D's smallest feature (its linear slop, 0.005 m) to the bound.
inline constexpr FloatRange kExtent{0.16f, 1e6f, "px"};
inline constexpr FloatRange kMotorTorque{0, 1e9f, "N·m"};
inline constexpr FloatRange kFrequency{0, 1000, "Hz"};  ///< 0: no spring
inline constexpr FloatRange kDampingRatio{0, 100, ""};  ///< 1 is critical damping
/// A collision group's bit: a power of two from the first group's to the last one's.
inline constexpr FloatRange kGroupBit{1, float(1 << (kMaxCollisionGroups - 1)), ""};

/// The body types as `_type` stores them.
inline constexpr EnumName kBodyTypeNames[] = {{"Static", 0}, {"Kinematic", 1}, {"Dynamic", 2}};

// ---- RigidBody2D ---------------------------------------------------------------------------------
/// The body type: one of kBodyTypeNames.
Checked<int> bodyType(int type);
/// Gravity scale: kGravityScale (negative values make the body rise).
Checked<float> gravityScale(float scale);
/// Linear or angular damping: kDamping.
Checked<float> damping(float perSecond);
/// A linear velocity: x and y within kSpeed.
Checked<Vec2> linearVelocity(Vec2 pixelsPerSecond);
/// An angular velocity or a motor speed: kAngularSpeed.
Checked<float> angularSpeed(float degreesPerSecond);
/// A collision group as stored: one group's bit (1, 2, 4 … 32768).
Checked<int> groupBit(int bit);

// ---- Colliders -----------------------------------------------------------------------------------
/// Density: kDensity.
Checked<float> density(float kgPerSquareMetre);
/// Friction: kFriction.
Checked<float> friction(float coefficient);
/// Restitution: kRestitution.
Checked<float> restitution(float share);
/// A collider offset or a joint anchor: x and y within kPosition (z unused).
Checked<Vec3> point(Vec3 px);
/// A box's width and height (x, y): each within kExtent.
Checked<Vec3> boxSize(Vec3 px);
/// A circle's radius: kExtent.
Checked<float> radius(float px);
/// A polygon's outline: every finite point within kPosition. Non-finite points pass: the shape
/// drops them when it is built, as it drops them from a stored outline.
Checked<std::vector<Vec2>> outline(std::vector<Vec2> px);
/// The same rule for the points of `px` in `spans` only, when the others were taken before: the
/// message `outline` gives for the first of them it refuses, or empty when it takes them all.
std::string outlineRefusal(std::span<const Vec2> px, std::span<const IndexSpan> spans);

// ---- Joints --------------------------------------------------------------------------------------
/// Maximum motor torque: kMotorTorque.
Checked<float> motorTorque(float newtonMetres);
/// A hinge limit or a wheel's suspension axis: kAngle.
Checked<float> angle(float degrees);
/// A wheel's spring frequency: kFrequency.
Checked<float> frequency(float hz);
/// A wheel's spring damping ratio: kDampingRatio.
Checked<float> dampingRatio(float ratio);

/// A setter's value through its rule: true when the rule takes it; otherwise false, with the
/// message a registry write gives: the component, its node, the property, the value, the range and
/// what was kept. `kept` describes the value that stays.
bool passes(const Component& c, std::string_view property, int value, PropertyRule<int> rule, int kept);
bool passes(const Component& c, std::string_view property, float value, PropertyRule<float> rule, float kept);
bool passes(const Component& c, std::string_view property, Vec2 value, PropertyRule<Vec2> rule, Vec2 kept);

}  // namespace physics_rules
}  // namespace vl
