#include "engine/physics2d/components/physics_system_2d.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/runtime.h"
#include "engine/physics2d/components/collider_2d.h"
#include "engine/physics2d/components/joint_2d.h"
#include "engine/physics2d/components/rigid_body_2d.h"
#include "engine/ui/debug_shapes.h"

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

}  // namespace

std::string physicsNodeName(const Node& node) {
  const Node* parent = node.parent();
  return parent ? parent->name() + "/" + node.name() : node.name();
}

PhysicsSystem2D& PhysicsSystem2D::instance() {
  // Never destroyed: components held by other singletons unregister from it during exit.
  static auto* system = new PhysicsSystem2D();
  return *system;
}

void PhysicsSystem2D::configure(const PhysicsSettings& settings) {
  settings_ = settings;
  rebuildWorld();
}

void PhysicsSystem2D::configureFromJson(std::string_view physicsSectionJson) {
  auto section = nlohmann::json::parse(physicsSectionJson, nullptr, false);
  if (section.is_discarded() || !section.is_object()) {
    error("physics: the settings' physics section is not a JSON object; using the default world");
    configure(PhysicsSettings{});
    return;
  }
  configure(parsePhysicsSettings(section));
}

PhysicsWorld2D& PhysicsSystem2D::world() {
  if (!world_) {
    world_ = std::make_unique<PhysicsWorld2D>(settings_);
    world_->setDebugDrawFlags(debugFlags_);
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
  settings_ = {};
  debugFlags_ = kDebugDrawNone;
  debugNode_.reset();
  debugCleared_ = true;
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

void PhysicsSystem2D::applyCollider(Collider2D& collider) {
  if (!world_ || !world_->isAlive(collider.collider_)) {
    // Not attached yet: it takes the current geometry when it attaches.
    if (contains(colliders_, &collider)) attachCollider(collider);
    return;
  }
  Node* node = collider.node();
  RigidBody2D* body = node ? node->getComponent<RigidBody2D>() : nullptr;
  if (!node || !body) return;
  collider.builtScale_ = toVec2(node->worldScale());
  world_->setColliderShape(collider.collider_, collider.shape(collider.builtScale_));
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
  joint.joint_ = joint.create(own->body_, other);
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
  if (world().step(dt) > 0) writeBodiesToNodes();
  drawDebug();
}

void PhysicsSystem2D::sceneLaunched(Node& scene) {
  (void)scene;
  debugNode_.reset();  // it went with the old scene's Canvas
  rebuildWorld();
  if (debugFlags_ != kDebugDrawNone) ensureDebugNode();
}

// ---- Debug drawing -----------------------------------------------------------------------------

void PhysicsSystem2D::setDebugDrawFlags(uint32_t flags) {
  debugFlags_ = flags;
  if (world_) world_->setDebugDrawFlags(flags);
  if (flags != kDebugDrawNone) ensureDebugNode();
}

Node* PhysicsSystem2D::debugDrawNode() const {
  auto node = debugNode_.lock();
  return node && node->isValid() && node->attachedToRunningScene() ? node.get() : nullptr;
}

Node* PhysicsSystem2D::ensureDebugNode() {
  if (Node* existing = debugDrawNode()) return existing;
  Node* scene = runtime::runningScene();
  if (!scene) return nullptr;
  Node* canvas = scene->getChildByName("Canvas");
  if (!canvas) {
    static bool warned = false;
    if (!warned) warn("physics: the scene has no node \"Canvas\"; debug shapes are not drawn");
    warned = true;
    return nullptr;
  }
  Node* node = canvas->getChildByName(kPhysicsDebugNodeName);
  if (!node) {
    auto created = Node::create(kPhysicsDebugNodeName);
    created->setLayer(canvas->layer());
    canvas->addChild(created);
    node = created.get();
  }
  if (!node->getComponent<DebugShapes>()) node->addComponent<DebugShapes>();
  debugNode_ = node->self();
  debugCleared_ = false;
  return node;
}

void PhysicsSystem2D::drawDebug() {
  if (debugFlags_ == kDebugDrawNone) {
    // Switched off: the node stays where it is and shows nothing.
    if (!debugCleared_)
      if (Node* node = debugDrawNode())
        if (auto* shapes = node->getComponent<DebugShapes>()) shapes->clear();
    debugCleared_ = true;
    return;
  }
  Node* node = ensureDebugNode();
  auto* shapes = node ? node->getComponent<DebugShapes>() : nullptr;
  if (!shapes) return;
  debugCleared_ = false;
  shapes->clear();
  const DebugDrawList& list = world().collectDebugDraw();
  auto pointsOf = [&](const DebugPrimitive& p) {
    const size_t first = std::min<size_t>(p.first, list.points.size());
    const size_t last = std::min<size_t>(first + p.count, list.points.size());
    return std::vector<Vec2>(list.points.begin() + static_cast<std::ptrdiff_t>(first),
                             list.points.begin() + static_cast<std::ptrdiff_t>(last));
  };
  for (const DebugPrimitive& p : list.primitives) {
    Color fill = p.color;
    fill.a = 96;  // see-through, so the scene stays readable under the shapes
    const Color none{0, 0, 0, 0};
    switch (p.kind) {
      case DebugPrimitive::Kind::LineLoop: shapes->addPolyline(pointsOf(p), p.color, true); break;
      case DebugPrimitive::Kind::FilledPolygon: shapes->addPolygon(pointsOf(p), fill, p.color); break;
      case DebugPrimitive::Kind::Circle: shapes->addCircle(p.center, p.radius, none, p.color); break;
      case DebugPrimitive::Kind::FilledCircle:
        shapes->addCircle(p.center, p.radius, fill, p.color);
        shapes->addSegment(p.center, p.center + p.axis * p.radius, p.color);
        break;
      case DebugPrimitive::Kind::Segment: {
        auto points = pointsOf(p);
        if (points.size() >= 2) shapes->addSegment(points[0], points[1], p.color);
        break;
      }
      case DebugPrimitive::Kind::Point: {
        auto points = pointsOf(p);
        if (!points.empty()) shapes->addCircle(points[0], std::max(1.0f, p.radius / 2), p.color, p.color, 8);
        break;
      }
    }
  }
}

}  // namespace vl
