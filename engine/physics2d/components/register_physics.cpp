// Registers the 2D physics components: stored fields as the scene files write them, accessors
// for what scripts and the terrain change at run time. Every number and point passes its range
// (physics_rules.h) on both; the accessors' setters apply the same rule themselves.
#include "engine/core/reflection.h"
#include "engine/physics2d/components/collider_2d.h"
#include "engine/physics2d/components/joint_2d.h"
#include "engine/physics2d/components/physics_rules.h"
#include "engine/physics2d/components/physics_system_2d.h"
#include "engine/physics2d/components/rigid_body_2d.h"

namespace vl {

namespace {

template <class C> ClassBuilder<C>& colliderFields(ClassBuilder<C>& b) {
  return b.template field<float>("_density", &Collider2D::_density, physics_rules::density)
      .template field<float>("_friction", &Collider2D::_friction, physics_rules::friction)
      .template field<float>("_restitution", &Collider2D::_restitution, physics_rules::restitution)
      .template field<bool>("_sensor", &Collider2D::_sensor)
      .template field<int>("_group", &Collider2D::_group, physics_rules::groupBit)
      .template field<Vec3>("_offset", &Collider2D::_offset, physics_rules::point);
}

template <class C> ClassBuilder<C>& jointFields(ClassBuilder<C>& b) {
  return b.template field<Vec3>("_anchor", &Joint2D::_anchor, physics_rules::point)
      .template field<Vec3>("_connectedAnchor", &Joint2D::_connectedAnchor, physics_rules::point)
      .template field<std::weak_ptr<RigidBody2D>>("_connectedBody", &Joint2D::_connectedBody)
      .template field<bool>("_collideConnected", &Joint2D::_collideConnected)
      .template field<bool>("_enableMotor", &Joint2D::_enableMotor)
      .template field<float>("_maxMotorTorque", &Joint2D::_maxMotorTorque, physics_rules::motorTorque)
      .template field<float>("_motorSpeed", &Joint2D::_motorSpeed, physics_rules::angularSpeed)
      .accessor("enableMotor", &C::enableMotor, &C::setEnableMotor)
      .accessor("motorSpeed", &C::motorSpeed, &C::setMotorSpeed, physics_rules::angularSpeed)
      .accessor("maxMotorTorque", &C::maxMotorTorque, &C::setMaxMotorTorque, physics_rules::motorTorque);
}

}  // namespace

void registerPhysicsComponents(ClassRegistry& registry) {
  registry.define<RigidBody2D>()
      .field("_type", &RigidBody2D::_type, physics_rules::bodyType)
      .field("_gravityScale", &RigidBody2D::_gravityScale, physics_rules::gravityScale)
      .field("_linearDamping", &RigidBody2D::_linearDamping, physics_rules::damping)
      .field("_angularDamping", &RigidBody2D::_angularDamping, physics_rules::damping)
      .field("_fixedRotation", &RigidBody2D::_fixedRotation)
      .field("_allowSleep", &RigidBody2D::_allowSleep)
      .field("_bullet", &RigidBody2D::_bullet)
      .field("_group", &RigidBody2D::_group, physics_rules::groupBit)
      .accessor("type", &RigidBody2D::type, &RigidBody2D::setType, physics_rules::bodyType)
      .accessor("gravityScale", &RigidBody2D::gravityScale, &RigidBody2D::setGravityScale, physics_rules::gravityScale)
      .accessor("linearDamping", &RigidBody2D::linearDamping, &RigidBody2D::setLinearDamping, physics_rules::damping)
      .accessor("angularDamping", &RigidBody2D::angularDamping, &RigidBody2D::setAngularDamping, physics_rules::damping);

  auto box = registry.define<BoxCollider2D>();
  colliderFields(box).field("_size", &BoxCollider2D::_size, physics_rules::boxSize);
  auto circle = registry.define<CircleCollider2D>();
  colliderFields(circle).field("_radius", &CircleCollider2D::_radius, physics_rules::radius);
  auto polygon = registry.define<PolygonCollider2D>();
  colliderFields(polygon)
      .field("_points", &PolygonCollider2D::_points, physics_rules::outline)
      .accessor("points", &PolygonCollider2D::points, &PolygonCollider2D::setPoints, physics_rules::outline);

  auto hinge = registry.define<HingeJoint2D>();
  jointFields(hinge)
      .field("_enableLimit", &HingeJoint2D::_enableLimit)
      .field("_lowerAngle", &HingeJoint2D::_lowerAngle, physics_rules::angle)
      .field("_upperAngle", &HingeJoint2D::_upperAngle, physics_rules::angle);
  auto wheel = registry.define<WheelJoint2D>();
  jointFields(wheel)
      .field("_angle", &WheelJoint2D::_angle, physics_rules::angle)
      .field("_frequency", &WheelJoint2D::_frequency, physics_rules::frequency)
      .field("_dampingRatio", &WheelJoint2D::_dampingRatio, physics_rules::dampingRatio)
      .accessor("frequency", &WheelJoint2D::frequency, &WheelJoint2D::setFrequency, physics_rules::frequency)
      .accessor("dampingRatio", &WheelJoint2D::dampingRatio, &WheelJoint2D::setDampingRatio,
                physics_rules::dampingRatio);
}

}  // namespace vl
