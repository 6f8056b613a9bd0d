// physics_world.cpp — the world itself: construction, stepping, debug drawing and the state hash.
// Bodies, colliders and joints have files of their own (physics_world_impl.h lists them).
#include "engine/physics2d/physics_world.h"

#include <cmath>
#include <cstring>

#include "engine/physics2d/physics_world_impl.h"

namespace vl {

using namespace physics_detail;

// Gravity reaches Box2D in m/s² as the settings store it, since Box2D works in metres; only
// gravity() scales it.
PhysicsWorld2D::PhysicsWorld2D(const PhysicsSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}
// Defaulted here, where Impl is a complete type, because unique_ptr needs that to delete it.
PhysicsWorld2D::~PhysicsWorld2D() = default;

void PhysicsWorld2D::setLogSink(PhysicsLogSink sink) { impl_->logSink = std::move(sink); }
void PhysicsWorld2D::physicsWarn(std::string_view message) const { impl_->physicsWarn(message); }

const PhysicsSettings& PhysicsWorld2D::settings() const { return impl_->settings; }
// The default (0, -10) m/s² gives (0, -320) px/s².
Vec2 PhysicsWorld2D::gravity() const { return impl_->settings.gravity * kPixelsPerMetre; }

// ---- Stepping -----------------------------------------------------------------------------------

int PhysicsWorld2D::step(double frameSeconds) {
  Impl& m = *impl_;
  // Must come before the sum: a NaN in the accumulator would make every later comparison false,
  // and the world would never step again.
  if (!std::isfinite(frameSeconds) || frameSeconds < 0) {
    physicsWarn("step: frame time must be finite and >= 0; frame ignored");
    return 0;
  }
  m.accumulator += frameSeconds;
  int taken = 0;
  const double fixed = m.settings.fixedTimeStep;
  // Strictly above: with the default settings a first frame of exactly 0.0166667 s takes no step,
  // while one of 0.05 s takes one and leaves about 0.0333 s.
  while (taken < m.settings.maxSubSteps && m.accumulator > fixed) {
    flushPendingShapes();
    m.world.Step(static_cast<float>(fixed), m.settings.velocityIterations, m.settings.positionIterations);
    m.fixturesSinceStep = 0;
    m.accumulator -= fixed;
    ++m.steps;
    ++taken;
    // A kinematic move lasts exactly one step.
    for (BodyId id : m.kinematicMoves)
      if (b2Body* b = m.b2body(id)) {
        b->SetLinearVelocity(b2Vec2_zero);
        b->SetAngularVelocity(0);
      }
    // Cleared after each step, so a velocity set later on the same body is not zeroed by the next
    // one.
    m.kinematicMoves.clear();
  }
  return taken;
}

double PhysicsWorld2D::accumulator() const { return impl_->accumulator; }
uint64_t PhysicsWorld2D::stepCount() const { return impl_->steps; }

// ---- Debug drawing and checks -------------------------------------------------------------------

void PhysicsWorld2D::setDebugDrawFlags(uint32_t flags) { impl_->drawFlags = flags; }
uint32_t PhysicsWorld2D::debugDrawFlags() const { return impl_->drawFlags; }

const DebugDrawList& PhysicsWorld2D::collectDebugDraw() {
  Impl& m = *impl_;
  // The list belongs to the world, so each call overwrites what the previous reference showed;
  // with no flags set it stays empty.
  m.debugDraw.list().clear();
  if (m.drawFlags != kDebugDrawNone) {
    m.debugDraw.SetFlags(m.drawFlags);
    m.world.DebugDraw();
  }
  return m.debugDraw.list();
}

uint64_t PhysicsWorld2D::stateHash() const {
  uint64_t hash = 14695981039346656037ull;
  auto mix = [&hash](float v) {
    uint32_t bits;
    // Hashes the exact bits, so 0.0 and -0.0 count as different.
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      // Shifting takes the low byte first whatever the machine's byte order.
      hash ^= (bits >> (8 * i)) & 0xFFu;
      hash *= 1099511628211ull;
    }
  };
  const Impl& m = *impl_;
  for (uint32_t i = 0; i < m.bodies.capacity(); ++i) {
    // Asks with the slot's own current generation, so a null result means there is no body to hash
    // there.
    const BodyRecord* r = m.bodies.get(i, m.bodies.generationAt(i));
    if (!r) continue;
    const b2Body* b = r->body;
    mix(b->GetPosition().x);
    mix(b->GetPosition().y);
    mix(b->GetAngle());
    mix(b->GetLinearVelocity().x);
    mix(b->GetLinearVelocity().y);
    mix(b->GetAngularVelocity());
  }
  return hash;
}

}  // namespace vl
