#include "engine/physics2d/components/physics_system_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_context.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/world_bound.h"
#include "engine/physics2d/components/collider_2d.h"
#include "engine/physics2d/components/joint_2d.h"
#include "engine/physics2d/components/rigid_body_2d.h"
#include "engine/physics2d/physics_log.h"

namespace vl {

namespace {

// A node counts as moved when it left the pose the body and it last agreed on by more than this
// (px and degrees): the world → local → world round trip of a write-back stays far below it.
constexpr float kMoveTolerance = 1e-3f;

/// Groups are stored as their bit (DEFAULT = 1); the world wants the index. Anything without a
/// usable bit is DEFAULT.
int groupIndexOfBit(int bit) {
  if (bit <= 0) return 0;
  for (int i = 0; i < kMaxCollisionGroups; ++i)
    if (bit & (1 << i)) return i;
  return 0;
}

ColliderMaterial materialOf(const Collider2D& collider, const RigidBody2D& body) {
  const int groupBit = collider._group != 1 ? collider._group : body._group;
  return {collider._density, collider._friction, collider._restitution, groupIndexOfBit(groupBit), collider._sensor};
}

template <class T> void eraseSlot(std::vector<T*>& list, T* item) {
  for (auto& slot : list)
    if (slot == item) slot = nullptr;
}

template <class T> bool contains(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

/// True for a reference that never pointed anywhere (as opposed to one whose target died).
template <class T> bool neverSet(const std::weak_ptr<T>& ref) {
  const std::weak_ptr<T> empty;
  return !ref.owner_before(empty) && !empty.owner_before(ref);
}

bool differs(Vec2 a, Vec2 b) { return std::abs(a.x - b.x) > kMoveTolerance || std::abs(a.y - b.y) > kMoveTolerance; }

/// A node pose Box2D can take: finite, and within the world bound (farther, its float maths loses
/// the body's position and then overflows).
bool reachable(Vec2 position, float angleDeg) { return withinWorldBound(position) && std::isfinite(angleDeg); }

/// Says, once until the node comes back, that `body` stays where it is because its node is out of
/// reach.
void reportUnreachable(RigidBody2D& body, bool& reported, Vec2 position, float angleDeg, Vec2 bodyPosition) {
  if (reported) return;
  reported = true;
  const std::string where = withinWorldBound(position)
                                ? "its node's angle " + quoted(angleDeg) + " is not finite"
                                : "its node is at " + quoted(position) + ", beyond the world bound of ±" +
                                      quoted(kWorldBound) + " px";
  warn(body.className(), " on '", physicsNodeName(*body.node()), "': ", where, "; its body stays at ",
       quoted(bodyPosition), " until the node is back within the bound");
}

}  // namespace

PhysicsSystem2D::~PhysicsSystem2D() {
  // Components leave on disable, which the running scene's end brings; any still here outlived
  // their scene and must not call back into a gone system.
  for (RigidBody2D* body : bodies_)
    if (body) body->system_ = nullptr;
  for (Collider2D* collider : colliders_)
    if (collider) collider->system_ = nullptr;
  for (Joint2D* joint : joints_)
    if (joint) joint->system_ = nullptr;
}

PhysicsSystem2D* physicsOf(const Component& component) {
  EngineContext* engine = component.engine();
  return engine ? engine->find<PhysicsSystem2D>() : nullptr;
}

std::string physicsNodeName(const Node& node) {
  const Node* parent = node.parent();
  return parent ? parent->name() + "/" + node.name() : node.name();
}

void PhysicsSystem2D::configure(const PhysicsSettings& settings) {
  settings_ = settings;
  rebuildWorld();
}

void PhysicsSystem2D::setLogSink(PhysicsLogSink sink) {
  logSink_ = std::move(sink);
  if (world_) world_->setLogSink(logSink_);
}

PhysicsWorld2D& PhysicsSystem2D::world() {
  if (!world_) {
    world_ = std::make_unique<PhysicsWorld2D>(settings_);
    world_->setDebugDrawFlags(debugFlags_);
    world_->setLogSink(logSink_);
  }
  return *world_;
}

void PhysicsSystem2D::rebuildWorld() {
  compact();
  world_.reset();
  ground_ = {};
  world();
  for (size_t i = 0; i < bodies_.size(); ++i)
    if (bodies_[i]) createBody(*bodies_[i]);
  for (size_t i = 0; i < colliders_.size(); ++i)
    if (colliders_[i]) attachCollider(*colliders_[i]);
  for (size_t i = 0; i < joints_.size(); ++i)
    if (joints_[i]) tryCreateJoint(*joints_[i]);
}

void PhysicsSystem2D::reset() {
  world_.reset();
  ground_ = {};
  bodies_.clear();
  colliders_.clear();
  joints_.clear();
  afterStepListeners_.clear();
  settings_ = {};
  debugFlags_ = kDebugDrawNone;
}

// ---- Component hooks ---------------------------------------------------------------------------

void PhysicsSystem2D::addBody(RigidBody2D& body) {
  if (!contains(bodies_, &body)) bodies_.push_back(&body);
  createBody(body);
}

void PhysicsSystem2D::removeBody(RigidBody2D& body) {
  eraseSlot(bodies_, &body);
  if (world_ && world_->isAlive(body.body_)) world_->destroyBody(body.body_);  // its colliders and joints too
  body.body_ = {};
}

void PhysicsSystem2D::addCollider(Collider2D& collider) {
  if (!contains(colliders_, &collider)) colliders_.push_back(&collider);
  attachCollider(collider);
}

void PhysicsSystem2D::removeCollider(Collider2D& collider) {
  eraseSlot(colliders_, &collider);
  if (world_ && world_->isAlive(collider.collider_)) world_->destroyCollider(collider.collider_);
  collider.collider_ = {};
}

void PhysicsSystem2D::addJoint(Joint2D& joint) {
  if (!contains(joints_, &joint)) joints_.push_back(&joint);
  joint.refused_ = false;
  // Made before the next step, not now: a script that adds a joint sets its connected body and
  // anchors right after adding it.
}

void PhysicsSystem2D::removeJoint(Joint2D& joint) {
  eraseSlot(joints_, &joint);
  if (world_ && world_->isAlive(joint.joint_)) world_->destroyJoint(joint.joint_);
  joint.joint_ = {};
}

void PhysicsSystem2D::applyCollider(Collider2D& collider, const OutlineChange* changed) {
  if (!world_ || !world_->isAlive(collider.collider_)) {
    // Not attached yet: it takes the current geometry when it attaches.
    if (contains(colliders_, &collider)) attachCollider(collider);
    return;
  }
  Node* node = collider.node();
  RigidBody2D* body = node ? node->getComponent<RigidBody2D>() : nullptr;
  if (!node || !body) return;
  const Vec2 scale = toVec2(node->worldScale());
  // Scaled otherwise, every point differs.
  if (scale.x != collider.builtScale_.x || scale.y != collider.builtScale_.y) changed = nullptr;
  collider.builtScale_ = scale;
  // A polygon told where it changed hands the world those points only.
  const auto* polygon = changed ? dynamic_cast<const PolygonCollider2D*>(&collider) : nullptr;
  if (!polygon || !world_->setColliderPoints(collider.collider_, polygon->shapeOffset(scale), *changed,
                                             polygon->changedShapePoints(scale, *changed)))
    world_->setColliderShape(collider.collider_, collider.shape(collider.builtScale_), changed);
  world_->setColliderMaterial(collider.collider_, materialOf(collider, *body));
}

// ---- Creation ----------------------------------------------------------------------------------

void PhysicsSystem2D::createBody(RigidBody2D& body) {
  Node* node = body.node();
  if (!node) return;
  PhysicsWorld2D& w = world();
  if (w.isAlive(body.body_)) return;
  BodyDef def;
  def.type = body.bodyType();
  def.position = toVec2(node->worldPosition());
  def.angleDeg = node->worldAngle();
  body.farNodeReported_ = false;
  if (!reachable(def.position, def.angleDeg)) {  // made at the origin, and follows once the node is back
    const Vec2 nodePosition = def.position;
    const float nodeAngle = def.angleDeg;
    def.position = {};
    if (!std::isfinite(def.angleDeg)) def.angleDeg = 0;
    reportUnreachable(body, body.farNodeReported_, nodePosition, nodeAngle, def.position);
  }
  def.linearDamping = body._linearDamping;
  def.angularDamping = body._angularDamping;
  def.gravityScale = body._gravityScale;
  def.fixedRotation = body._fixedRotation;
  def.bullet = body._bullet;
  def.allowSleep = body._allowSleep;
  def.name = physicsNodeName(*node);
  body.body_ = w.createBody(def);
  body.syncedPosition_ = def.position;
  body.syncedAngle_ = def.angleDeg;
  for (Collider2D* collider : node->getComponents<Collider2D>())
    if (contains(colliders_, collider)) attachCollider(*collider);
}

void PhysicsSystem2D::attachCollider(Collider2D& collider) {
  Node* node = collider.node();
  if (!node) return;
  PhysicsWorld2D& w = world();
  if (w.isAlive(collider.collider_)) return;
  RigidBody2D* body = node->getComponent<RigidBody2D>();
  if (!body || !w.isAlive(body->body_)) return;  // waits for the body
  collider.builtScale_ = toVec2(node->worldScale());
  ++collider.geometryVersion_;  // built in full from whatever the collider holds now
  collider.collider_ = w.addCollider(body->body_, collider.shape(collider.builtScale_), materialOf(collider, *body));
}

BodyId PhysicsSystem2D::groundBody() {
  PhysicsWorld2D& w = world();
  if (!w.isAlive(ground_)) ground_ = w.createBody({.type = BodyType::Static});
  return ground_;
}

void PhysicsSystem2D::tryCreateJoint(Joint2D& joint) {
  Node* node = joint.node();
  if (!node || joint.refused_) return;
  PhysicsWorld2D& w = world();
  if (w.isAlive(joint.joint_)) return;
  RigidBody2D* own = node->getComponent<RigidBody2D>();
  if (!own || !w.isAlive(own->body_)) return;
  BodyId other;
  if (auto connected = joint._connectedBody.lock()) {
    if (!w.isAlive(connected->body_)) return;  // waits for the connected body
    other = connected->body_;
  } else if (neverSet(joint._connectedBody)) {
    other = groundBody();  // no connected body: held to the world
  } else {
    return;  // the connected body is gone: the joint stays inactive
  }
  joint.joint_ = joint.create(w, own->body_, other);
  if (!w.isAlive(joint.joint_)) {
    warn("physics: the joint on '", node->name(), "' could not be made; it stays inactive");
    joint.refused_ = true;
  }
}

// ---- Per frame ---------------------------------------------------------------------------------

void PhysicsSystem2D::compact() {
  std::erase(bodies_, nullptr);
  std::erase(colliders_, nullptr);
  std::erase(joints_, nullptr);
  std::erase_if(afterStepListeners_, [](const AfterStepListener& l) { return !l.afterStep || l.alive.expired(); });
}

void PhysicsSystem2D::addAfterStepListener(const Component& owner, std::function<void()> afterStep) {
  removeAfterStepListener(owner);
  afterStepListeners_.push_back({&owner, owner.weak_from_this(), std::move(afterStep)});
}

void PhysicsSystem2D::removeAfterStepListener(const Component& owner) {
  // Emptied, not erased: the list may be being walked.
  for (AfterStepListener& l : afterStepListeners_)
    if (l.owner == &owner) l.afterStep = nullptr;
}

void PhysicsSystem2D::tellAfterStepListeners() {
  // Indexed, up to the listeners there were when the step ended: one may join or leave others.
  const size_t count = afterStepListeners_.size();
  for (size_t i = 0; i < count; ++i) {
    auto owner = afterStepListeners_[i].alive.lock();
    if (!owner || !owner->enabledInHierarchy() || !afterStepListeners_[i].afterStep) continue;
    if (owner->pendingDestroy() || (owner->node() && owner->node()->pendingDestroy())) continue;  // goes at the frame's end
    auto afterStep = afterStepListeners_[i].afterStep;  // the call may empty or move its slot
    afterStep();
  }
}

void PhysicsSystem2D::syncNodesToBodies() {
  PhysicsWorld2D& w = world();
  // Indexed loops: a hook run from here (a transform listener) may append to the lists.
  for (size_t i = 0; i < bodies_.size(); ++i) {
    RigidBody2D* body = bodies_[i];
    if (!body || !body->node() || !w.isAlive(body->body_)) continue;
    Node* node = body->node();
    const Vec2 position = toVec2(node->worldPosition());
    const float angle = node->worldAngle();
    if (!differs(position, body->syncedPosition_) && std::abs(angle - body->syncedAngle_) <= kMoveTolerance) continue;
    if (!reachable(position, angle)) {
      // The body stays; the synced pose too, so that the node's next move within the bound counts.
      reportUnreachable(*body, body->farNodeReported_, position, angle, w.position(body->body_));
      continue;
    }
    body->farNodeReported_ = false;
    if (body->bodyType() == BodyType::Kinematic)
      w.moveKinematicTo(body->body_, position, angle);  // pushes what it meets on the way
    else
      w.setTransform(body->body_, position, angle);  // static, or a dynamic body moved by hand
    body->syncedPosition_ = position;
    body->syncedAngle_ = angle;
  }
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider2D* collider = colliders_[i];
    if (!collider || !collider->node()) continue;
    if (!w.isAlive(collider->collider_)) {
      attachCollider(*collider);
      continue;
    }
    if (differs(toVec2(collider->node()->worldScale()), collider->builtScale_)) applyCollider(*collider);
  }
  for (size_t i = 0; i < joints_.size(); ++i)
    if (joints_[i]) tryCreateJoint(*joints_[i]);
}

void PhysicsSystem2D::writeBodiesToNodes() {
  PhysicsWorld2D& w = world();
  for (size_t i = 0; i < bodies_.size(); ++i) {
    RigidBody2D* body = bodies_[i];
    if (!body || !body->node() || !w.isAlive(body->body_)) continue;
    if (w.bodyType(body->body_) != BodyType::Dynamic || !w.isAwake(body->body_)) continue;
    Node* node = body->node();
    const Vec2 position = w.position(body->body_);
    const float angle = w.angleDeg(body->body_);
    const Vec3 world3{position.x, position.y, node->worldPosition().z};
    Node* parent = node->parent();
    node->setPosition(parent ? parent->worldMatrix().affineInverse().transformPoint(world3) : world3);
    const float localAngle = angle - (parent ? parent->worldAngle() : 0.0f);
    if (node->angle() != localAngle) node->setAngle(localAngle);
    body->syncedPosition_ = position;
    body->syncedAngle_ = angle;
  }
}

void PhysicsSystem2D::stepPhysics(float dt) {
  compact();
  syncNodesToBodies();
  if (world().step(dt) > 0) {
    writeBodiesToNodes();
    tellAfterStepListeners();
  }
}

void PhysicsSystem2D::sceneLaunched() { rebuildWorld(); }

// ---- Debug drawing -----------------------------------------------------------------------------

void PhysicsSystem2D::setDebugDrawFlags(uint32_t flags) {
  debugFlags_ = flags;
  if (world_) world_->setDebugDrawFlags(flags);
  if (debugFlagsListener_) debugFlagsListener_(flags);
}

void PhysicsSystem2D::onDebugDrawFlagsChanged(std::function<void(uint32_t flags)> listener) {
  debugFlagsListener_ = std::move(listener);
}

}  // namespace vl
