// Registers the 2D physics components: stored fields as the scene files write them, accessors
// for what scripts and the terrain change at run time.
#include "engine/core/reflection.h"
#include "engine/physics2d/components/collider_2d.h"
#include "engine/physics2d/components/joint_2d.h"
#include "engine/physics2d/components/physics_system_2d.h"
#include "engine/physics2d/components/rigid_body_2d.h"

namespace vl {

namespace {

template <class C> ClassBuilder<C>& colliderFields(ClassBuilder<C>& b) {
  return b.template field<float>("_density", &Collider2D::_density)
      .template field<float>("_friction", &Collider2D::_friction)
      .template field<float>("_restitution", &Collider2D::_restitution)
      .template field<bool>("_sensor", &Collider2D::_sensor)
      .template field<int>("_group", &Collider2D::_group)
      .template field<Vec3>("_offset", &Collider2D::_offset);
}

template <class C> ClassBuilder<C>& jointFields(ClassBuilder<C>& b) {
  return b.template field<Vec3>("_anchor", &Joint2D::_anchor)
      .template field<Vec3>("_connectedAnchor", &Joint2D::_connectedAnchor)
      .template field<std::weak_ptr<RigidBody2D>>("_connectedBody", &Joint2D::_connectedBody)
      .template field<bool>("_collideConnected", &Joint2D::_collideConnected)
      .template field<bool>("_enableMotor", &Joint2D::_enableMotor)
      .template field<float>("_maxMotorTorque", &Joint2D::_maxMotorTorque)
      .template field<float>("_motorSpeed", &Joint2D::_motorSpeed)
      .accessor("enableMotor", &C::enableMotor, &C::setEnableMotor)
      .accessor("motorSpeed", &C::motorSpeed, &C::setMotorSpeed)
      .accessor("maxMotorTorque", &C::maxMotorTorque, &C::setMaxMotorTorque);
}

}  // namespace

void registerPhysicsComponents(ClassRegistry& registry) {  registry.define<RigidBody2D>()
      .field("_type", &RigidBody2D::_type)
      .field("_gravityScale", &RigidBody2D::_gravityScale)
      .field("_linearDamping", &RigidBody2D::_linearDamping)
      .field("_angularDamping", &RigidBody2D::_angularDamping)
      .field("_fixedRotation", &RigidBody2D::_fixedRotation)
      .field("_allowSleep", &RigidBody2D::_allowSleep)
      .field("_bullet", &RigidBody2D::_bullet)
      .field("_group", &RigidBody2D::_group)
      .accessor("type", &RigidBody2D::type, &RigidBody2D::setType)
      .accessor("gravityScale", &RigidBody2D::gravityScale, &RigidBody2D::setGravityScale)
      .accessor("linearDamping", &RigidBody2D::linearDamping, &RigidBody2D::setLinearDamping)
      .accessor("angularDamping", &RigidBody2D::angularDamping, &RigidBody2D::setAngularDamping);

  auto box = registry.define<BoxCollider2D>();
  colliderFields(box).field("_size", &BoxCollider2D::_size);
  auto circle = registry.define<CircleCollider2D>();
  colliderFields(circle).field("_radius", &CircleCollider2D::_radius);
  auto polygon = registry.define<PolygonCollider2D>();
  colliderFields(polygon)
      .field("_points", &PolygonCollider2D::_points)
      .accessor("points", &PolygonCollider2D::points, &PolygonCollider2D::setPoints);

  auto hinge = registry.define<HingeJoint2D>();
  jointFields(hinge)
      .field("_enableLimit", &HingeJoint2D::_enableLimit)
      .field("_lowerAngle", &HingeJoint2D::_lowerAngle)
      .field("_upperAngle", &HingeJoint2D::_upperAngle);
  auto wheel = registry.define<WheelJoint2D>();
  jointFields(wheel)
      .field("_angle", &WheelJoint2D::_angle)
      .field("_frequency", &WheelJoint2D::_frequency)
      .field("_dampingRatio", &WheelJoint2D::_dampingRatio)
      .accessor("frequency", &WheelJoint2D::frequency, &WheelJoint2D::setFrequency)
      .accessor("dampingRatio", &WheelJoint2D::dampingRatio, &WheelJoint2D::setDampingRatio);
}

}  // namespace vl
