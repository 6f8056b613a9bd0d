/*
 * Keeps a joint component in step with its joint in the physics world. Enabling only registers the
 * component with the physics system, which calls create once the bodies are alive and stores the
 * id it returns. The setters write the field first and forward the value only while the joint is
 * alive, since create reads the fields for a joint still to be made.
 */
#include "engine/physics2d/components/joint_2d.h"

#include "engine/physics2d/components/physics_rules.h"
#include "engine/physics2d/components/physics_system_2d.h"

namespace vl {

// The system holds raw pointers, so a component destroyed while still joined must leave its list
// first.
Joint2D::~Joint2D() {
  if (system_) system_->removeJoint(*this);
}

// Destroying a body destroys its joints without clearing the id stored here, so the id counts only
// once the world confirms it.
bool Joint2D::hasJoint() const {
  return system_ && joint_.generation != 0 && system_->world().isAlive(joint_);
}

void Joint2D::setEnableMotor(bool on) {
  _enableMotor = on;
  if (hasJoint()) system_->world().setMotorEnabled(joint_, on);
}

void Joint2D::setMotorSpeed(float degreesPerSecond) {
  if (!physics_rules::passes(*this, "motorSpeed", degreesPerSecond, physics_rules::angularSpeed, _motorSpeed)) return;
  _motorSpeed = degreesPerSecond;
  if (hasJoint()) system_->world().setMotorSpeedDeg(joint_, degreesPerSecond);
}

void Joint2D::setMaxMotorTorque(float torque) {
  if (!physics_rules::passes(*this, "maxMotorTorque", torque, physics_rules::motorTorque, _maxMotorTorque)) return;
  _maxMotorTorque = torque;
  if (hasJoint()) system_->world().setMaxMotorTorque(joint_, torque);
}

void Joint2D::onEnable() {
  system_ = physicsOf(*this);
  if (system_) system_->addJoint(*this);
}

void Joint2D::onDisable() {
  if (system_) system_->removeJoint(*this);
  system_ = nullptr;
}

// Anchors and limits have no setter that forwards them: changed on a live joint, they count when
// it is next made.
JointId HingeJoint2D::create(PhysicsWorld2D& world, BodyId a, BodyId b) const {
  HingeJointDef def;
  def.bodyA = a;
  def.bodyB = b;
  def.anchorA = toVec2(_anchor);
  def.anchorB = toVec2(_connectedAnchor);
  def.collideConnected = _collideConnected;
  def.enableMotor = _enableMotor;
  def.maxMotorTorque = _maxMotorTorque;
  def.motorSpeedDeg = _motorSpeed;
  def.enableLimit = _enableLimit;
  def.lowerAngleDeg = _lowerAngle;
  def.upperAngleDeg = _upperAngle;
  return world.createHingeJoint(def);
}

void WheelJoint2D::setFrequency(float hz) {
  if (!physics_rules::passes(*this, "frequency", hz, physics_rules::frequency, _frequency)) return;
  _frequency = hz;
  // The world takes both spring values in one call, so the unchanged one is passed again.
  if (hasJoint()) system()->world().setSpring(jointId(), _frequency, _dampingRatio);
}

void WheelJoint2D::setDampingRatio(float ratio) {
  if (!physics_rules::passes(*this, "dampingRatio", ratio, physics_rules::dampingRatio, _dampingRatio)) return;
  _dampingRatio = ratio;
  if (hasJoint()) system()->world().setSpring(jointId(), _frequency, _dampingRatio);
}

JointId WheelJoint2D::create(PhysicsWorld2D& world, BodyId a, BodyId b) const {
  WheelJointDef def;
  def.bodyA = a;
  def.bodyB = b;
  def.anchorA = toVec2(_anchor);
  def.anchorB = toVec2(_connectedAnchor);
  def.axisAngleDeg = _angle;
  def.collideConnected = _collideConnected;
  def.enableMotor = _enableMotor;
  def.maxMotorTorque = _maxMotorTorque;
  def.motorSpeedDeg = _motorSpeed;
  def.frequencyHz = _frequency;
  def.dampingRatio = _dampingRatio;
  return world.createWheelJoint(def);
}

}  // namespace vl
