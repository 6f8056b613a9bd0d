// physics_joints.cpp — PhysicsWorld2D's hinge and wheel joints: creation with checked definitions,
// motors, and the wheel's spring, worked out again whenever the two bodies' masses change.
#include "engine/physics2d/physics_world.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/physics2d/physics_world_impl.h"

namespace vl {

using namespace physics_detail;

// ---- Springs and joint creation -----------------------------------------------------------------

void PhysicsWorld2D::Impl::applySpring(JointRecord& j) {
  // A hinge has no spring, and the cast below is only valid for a wheel, so other kinds leave
  // before it.
  if (j.kind != JointKind::Wheel) return;
  auto* wheel = static_cast<b2WheelJoint*>(j.joint);
  // Both stay 0 when the frequency is 0, which switches the spring off; the damping ratio then has
  // no effect.
  float stiffness = 0, damping = 0;
  // Box2D scales by the pair's effective mass, so the same frequency feels alike on light and
  // heavy bodies. Two 2 kg bodies have an effective mass of 1 kg: at 1 Hz and ratio 0.5 the
  // stiffness is about 39.5 and the damping about 6.28. This result goes stale as soon as either
  // mass changes.
  if (j.frequencyHz > 0) b2LinearStiffness(stiffness, damping, j.frequencyHz, j.dampingRatio, wheel->GetBodyA(), wheel->GetBodyB());
  wheel->SetStiffness(stiffness);
  wheel->SetDamping(damping);
}

/// Spring stiffness depends on the bodies' masses; called after anything that changes them.
void PhysicsWorld2D::Impl::refreshSprings(b2Body* b) {
  // A body's edge list holds the joints at either of its ends, hinges included; applySpring passes
  // over those. User data carries just the slot index, so the record is looked up without a
  // generation.
  for (b2JointEdge* je = b->GetJointList(); je; je = je->next)
    if (JointRecord* j = joints.at(static_cast<uint32_t>(je->joint->GetUserData().pointer))) applySpring(*j);
}

JointId PhysicsWorld2D::Impl::addJoint(b2JointDef& def, JointKind kind, float frequencyHz, float dampingRatio) {
  // The record goes in first, with a null joint, because the definition must carry the slot index
  // before CreateJoint copies the user data. The joint pointer is filled in afterwards, and only
  // then can applySpring read the bodies' masses through it.
  SlotMap<JointRecord>::Key key = joints.insert({nullptr, kind, frequencyHz, dampingRatio});
  def.userData.pointer = key.index;
  JointRecord* j = joints.get(key.index, key.generation);
  j->joint = world.CreateJoint(&def);
  applySpring(*j);
  return {key.index, key.generation};
}

/// The two bodies of a joint definition, or nothing (reported) when they cannot be joined.
bool PhysicsWorld2D::Impl::jointBodies(BodyId a, BodyId b, b2Body*& ba, b2Body*& bb, const char* what) const {
  // Both outputs are written even on failure and may be null, so callers use them only after a
  // true result.
  ba = b2body(a);
  bb = b2body(b);
  if (!ba || !bb) {
    physicsWarn(std::string(what) + ": both bodies must exist; no joint created");
    return false;
  }
  // Box2D requires two distinct bodies and asserts on it, so this case is stopped before a
  // definition is built.
  if (ba == bb) {
    physicsWarn(std::string(what) + ": a body cannot be joined to itself; no joint created");
    return false;
  }
  return true;
}

// ---- Joints -------------------------------------------------------------------------------------

JointId PhysicsWorld2D::createHingeJoint(const HingeJointDef& def) {
  Impl& m = *impl_;
  b2Body *a, *b;
  if (!m.jointBodies(def.bodyA, def.bodyB, a, b, "hinge joint")) return {};
  b2RevoluteJointDef jd;
  jd.bodyA = a;
  jd.bodyB = b;
  // Anchors are in each body's own frame, not world space, and are converted to metres for Box2D.
  jd.localAnchorA = toMetres(checkedPoint(impl_->logSink, def.anchorA, "hinge anchor"));
  jd.localAnchorB = toMetres(checkedPoint(impl_->logSink, def.anchorB, "hinge connected anchor"));
  // The pose at creation becomes angle zero, and the limits are measured from it. With A at 30 and
  // B at 75 degrees the reference is 45 degrees; limits of -10 and 10 then let B turn between 65
  // and 85 while A stays still.
  jd.referenceAngle = b->GetAngle() - a->GetAngle();
  jd.collideConnected = def.collideConnected;
  jd.enableMotor = def.enableMotor;
  jd.maxMotorTorque = checked(impl_->logSink, def.maxMotorTorque, 0, 0, "hinge max motor torque");
  jd.motorSpeed = checked(impl_->logSink, def.motorSpeedDeg, -1e9f, 0, "hinge motor speed") * kDegToRad;
  float lower = checked(impl_->logSink, def.lowerAngleDeg, -1e9f, 0, "hinge lower angle");
  float upper = checked(impl_->logSink, def.upperAngleDeg, -1e9f, 0, "hinge upper angle");
  // Box2D expects lower <= upper, so 30 and -45 become -45 and 30. The swap and its warning happen
  // even when enableLimit is false.
  if (lower > upper) {
    physicsWarn("hinge joint: lower angle above upper angle; swapped");
    std::swap(lower, upper);
  }
  jd.enableLimit = def.enableLimit;
  jd.lowerAngle = lower * kDegToRad;
  jd.upperAngle = upper * kDegToRad;
  // The zeros fill the record's spring fields, which a hinge never uses.
  return m.addJoint(jd, JointKind::Hinge, 0, 0);
}

JointId PhysicsWorld2D::createWheelJoint(const WheelJointDef& def) {
  Impl& m = *impl_;
  b2Body *a, *b;
  if (!m.jointBodies(def.bodyA, def.bodyB, a, b, "wheel joint")) return {};
  b2WheelJointDef jd;
  jd.bodyA = a;
  jd.bodyB = b;
  jd.localAnchorA = toMetres(checkedPoint(impl_->logSink, def.anchorA, "wheel anchor"));
  jd.localAnchorB = toMetres(checkedPoint(impl_->logSink, def.anchorB, "wheel connected anchor"));
  // The angle is taken in body A's frame, so the axis turns with A: 0 degrees gives (1, 0) and 90
  // gives (0, 1). Cosine and sine also yield the unit length Box2D needs.
  float axis = checked(impl_->logSink, def.axisAngleDeg, -1e9f, 90, "wheel axis angle") * kDegToRad;
  jd.localAxisA.Set(std::cos(axis), std::sin(axis));
  jd.collideConnected = def.collideConnected;
  jd.enableMotor = def.enableMotor;
  jd.maxMotorTorque = checked(impl_->logSink, def.maxMotorTorque, 0, 0, "wheel max motor torque");
  jd.motorSpeed = checked(impl_->logSink, def.motorSpeedDeg, -1e9f, 0, "wheel motor speed") * kDegToRad;
  // The spring values bypass the Box2D definition: addJoint stores them in the record, and
  // applySpring turns them into stiffness and damping once the joint exists.
  float frequency = checked(impl_->logSink, def.frequencyHz, 0, 0, "wheel spring frequency");
  float ratio = checked(impl_->logSink, def.dampingRatio, 0, 0, "wheel damping ratio");
  return m.addJoint(jd, JointKind::Wheel, frequency, ratio);
}

void PhysicsWorld2D::destroyJoint(JointId id) {
  Impl& m = *impl_;
  JointRecord* j = m.joint(id);
  if (!j) return;
  // The Box2D joint goes first, since its pointer lives in the record that erase removes. An
  // unknown id has already returned silently.
  m.world.DestroyJoint(j->joint);
  m.joints.erase(id.index, id.generation);
}

bool PhysicsWorld2D::isAlive(JointId id) const { return impl_->joint(id) != nullptr; }
size_t PhysicsWorld2D::jointCount() const { return impl_->joints.size(); }

// The record's kind decides the cast here and in the setters below. A further joint kind would
// land in the else branch and be treated as a wheel, so each of these branches must be extended
// along with the enum.
void PhysicsWorld2D::setMotorEnabled(JointId id, bool enabled) {
  JointRecord* j = impl_->joint(id);
  if (!j) return;
  if (j->kind == JointKind::Hinge)
    static_cast<b2RevoluteJoint*>(j->joint)->EnableMotor(enabled);
  else
    static_cast<b2WheelJoint*>(j->joint)->EnableMotor(enabled);
}

void PhysicsWorld2D::setMotorSpeedDeg(JointId id, float speed) {
  JointRecord* j = impl_->joint(id);
  if (!j) return;
  // Negative speeds are accepted and turn the motor the other way; 360 degrees per second reaches
  // Box2D as about 6.28 radians.
  if (!finite(speed)) return physicsWarn("setMotorSpeedDeg: speed must be finite; unchanged");
  if (j->kind == JointKind::Hinge)
    static_cast<b2RevoluteJoint*>(j->joint)->SetMotorSpeed(speed * kDegToRad);
  else
    static_cast<b2WheelJoint*>(j->joint)->SetMotorSpeed(speed * kDegToRad);
}

void PhysicsWorld2D::setMaxMotorTorque(JointId id, float torque) {
  JointRecord* j = impl_->joint(id);
  if (!j) return;
  // NaN would pass the "< 0" test alone, hence the separate finite check. Zero is allowed and
  // leaves the motor without force.
  if (!finite(torque) || torque < 0) return physicsWarn("setMaxMotorTorque: must be finite and >= 0; unchanged");
  if (j->kind == JointKind::Hinge)
    static_cast<b2RevoluteJoint*>(j->joint)->SetMaxMotorTorque(torque);
  else
    static_cast<b2WheelJoint*>(j->joint)->SetMaxMotorTorque(torque);
}

void PhysicsWorld2D::setSpring(JointId id, float frequencyHz, float dampingRatio) {
  JointRecord* j = impl_->joint(id);
  if (!j || j->kind != JointKind::Wheel) return;
  if (!finite(frequencyHz) || frequencyHz < 0 || !finite(dampingRatio) || dampingRatio < 0)
    return physicsWarn("setSpring: frequency and damping ratio must be finite and >= 0; unchanged");
  // The values are stored before applySpring because it reads them from the record, and
  // refreshSprings reuses them whenever a mass changes.
  j->frequencyHz = frequencyHz;
  j->dampingRatio = dampingRatio;
  impl_->applySpring(*j);
}

// Gives B's angular speed relative to A. An unknown id also yields 0, the same as a joint at rest;
// isAlive tells the two apart.
float PhysicsWorld2D::jointSpeedDeg(JointId id) const {
  const JointRecord* j = impl_->joint(id);
  if (!j) return 0;
  float radians = j->kind == JointKind::Hinge ? static_cast<const b2RevoluteJoint*>(j->joint)->GetJointSpeed()
                                              : static_cast<const b2WheelJoint*>(j->joint)->GetJointAngularSpeed();
  return radians * kRadToDeg;
}

}  // namespace vl
