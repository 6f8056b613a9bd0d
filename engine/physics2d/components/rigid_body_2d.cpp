/*
 * Keeps a body's settings in the component and passes changes on to its world body. Enabling finds
 * the running scene's physics system and joins it; disabling or destruction leaves it. The setters
 * for type, gravity scale and damping check the value, store it, and push it only while a body
 * exists, so a value set earlier stays in the field. Velocities have no field: without a body they
 * read as zero and a write has no effect.
 */
#include "engine/physics2d/components/rigid_body_2d.h"

#include "engine/physics2d/components/physics_rules.h"
#include "engine/physics2d/components/physics_system_2d.h"

namespace vl {

RigidBody2D::~RigidBody2D() {
  if (system_) system_->removeBody(*this);
}

BodyType RigidBody2D::bodyType() const {
  if (_type == 0) return BodyType::Static;
  if (_type == 1) return BodyType::Kinematic;
  return BodyType::Dynamic;
}

void RigidBody2D::setType(int type) {
  if (!physics_rules::passes(*this, "type", type, physics_rules::bodyType, _type)) return;
  _type = type;
  if (hasBody()) system_->world().setBodyType(body_, bodyType());
}

void RigidBody2D::setGravityScale(float scale) {
  if (!physics_rules::passes(*this, "gravityScale", scale, physics_rules::gravityScale, _gravityScale)) return;
  _gravityScale = scale;
  if (hasBody()) system_->world().setGravityScale(body_, scale);
}

void RigidBody2D::setLinearDamping(float damping) {
  if (!physics_rules::passes(*this, "linearDamping", damping, physics_rules::damping, _linearDamping)) return;
  _linearDamping = damping;
  if (hasBody()) system_->world().setLinearDamping(body_, damping);
}

void RigidBody2D::setAngularDamping(float damping) {
  if (!physics_rules::passes(*this, "angularDamping", damping, physics_rules::damping, _angularDamping)) return;
  _angularDamping = damping;
  if (hasBody()) system_->world().setAngularDamping(body_, damping);
}

Vec2 RigidBody2D::linearVelocity() const {
  return hasBody() ? system_->world().linearVelocity(body_) : Vec2{};
}

void RigidBody2D::setLinearVelocity(Vec2 pixelsPerSecond) {
  // With no stored velocity to compare or keep, the current one is read from the world and passed
  // as the previous value.
  if (!physics_rules::passes(*this, "linearVelocity", pixelsPerSecond, physics_rules::linearVelocity, linearVelocity()))
    return;
  if (hasBody()) system_->world().setLinearVelocity(body_, pixelsPerSecond);
}

float RigidBody2D::angularVelocity() const {
  return hasBody() ? system_->world().angularVelocityDeg(body_) : 0.0f;
}

void RigidBody2D::setAngularVelocity(float degreesPerSecond) {
  if (!physics_rules::passes(*this, "angularVelocity", degreesPerSecond, physics_rules::angularSpeed, angularVelocity()))
    return;
  if (hasBody()) system_->world().setAngularVelocityDeg(body_, degreesPerSecond);
}

bool RigidBody2D::hasBody() const {
  // The order matters: the system pointer is tested before the world is reached through it. An id
  // with generation 0 names no body, and any other id may be stale, so the world is asked whether
  // it is still alive.
  return system_ && body_.generation != 0 && system_->world().isAlive(body_);
}

void RigidBody2D::onEnable() {
  system_ = physicsOf(*this);
  if (system_) system_->addBody(*this);
}

void RigidBody2D::onDisable() {
  if (system_) system_->removeBody(*this);
  // Cleared only after the removal, so the destructor does not remove the body a second time.
  system_ = nullptr;
}

}  // namespace vl
