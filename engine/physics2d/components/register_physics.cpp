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

// Shared by the box, circle and polygon registrations. The members belong to Collider2D, yet the
// builder is typed on the concrete class C and comes back by reference, so a caller can go on
// chaining fields that exist only in its own class.
template <class C> ClassBuilder<C>& colliderFields(ClassBuilder<C>& b) {
  // C is a template parameter, so the word template is needed for the compiler to read
  // field<float> as a template call. Each about() describes the field registered just before it,
  // so the pairs must stay together when a field is added or moved. A group is stored as its bit:
  // the third group is 4, not 3 or 2. The sensor flag is a bool and has no range to pass.
  return b.template field<float>("_density", &Collider2D::_density, physics_rules::density)
          .about("mass per area of the shape", physics_rules::kDensity)
      .template field<float>("_friction", &Collider2D::_friction, physics_rules::friction)
          .about("friction coefficient of the surface; 0 slides freely", physics_rules::kFriction)
      .template field<float>("_restitution", &Collider2D::_restitution, physics_rules::restitution)
          .about("share of the speed a bounce keeps; 0 does not bounce, 1 bounces back fully", physics_rules::kRestitution)
      .template field<bool>("_sensor", &Collider2D::_sensor)
          .about("the shape reports contacts but does not push bodies apart")
      .template field<int>("_group", &Collider2D::_group, physics_rules::groupBit)
          .about("collision group of the shape, as that group's bit (1, 2, 4 …)", physics_rules::kGroupBit)
      .template field<Vec3>("_offset", &Collider2D::_offset, physics_rules::point)
          .about("position of the shape relative to its node", physics_rules::kPosition);
}

// Shared by the hinge and wheel registrations. The fields name Joint2D members directly, while the
// accessors are looked up through C: a joint class that declares its own motorSpeed or
// setMotorSpeed is bound to that one, and one that does not uses the inherited pair. A new joint
// class must therefore offer all six motor functions under these names.
template <class C> ClassBuilder<C>& jointFields(ClassBuilder<C>& b) {
  // The connected body is a weak pointer, so a joint does not keep the body it is tied to alive.
  // Motor speed and torque name the same rule in the field and in the accessor; change both
  // together, or a scene file and a script would be held to different ranges.
  return b.template field<Vec3>("_anchor", &Joint2D::_anchor, physics_rules::point)
          .about("the joint's point on its own body, in the body's space", physics_rules::kPosition)
      .template field<Vec3>("_connectedAnchor", &Joint2D::_connectedAnchor, physics_rules::point)
          .about("the joint's point on the connected body, in that body's space", physics_rules::kPosition)
      .template field<std::weak_ptr<RigidBody2D>>("_connectedBody", &Joint2D::_connectedBody)
          .about("the body the joint ties this one to; none ties it to the world")
      .template field<bool>("_collideConnected", &Joint2D::_collideConnected)
          .about("the two connected bodies still collide with each other")
      .template field<bool>("_enableMotor", &Joint2D::_enableMotor)
          .about("drive the joint with a motor")
      .template field<float>("_maxMotorTorque", &Joint2D::_maxMotorTorque, physics_rules::motorTorque)
          .about("the most torque the motor applies", physics_rules::kMotorTorque)
      .template field<float>("_motorSpeed", &Joint2D::_motorSpeed, physics_rules::angularSpeed)
          .about("the speed the motor turns at", physics_rules::kAngularSpeed)
      .accessor("enableMotor", &C::enableMotor, &C::setEnableMotor)
      .accessor("motorSpeed", &C::motorSpeed, &C::setMotorSpeed, physics_rules::angularSpeed)
      .accessor("maxMotorTorque", &C::maxMotorTorque, &C::setMaxMotorTorque, physics_rules::motorTorque);
}

}  // namespace

// Each class is defined once in the registry passed in, and its builder then takes the fields and
// accessors. Colliders and joints go through their shared helper first and add their own members
// to the builder it returns.
void registerPhysicsComponents(ClassRegistry& registry) {
  // A field is bound to the member itself, an accessor to a getter and setter pair, and the
  // setters here also push the value to the live world body. Type, gravity scale and the two
  // dampings have both; fixed rotation, sleep, bullet and group are registered as stored fields
  // only. The stored type is an integer, so 1 in a scene file means kinematic.
  registry.define<RigidBody2D>()
      .field("_type", &RigidBody2D::_type, physics_rules::bodyType)
          .about("how the body moves: static never, kinematic by its velocity, dynamic by forces").named(physics_rules::kBodyTypeNames)
      .field("_gravityScale", &RigidBody2D::_gravityScale, physics_rules::gravityScale)
          .about("how strongly gravity pulls the body; negative values make it rise", physics_rules::kGravityScale)
      .field("_linearDamping", &RigidBody2D::_linearDamping, physics_rules::damping)
          .about("how fast the body's speed decays", physics_rules::kDamping)
      .field("_angularDamping", &RigidBody2D::_angularDamping, physics_rules::damping)
          .about("how fast the body's turning decays", physics_rules::kDamping)
      .field("_fixedRotation", &RigidBody2D::_fixedRotation)
          .about("the body never turns")
      .field("_allowSleep", &RigidBody2D::_allowSleep)
          .about("the body may rest (stop being simulated) while it does not move")
      .field("_bullet", &RigidBody2D::_bullet)
          .about("fast body: continuous collision so that it does not pass through thin shapes")
      .field("_group", &RigidBody2D::_group, physics_rules::groupBit)
          .about("collision group of the body, as that group's bit (1, 2, 4 …)", physics_rules::kGroupBit)
      .accessor("type", &RigidBody2D::type, &RigidBody2D::setType, physics_rules::bodyType)
      .accessor("gravityScale", &RigidBody2D::gravityScale, &RigidBody2D::setGravityScale, physics_rules::gravityScale)
      .accessor("linearDamping", &RigidBody2D::linearDamping, &RigidBody2D::setLinearDamping, physics_rules::damping)
      .accessor("angularDamping", &RigidBody2D::angularDamping, &RigidBody2D::setAngularDamping, physics_rules::damping);

  // The builder gets a name because the helper takes a non-const reference, which a temporary
  // cannot bind to.
  auto box = registry.define<BoxCollider2D>();
  // The helper returns a builder of BoxCollider2D, not of Collider2D, which is why a member of the
  // box alone can follow in the same chain.
  colliderFields(box).field("_size", &BoxCollider2D::_size, physics_rules::boxSize)
      .about("width and height of the box (x, y)", physics_rules::kExtent);
  auto circle = registry.define<CircleCollider2D>();
  colliderFields(circle).field("_radius", &CircleCollider2D::_radius, physics_rules::radius)
      .about("radius of the circle", physics_rules::kExtent);
  auto polygon = registry.define<PolygonCollider2D>();
  // setPoints is overloaded, so its address alone does not say which function is meant; the cast
  // picks the one that takes just a span and returns bool. A span does not own its points. The
  // stored outline and the run-time one pass the same rule.
  colliderFields(polygon)
      .field("_points", &PolygonCollider2D::_points, physics_rules::outline)
          .about("the polygon's outline relative to its node; a concave one is split into convex pieces", physics_rules::kPosition)
      .accessor("points", &PolygonCollider2D::points,
                static_cast<bool (PolygonCollider2D::*)(std::span<const Vec2>)>(&PolygonCollider2D::setPoints),
                physics_rules::outline);

  auto hinge = registry.define<HingeJoint2D>();
  // The limit switch is separate from the two angles, so a scene can keep its angles stored while
  // the limit is off.
  jointFields(hinge)
      .field("_enableLimit", &HingeJoint2D::_enableLimit)
          .about("keep the hinge's angle between the lower and upper angle")
      .field("_lowerAngle", &HingeJoint2D::_lowerAngle, physics_rules::angle)
          .about("the least angle of the hinge while the limit is on", physics_rules::kAngle)
      .field("_upperAngle", &HingeJoint2D::_upperAngle, physics_rules::angle)
          .about("the greatest angle of the hinge while the limit is on", physics_rules::kAngle);
  auto wheel = registry.define<WheelJoint2D>();
  // With the three motor accessors from the helper, a wheel has five; the suspension axis angle is
  // a stored field only. A damping ratio below 1 lets the spring swing past its rest position
  // before it settles, while one above 1 returns slowly without swinging.
  jointFields(wheel)
      .field("_angle", &WheelJoint2D::_angle, physics_rules::angle)
          .about("direction of the suspension axis", physics_rules::kAngle)
      .field("_frequency", &WheelJoint2D::_frequency, physics_rules::frequency)
          .about("stiffness of the suspension spring; 0 is no spring", physics_rules::kFrequency)
      .field("_dampingRatio", &WheelJoint2D::_dampingRatio, physics_rules::dampingRatio)
          .about("damping of the suspension spring; 1 is critical damping", physics_rules::kDampingRatio)
      .accessor("frequency", &WheelJoint2D::frequency, &WheelJoint2D::setFrequency, physics_rules::frequency)
      .accessor("dampingRatio", &WheelJoint2D::dampingRatio, &WheelJoint2D::setDampingRatio,
                physics_rules::dampingRatio);
}

}  // namespace vl
