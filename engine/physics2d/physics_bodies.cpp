// physics_bodies.cpp — PhysicsWorld2D's bodies: creation with checked definitions, destruction
// with their colliders and joints, type, pose, kinematic moves, velocities and damping.
#include "engine/physics2d/physics_world.h"

#include <algorithm>
#include <string>

#include "engine/physics2d/physics_world_impl.h"

namespace vl {

using namespace physics_detail;

namespace {

// A value outside the enum becomes dynamic too: both it and Dynamic leave the switch for the final
// return.
b2BodyType toBox2D(BodyType t) {
  switch (t) {
    case BodyType::Static: return b2_staticBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Dynamic: break;
  }
  return b2_dynamicBody;
}

BodyType fromBox2D(b2BodyType t) {
  switch (t) {
    case b2_staticBody: return BodyType::Static;
    case b2_kinematicBody: return BodyType::Kinematic;
    case b2_dynamicBody: break;
  }
  return BodyType::Dynamic;
}

}  // namespace

// ---- Bodies -------------------------------------------------------------------------------------

BodyId PhysicsWorld2D::createBody(const BodyDef& def) {
  Impl& m = *impl_;
  b2BodyDef bd;
  bd.type = toBox2D(def.type);
  const std::string bodyName = def.name.empty() ? "body" : "body '" + def.name + "'";
  bd.position = toMetres(checkedPoint(impl_->logSink, def.position, bodyName + " position"));
  // Angles arrive in degrees and Box2D wants radians, so each is checked in degrees first, the
  // unit the caller gave, and converted afterwards.
  bd.angle = checked(impl_->logSink, def.angleDeg, -1e9f, 0, "body angle") * kDegToRad;
  bd.linearVelocity = toMetres(checked(impl_->logSink, def.linearVelocity, "body velocity"));
  bd.angularVelocity = checked(impl_->logSink, def.angularVelocityDeg, -1e9f, 0, "body angular velocity") * kDegToRad;
  bd.linearDamping = checked(impl_->logSink, def.linearDamping, 0, 0, "linear damping");
  bd.angularDamping = checked(impl_->logSink, def.angularDamping, 0, 0, "angular damping");
  bd.gravityScale = checked(impl_->logSink, def.gravityScale, -1e9f, 1, "gravity scale");
  bd.fixedRotation = def.fixedRotation;
  bd.bullet = def.bullet;
  bd.allowSleep = def.allowSleep;
  bd.awake = def.awake;

  // The record goes in with a null body because the two need each other: CreateBody copies the
  // definition, so the slot's index must be in userData before the call, and the pointer can be
  // filled in only after it.
  SlotMap<BodyRecord>::Key key = m.bodies.insert({nullptr, def.userId, def.name, {}});
  // Only the index fits the handle's way back from Box2D here; the generation has to be looked up
  // in the slot map.
  bd.userData.pointer = key.index;
  m.bodies.get(key.index, key.generation)->body = m.world.CreateBody(&bd);
  return {key.index, key.generation};
}

// Does nothing for a dead handle. The fixtures go with the Box2D body, so the colliders need only
// their records erased.
void PhysicsWorld2D::destroyBody(BodyId id) {
  Impl& m = *impl_;
  BodyRecord* r = m.body(id);
  if (!r) return;
  b2Body* b = r->body;
  for (ColliderId c : r->colliders) m.colliders.erase(c.index, c.generation);
  // Box2D destroys the body's joints with it; free their handles first.
  for (b2JointEdge* je = b->GetJointList(); je; je = je->next) {
    // The joint's user data holds its slot index alone, so the current generation completes the
    // key.
    uint32_t index = static_cast<uint32_t>(je->joint->GetUserData().pointer);
    m.joints.erase(index, m.joints.generationAt(index));
  }
  // This must follow the joint walk: it frees the joints and the edges the loop reads.
  m.world.DestroyBody(b);
  m.bodies.erase(id.index, id.generation);
}

bool PhysicsWorld2D::isAlive(BodyId id) const { return impl_->body(id) != nullptr; }
size_t PhysicsWorld2D::bodyCount() const { return impl_->bodies.size(); }

BodyType PhysicsWorld2D::bodyType(BodyId id) const {
  b2Body* b = impl_->b2body(id);
  // A dead handle reads as Static, so only isAlive tells it from a real static body.
  return b ? fromBox2D(b->GetType()) : BodyType::Static;
}

void PhysicsWorld2D::setBodyType(BodyId id, BodyType type) {
  b2Body* b = impl_->b2body(id);
  // Setting the type a body already has leaves it asleep if it was sleeping.
  if (!b || b->GetType() == toBox2D(type)) return;
  b->SetType(toBox2D(type));
  b->SetAwake(true);
  // SetType recomputes the mass, which is zero unless the body is dynamic.
  impl_->refreshSprings(b);
}

// The body's origin, not its centre of mass; a dead handle gives (0, 0).
Vec2 PhysicsWorld2D::position(BodyId id) const {
  b2Body* b = impl_->b2body(id);
  return b ? toPixels(b->GetPosition()) : Vec2{};
}

// The angle is not wrapped: after two and a half turns counter-clockwise from 0 it reads 900.
float PhysicsWorld2D::angleDeg(BodyId id) const {
  b2Body* b = impl_->b2body(id);
  return b ? b->GetAngle() * kRadToDeg : 0.0f;
}

void PhysicsWorld2D::setTransform(BodyId id, Vec2 position, float angleDeg) {
  b2Body* b = impl_->b2body(id);
  if (!b) return;
  if (!position.isFinite() || !finite(angleDeg)) {
    physicsWarn("setTransform: position and angle must be finite; body left where it is");
    return;
  }
  if (!withinWorldBound(position)) {
    physicsWarn("setTransform: " + impl_->describe(id) + ": position " + quoted(position) + beyondBoundText() +
                "; body left where it is");
    return;
  }
  // A teleport: the pose changes at once and the velocities stay as they were.
  b->SetTransform(toMetres(position), angleDeg * kDegToRad);
  b->SetAwake(true);
}

void PhysicsWorld2D::moveKinematicTo(BodyId id, Vec2 position, float angleDeg) {
  Impl& m = *impl_;
  b2Body* b = m.b2body(id);
  if (!b) return;
  if (!position.isFinite() || !finite(angleDeg)) {
    physicsWarn("moveKinematicTo: position and angle must be finite; body left where it is");
    return;
  }
  if (!withinWorldBound(position)) {
    physicsWarn("moveKinematicTo: " + m.describe(id) + ": position " + quoted(position) + beyondBoundText() +
                "; body left where it is");
    return;
  }
  // Box2D ignores velocities on a static body, so it takes the new pose immediately instead of
  // during a step.
  if (b->GetType() == b2_staticBody) {
    setTransform(id, position, angleDeg);
    return;
  }
  // Box2D moves the centre of mass; for kinematic bodies that is the origin.
  const float inverseStep = static_cast<float>(1.0 / m.settings.fixedTimeStep);
  // The velocity is the one that covers the distance in a single fixed step: with a step of 1/60
  // s, a target 32 px (1 m) away gives 60 m/s.
  b2Vec2 delta = toMetres(position) - b->GetPosition();
  b->SetLinearVelocity(inverseStep * delta);
  // The difference is taken as it stands, not the shorter way round: from 350 degrees, a target of
  // 10 turns back by 340, while 370 turns on by 20.
  b->SetAngularVelocity((angleDeg * kDegToRad - b->GetAngle()) * inverseStep);
  b->SetAwake(true);
  // A repeated call overwrites the velocities, so the last target wins and the id stays listed
  // once.
  if (std::find(m.kinematicMoves.begin(), m.kinematicMoves.end(), id) == m.kinematicMoves.end())
    m.kinematicMoves.push_back(id);
}

Vec2 PhysicsWorld2D::linearVelocity(BodyId id) const {
  b2Body* b = impl_->b2body(id);
  return b ? toPixels(b->GetLinearVelocity()) : Vec2{};
}

void PhysicsWorld2D::setLinearVelocity(BodyId id, Vec2 v) {
  b2Body* b = impl_->b2body(id);
  if (!b) return;
  if (!v.isFinite()) return physicsWarn("setLinearVelocity: velocity must be finite; unchanged");
  // Box2D wakes the body for a non-zero velocity; a zero one leaves a sleeping body asleep.
  b->SetLinearVelocity(toMetres(v));
}

float PhysicsWorld2D::angularVelocityDeg(BodyId id) const {
  b2Body* b = impl_->b2body(id);
  return b ? b->GetAngularVelocity() * kRadToDeg : 0.0f;
}

void PhysicsWorld2D::setAngularVelocityDeg(BodyId id, float w) {
  b2Body* b = impl_->b2body(id);
  if (!b) return;
  if (!finite(w)) return physicsWarn("setAngularVelocityDeg: speed must be finite; unchanged");
  b->SetAngularVelocity(w * kDegToRad);
}

float PhysicsWorld2D::gravityScale(BodyId id) const {
  b2Body* b = impl_->b2body(id);
  return b ? b->GetGravityScale() : 0.0f;
}

void PhysicsWorld2D::setGravityScale(BodyId id, float scale) {
  b2Body* b = impl_->b2body(id);
  if (!b) return;
  if (!finite(scale)) return physicsWarn("setGravityScale: scale must be finite; unchanged");
  b->SetGravityScale(scale);
  // SetGravityScale does not wake the body, so a sleeping one would otherwise stay where it rests
  // under the new gravity.
  b->SetAwake(true);
}

void PhysicsWorld2D::setLinearDamping(BodyId id, float damping) {
  b2Body* b = impl_->b2body(id);
  if (!b) return;
  // Box2D divides velocity by 1 + step × damping, so a negative value would speed the body up: −30
  // at a step of 1/60 s doubles it. NaN passes the < 0 test, hence the separate finite check.
  if (!finite(damping) || damping < 0) return physicsWarn("setLinearDamping: must be finite and >= 0; unchanged");
  b->SetLinearDamping(damping);
}

void PhysicsWorld2D::setAngularDamping(BodyId id, float damping) {
  b2Body* b = impl_->b2body(id);
  if (!b) return;
  if (!finite(damping) || damping < 0) return physicsWarn("setAngularDamping: must be finite and >= 0; unchanged");
  // No wake is needed, as a sleeping body has no spin to damp.
  b->SetAngularDamping(damping);
}

bool PhysicsWorld2D::isAwake(BodyId id) const {
  b2Body* b = impl_->b2body(id);
  return b && b->IsAwake();
}

float PhysicsWorld2D::mass(BodyId id) const {
  b2Body* b = impl_->b2body(id);
  // Static and kinematic bodies also give 0, as Box2D gives them no mass.
  return b ? b->GetMass() : 0.0f;
}

Vec2 PhysicsWorld2D::worldPoint(BodyId id, Vec2 local) const {
  b2Body* b = impl_->b2body(id);
  // The local point is turned by the body's angle, then shifted by its origin: with the body at
  // (100, 50) px turned 90 degrees, (10, 0) lands on (100, 60).
  return b ? toPixels(b->GetWorldPoint(toMetres(local))) : Vec2{};
}

uint64_t PhysicsWorld2D::userId(BodyId id) const {
  const BodyRecord* r = impl_->body(id);
  // A dead handle gives 0, the same as a body created with userId 0.
  return r ? r->userId : 0;
}

}  // namespace vl
