#include "engine/physics2d/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include <box2d/box2d.h>

#include "engine/core/world_bound.h"
#include "engine/physics2d/convex_cover.h"
#include "engine/physics2d/convex_decomposition.h"
#include "engine/physics2d/debug_draw.h"
#include "engine/physics2d/physics_log.h"
#include "engine/physics2d/slot_map.h"

namespace vl {
namespace {

// Geometry finer than this cannot be told apart by Box2D (its linear slop, 0.005 m, in px).
constexpr float kMinFeaturePx = b2_linearSlop * kPixelsPerMetre;

// Fixtures destroyed times fixtures made since the last step above which flushing pending
// shapes empties Box2D's buffer of moved proxies first (see flushPendingShapes): 256 × 256.
constexpr size_t kMovedProxySearchLimit = size_t{1} << 16;

b2Vec2 toMetres(Vec2 px) { return {px.x / kPixelsPerMetre, px.y / kPixelsPerMetre}; }
Vec2 toPixels(const b2Vec2& m) { return {m.x * kPixelsPerMetre, m.y * kPixelsPerMetre}; }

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

bool finite(float v) { return std::isfinite(v); }

/// `value` when it is finite and at least `minimum`; otherwise reports and gives `fallback`.
float checked(float value, float minimum, float fallback, const char* what) {
  if (finite(value) && value >= minimum) return value;
  physicsWarn(std::string(what) + " must be a finite number >= " + std::to_string(minimum) + "; using " +
              std::to_string(fallback));
  return fallback;
}

Vec2 checked(Vec2 value, const char* what) {
  if (value.isFinite()) return value;
  physicsWarn(std::string(what) + " is not finite; using (0, 0)");
  return {};
}

/// How messages end that report a finite value too far out.
std::string beyondBoundText() { return " is beyond the world bound of ±" + quoted(kWorldBound) + " px"; }

/// Like checked(Vec2), and a point beyond the world bound is also replaced by (0, 0).
Vec2 checkedPoint(Vec2 value, const std::string& what) {
  if (value.isFinite() && !withinWorldBound(value)) {
    physicsWarn(what + " " + quoted(value) + beyondBoundText() + "; using (0, 0)");
    return {};
  }
  return checked(value, what.c_str());
}

/// Finite but beyond the world bound: Box2D's float maths overflows on such a value (squares of
/// 1e25 px are infinite) where a non-finite one is simply refused.
bool beyond(float v) { return std::isfinite(v) && !withinWorldBound(v); }
bool beyond(Vec2 p) { return beyond(p.x) || beyond(p.y); }

/// What of the shape lies beyond the world bound, or empty when nothing does. Polygon points
/// count with the offset added, as Box2D gets them. Non-finite values are the build's to report.
std::string partBeyondBound(const ColliderShape& s) {
  if (beyond(s.offset)) return "offset " + quoted(s.offset) + beyondBoundText();
  switch (s.kind) {
    case ColliderShape::Kind::Box:
      if (beyond(s.size)) return "size " + quoted(s.size) + beyondBoundText();
      break;
    case ColliderShape::Kind::Circle:
      if (beyond(s.radius)) return "radius " + quoted(s.radius) + beyondBoundText();
      break;
    case ColliderShape::Kind::Polygon:
      for (size_t i = 0; i < s.points.size(); ++i)
        if (beyond(s.points[i]) || beyond(s.points[i] + s.offset))
          return "point " + std::to_string(i) + " " + quoted(s.points[i]) +
                 (beyond(s.points[i]) ? "" : " with the offset " + quoted(s.offset)) + beyondBoundText();
      break;
  }
  return {};
}

enum class JointKind : uint8_t { Hinge, Wheel };

struct BodyRecord {
  b2Body* body = nullptr;
  uint64_t userId = 0;
  std::string name;
  std::vector<ColliderId> colliders;
};

struct ColliderRecord {
  BodyId body;
  ColliderShape shape;
  ColliderMaterial material;
  std::vector<b2Fixture*> fixtures;  ///< in the order made; a followed polygon's are its cover's pieces
  bool rebuildPending = false;
  ConvexCover cover;  ///< a polygon's pieces, followed when its last full build was clean
  uint64_t fullBuildStep = 0;  ///< the world's step count at the last full build
};

bool sameMaterial(const ColliderMaterial& a, const ColliderMaterial& b) {
  return a.density == b.density && a.friction == b.friction && a.restitution == b.restitution &&
         a.group == b.group && a.sensor == b.sensor;
}

struct JointRecord {
  b2Joint* joint = nullptr;
  JointKind kind = JointKind::Hinge;
  float frequencyHz = 0;
  float dampingRatio = 0;
};

}  // namespace

struct PhysicsWorld2D::Impl {
  PhysicsSettings settings;
  b2World world;
  PhysicsDebugDraw debugDraw;
  SlotMap<BodyRecord> bodies;
  SlotMap<ColliderRecord> colliders;
  SlotMap<JointRecord> joints;
  std::vector<ColliderId> pendingRebuilds;
  std::vector<BodyId> kinematicMoves;  // bodies whose move velocity ends after the next step
  double accumulator = 0;
  uint64_t steps = 0;
  uint32_t drawFlags = kDebugDrawNone;
  size_t fixturesSinceStep = 0;  // made since Box2D last emptied its buffer of moved proxies
  uint64_t fixturesMade = 0;
  uint64_t fixturesReshaped = 0;

  explicit Impl(const PhysicsSettings& s) : settings(s), world(b2Vec2(s.gravity.x, s.gravity.y)) {
    world.SetAllowSleeping(s.allowSleep);
    world.SetDebugDraw(&debugDraw);
  }

  BodyRecord* body(BodyId id) { return bodies.get(id.index, id.generation); }
  const BodyRecord* body(BodyId id) const { return bodies.get(id.index, id.generation); }
  ColliderRecord* collider(ColliderId id) { return colliders.get(id.index, id.generation); }
  const ColliderRecord* collider(ColliderId id) const { return colliders.get(id.index, id.generation); }
  JointRecord* joint(JointId id) { return joints.get(id.index, id.generation); }
  const JointRecord* joint(JointId id) const { return joints.get(id.index, id.generation); }

  b2Body* b2body(BodyId id) const {
    const BodyRecord* r = body(id);
    return r ? r->body : nullptr;
  }

  /// "body 'Canvas/ball'" for a named body, "body user id 7" for another.
  std::string describe(BodyId id) const {
    const BodyRecord* r = body(id);
    if (r && !r->name.empty()) return "body '" + r->name + "'";
    return "body user id " + std::to_string(r ? r->userId : 0);
  }

  std::string describe(const ColliderRecord& c, ColliderShape::Kind kind) const {
    const char* name = kind == ColliderShape::Kind::Box      ? "box"
                       : kind == ColliderShape::Kind::Circle ? "circle"
                                                             : "polygon";
    return std::string(name) + " collider (" + describe(c.body) + ")";
  }
  std::string describe(const ColliderRecord& c) const { return describe(c, c.shape.kind); }

  ColliderMaterial sanitize(const ColliderMaterial& m) const {
    ColliderMaterial s = m;
    ColliderMaterial d;
    s.density = checked(m.density, 0, d.density, "collider density");
    s.friction = checked(m.friction, 0, d.friction, "collider friction");
    s.restitution = checked(m.restitution, 0, d.restitution, "collider restitution");
    if (m.group < 0 || m.group >= kMaxCollisionGroups) {
      physicsWarn("collision group " + std::to_string(m.group) + " is outside 0..15; using DEFAULT (0)");
      s.group = 0;
    }
    return s;
  }

  b2FixtureDef fixtureDef(const ColliderMaterial& m, uint32_t colliderIndex) const {
    b2FixtureDef fd;
    fd.density = m.density;
    fd.friction = m.friction;
    fd.restitution = m.restitution;
    fd.isSensor = m.sensor;
    fd.filter.categoryBits = PhysicsSettings::categoryBits(m.group);
    fd.filter.maskBits = settings.maskBits(m.group);
    fd.filter.groupIndex = 0;
    fd.userData.pointer = colliderIndex;
    return fd;
  }

  /// Destroys a collider's fixtures, newest first: Box2D keeps a body's fixtures in a list with
  /// the newest at its head and searches it on every destroy, so this order makes each destroy
  /// immediate instead of a walk past hundreds of pieces of a long terrain outline.
  static void destroyFixtures(b2Body& body, std::vector<b2Fixture*>& fixtures) {
    for (auto it = fixtures.rbegin(); it != fixtures.rend(); ++it) body.DestroyFixture(*it);
    fixtures.clear();
  }

  /// Takes the fixtures at `indices` (ascending) out of the list, closing the gaps; returns them
  /// in that order.
  static std::vector<b2Fixture*> takeFixtures(std::vector<b2Fixture*>& fixtures, std::span<const uint32_t> indices) {
    std::vector<b2Fixture*> taken;
    taken.reserve(indices.size());
    size_t kept = 0, next = 0;
    for (size_t i = 0; i < fixtures.size(); ++i) {
      if (next < indices.size() && indices[next] == i) {
        ++next;
        taken.push_back(fixtures[i]);
        continue;
      }
      fixtures[kept++] = fixtures[i];
    }
    fixtures.resize(kept);
    return taken;
  }

  /// Destroys the fixtures at `indices` (ascending), newest first as above, and closes the gaps.
  static void destroyFixtures(b2Body& body, std::vector<b2Fixture*>& fixtures, std::span<const uint32_t> indices) {
    const std::vector<b2Fixture*> taken = takeFixtures(fixtures, indices);
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) body.DestroyFixture(*it);
  }

  static ConvexDecompositionOptions polygonOptions() {
    ConvexDecompositionOptions options;
    options.minVertexDistance = kMinFeaturePx;
    options.minPieceArea = kMinFeaturePx * kMinFeaturePx;
    options.maxVertices = b2_maxPolygonVertices;
    return options;
  }

  /// The polygon's points as Box2D gets them: the offset goes on before splitting, so the pieces
  /// are exactly the points Box2D gets (dividing by 32 px per metre is exact), and the split's
  /// guarantee that Box2D keeps every corner holds for what Box2D really sees.
  static std::vector<Vec2> localOutline(const ColliderShape& s) {
    std::vector<Vec2> local;
    local.reserve(s.points.size());
    for (Vec2 p : s.points) local.push_back(p + s.offset);
    return local;
  }

  /// Adds one convex piece (px, 3 to b2_maxPolygonVertices corners) as a fixture; false when
  /// Box2D's hull dropped a corner of it.
  bool addPiece(b2Body& b, b2FixtureDef& fd, ColliderRecord& c, std::span<const Vec2> piece) {
    const b2PolygonShape polygon = polygonOf(piece);
    fd.shape = &polygon;
    c.fixtures.push_back(b.CreateFixture(&fd));
    ++fixturesMade;
    return polygon.m_count == static_cast<int32>(piece.size());
  }

  /// One convex piece (px, 3 to b2_maxPolygonVertices corners) as Box2D's polygon; its count is
  /// less than the piece's when Box2D's hull dropped a corner.
  static b2PolygonShape polygonOf(std::span<const Vec2> piece) {
    b2Vec2 vertices[b2_maxPolygonVertices];
    const int32 n = static_cast<int32>(piece.size());
    for (int32 i = 0; i < n; ++i) vertices[i] = toMetres(piece[static_cast<size_t>(i)]);
    b2PolygonShape polygon;
    polygon.Set(vertices, n);
    return polygon;
  }

  /// The pieces a followed polygon's cover changes, when its points moved the cover can follow;
  /// nothing for a full build. A collider built in full since the last step is built in full
  /// again, so that what a scene holds after loading never depends on how often it was refreshed.
  std::optional<CoverChange> localChange(ColliderRecord& c) const {
    if (c.shape.kind != ColliderShape::Kind::Polygon || !c.cover.following() || c.fullBuildStep == steps ||
        !c.shape.offset.isFinite())
      return std::nullopt;
    std::optional<CoverChange> change = c.cover.update(localOutline(c.shape));
    if (change && c.fixtures.size() != c.cover.pieceCount() + change->removed.size() - change->added.size()) {
      c.cover.clear();  // never expected: fixtures and pieces went apart
      return std::nullopt;
    }
    return change;
  }

  /// After pieces were made: when Box2D dropped corners of `changed` of them, says so and stops
  /// following the outline's cover, whose pieces no longer match the fixtures. Returns whether it did.
  bool lostCorners(ColliderRecord& c, size_t changed) {
    if (changed == 0) return false;
    physicsWarn(describe(c) + ": Box2D dropped corners of " + std::to_string(changed) + " convex piece(s)");
    c.cover.clear();
    return true;
  }

  /// Applies a local change whose fixtures are already destroyed: makes the pieces that came.
  void addPieces(uint32_t colliderIndex, ColliderRecord& c, const CoverChange& change) {
    c.rebuildPending = false;
    b2Body* b = b2body(c.body);
    if (!b || (change.added.empty() && change.removed.empty())) return;
    b2FixtureDef fd = fixtureDef(c.material, colliderIndex);
    size_t changed = 0;
    for (const std::vector<Vec2>& piece : change.added) changed += addPiece(*b, fd, c, piece) ? 0 : 1;
    lostCorners(c, changed);
    fixturesSinceStep += change.added.size();
    refreshSprings(b);
  }

  /// A change whose pieces only bent, on a static body: its fixtures take the new corners in
  /// place (Box2D allows a fixture's shape to change while its vertex count stays), instead of
  /// being destroyed and made again; their contacts stay. Other bodies would need their mass and
  /// motion kept in step, so they are rebuilt as any change.
  bool reshapesInPlace(const ColliderRecord& c, const CoverChange& change) {
    const b2Body* b = b2body(c.body);
    return change.reshaped && b && b->GetType() == b2_staticBody;
  }

  /// Applies such a change: the bent pieces' fixtures move to the end of the collider's list, as
  /// the cover's pieces do, and take their new corners; the body then hands Box2D's broad phase
  /// the new bounds. A piece Box2D would give another vertex count is made again instead.
  void reshapePieces(uint32_t colliderIndex, ColliderRecord& c, const CoverChange& change) {
    c.rebuildPending = false;
    b2Body* b = b2body(c.body);
    if (!b || change.removed.empty()) return;
    const std::vector<b2Fixture*> bent = takeFixtures(c.fixtures, change.removed);
    b2FixtureDef fd = fixtureDef(c.material, colliderIndex);
    size_t changed = 0;
    for (size_t k = 0; k < bent.size(); ++k) {
      const std::vector<Vec2>& piece = change.added[k];
      const b2PolygonShape polygon = polygonOf(piece);
      const int32 n = static_cast<int32>(piece.size());
      auto* shape = static_cast<b2PolygonShape*>(bent[k]->GetShape());
      if (polygon.m_count == n && shape->m_count == n) {
        *shape = polygon;
        c.fixtures.push_back(bent[k]);
        ++fixturesReshaped;
        continue;
      }
      b->DestroyFixture(bent[k]);
      changed += addPiece(*b, fd, c, piece) ? 0 : 1;
      ++fixturesSinceStep;
    }
    lostCorners(c, changed);
    // The same place: every fixture's bounds are computed again (unchanged ones stay where they
    // are in the broad phase), and the next step looks for the contacts the new bounds make.
    b->SetTransform(b->GetPosition(), b->GetAngle());
    refreshSprings(b);
  }

  /// Replaces the collider's fixtures with ones built from its shape. A shape reaching beyond the
  /// world bound is refused before anything changes (setColliderShape never queues one; this is
  /// for the shape a collider is added with).
  void build(uint32_t colliderIndex, ColliderRecord& c) {
    b2Body* b = b2body(c.body);
    if (!b) return;
    c.rebuildPending = false;
    c.cover.clear();
    c.fullBuildStep = steps;
    if (std::string far = partBeyondBound(c.shape); !far.empty()) {
      physicsWarn(describe(c) + ": " + far + "; no shape built");
      return;
    }
    destroyFixtures(*b, c.fixtures);

    const ColliderShape& s = c.shape;
    b2FixtureDef fd = fixtureDef(c.material, colliderIndex);
    if (!s.offset.isFinite()) {
      physicsWarn(describe(c) + ": offset is not finite; no shape built");
      return;
    }
    switch (s.kind) {
      case ColliderShape::Kind::Box: {
        if (!s.size.isFinite() || s.size.x < kMinFeaturePx || s.size.y < kMinFeaturePx) {
          physicsWarn(describe(c) + ": size must be finite and at least " + std::to_string(kMinFeaturePx) +
                      " px each way; no shape built");
          return;
        }
        b2PolygonShape box;
        box.SetAsBox(s.size.x * 0.5f / kPixelsPerMetre, s.size.y * 0.5f / kPixelsPerMetre, toMetres(s.offset), 0);
        fd.shape = &box;
        c.fixtures.push_back(b->CreateFixture(&fd));
        ++fixturesMade;
        break;
      }
      case ColliderShape::Kind::Circle: {
        if (!finite(s.radius) || s.radius < kMinFeaturePx) {
          physicsWarn(describe(c) + ": radius must be finite and at least " + std::to_string(kMinFeaturePx) +
                      " px; no shape built");
          return;
        }
        b2CircleShape circle;
        circle.m_radius = s.radius / kPixelsPerMetre;
        circle.m_p = toMetres(s.offset);
        fd.shape = &circle;
        c.fixtures.push_back(b->CreateFixture(&fd));
        ++fixturesMade;
        break;
      }
      case ColliderShape::Kind::Polygon: {
        const ConvexDecompositionOptions options = polygonOptions();
        const std::vector<Vec2> local = localOutline(s);
        ConvexDecomposition pieces = decomposeConvex(local, options);
        for (const std::string& problem : pieces.problems)
          physicsWarn(describe(c) + " of " + std::to_string(s.points.size()) + " points: " + problem);
        c.fixtures.reserve(pieces.pieces.size());
        size_t changed = 0;
        for (const std::vector<Vec2>& piece : pieces.pieces) changed += addPiece(*b, fd, c, piece) ? 0 : 1;
        // Never expected: the split checks every piece the way b2PolygonShape::Set builds it.
        if (!lostCorners(c, changed)) c.cover.reset(local, pieces, options);
        break;
      }
    }
    fixturesSinceStep += c.fixtures.size();
    refreshSprings(b);
  }

  void applySpring(JointRecord& j) {
    if (j.kind != JointKind::Wheel) return;
    auto* wheel = static_cast<b2WheelJoint*>(j.joint);
    float stiffness = 0, damping = 0;
    if (j.frequencyHz > 0) b2LinearStiffness(stiffness, damping, j.frequencyHz, j.dampingRatio, wheel->GetBodyA(), wheel->GetBodyB());
    wheel->SetStiffness(stiffness);
    wheel->SetDamping(damping);
  }

  /// Spring stiffness depends on the bodies' masses; called after anything that changes them.
  void refreshSprings(b2Body* b) {
    for (b2JointEdge* je = b->GetJointList(); je; je = je->next)
      if (JointRecord* j = joints.at(static_cast<uint32_t>(je->joint->GetUserData().pointer))) applySpring(*j);
  }

  JointId addJoint(b2JointDef& def, JointKind kind, float frequencyHz, float dampingRatio) {
    SlotMap<JointRecord>::Key key = joints.insert({nullptr, kind, frequencyHz, dampingRatio});
    def.userData.pointer = key.index;
    JointRecord* j = joints.get(key.index, key.generation);
    j->joint = world.CreateJoint(&def);
    applySpring(*j);
    return {key.index, key.generation};
  }

  /// The two bodies of a joint definition, or nothing (reported) when they cannot be joined.
  bool jointBodies(BodyId a, BodyId b, b2Body*& ba, b2Body*& bb, const char* what) const {
    ba = b2body(a);
    bb = b2body(b);
    if (!ba || !bb) {
      physicsWarn(std::string(what) + ": both bodies must exist; no joint created");
      return false;
    }
    if (ba == bb) {
      physicsWarn(std::string(what) + ": a body cannot be joined to itself; no joint created");
      return false;
    }
    return true;
  }
};

PhysicsWorld2D::PhysicsWorld2D(const PhysicsSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}
PhysicsWorld2D::~PhysicsWorld2D() = default;

const PhysicsSettings& PhysicsWorld2D::settings() const { return impl_->settings; }
Vec2 PhysicsWorld2D::gravity() const { return impl_->settings.gravity * kPixelsPerMetre; }

// ---- Stepping -----------------------------------------------------------------------------------

int PhysicsWorld2D::step(double frameSeconds) {
  Impl& m = *impl_;
  if (!std::isfinite(frameSeconds) || frameSeconds < 0) {
    physicsWarn("step: frame time must be finite and >= 0; frame ignored");
    return 0;
  }
  m.accumulator += frameSeconds;
  int taken = 0;
  const double fixed = m.settings.fixedTimeStep;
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
    m.kinematicMoves.clear();
  }
  return taken;
}

double PhysicsWorld2D::accumulator() const { return impl_->accumulator; }
uint64_t PhysicsWorld2D::stepCount() const { return impl_->steps; }

void PhysicsWorld2D::flushPendingShapes() {
  Impl& m = *impl_;
  // First what each rebuild replaces: a followed polygon whose points moved only some of its
  // pieces (ConvexCover), any other collider all of its fixtures.
  struct Rebuild {
    ColliderId id;
    std::optional<CoverChange> local;
    bool inPlace = false;  ///< the local change bends fixtures in place (reshapePieces)
  };
  std::vector<Rebuild> rebuilds;
  rebuilds.reserve(m.pendingRebuilds.size());
  size_t replaced = 0;
  for (ColliderId id : m.pendingRebuilds) {
    ColliderRecord* c = m.collider(id);
    if (!c || !c->rebuildPending) continue;
    Rebuild& r = rebuilds.emplace_back(Rebuild{id, m.localChange(*c)});
    r.inPlace = r.local && m.reshapesInPlace(*c, *r.local);
    if (!r.inPlace) replaced += r.local ? r.local->removed.size() : c->fixtures.size();
  }
  m.pendingRebuilds.clear();
  // Box2D looks every destroyed proxy up in its buffer of proxies moved since the last step, so
  // replacing fixtures that were made since then costs their two numbers multiplied: a long
  // outline added and given new points before its first step took seconds. A step of zero
  // seconds empties that buffer (it finds the new contacts; nothing moves, no force is applied).
  if (replaced * m.fixturesSinceStep > kMovedProxySearchLimit) {
    m.world.Step(0, 0, 0);
    m.fixturesSinceStep = 0;
  }
  // Every old fixture goes before any new one is made: Box2D searches its buffer of proxies
  // created since the last step on each destroy, and a second long outline rebuilt after a first
  // would otherwise search the first one's hundreds of new proxies for every piece it drops.
  for (const Rebuild& r : rebuilds) {
    ColliderRecord* c = m.collider(r.id);
    b2Body* b = m.b2body(c->body);
    if (!b) continue;
    if (!r.local)
      Impl::destroyFixtures(*b, c->fixtures);
    else if (!r.inPlace)
      Impl::destroyFixtures(*b, c->fixtures, r.local->removed);
  }
  for (const Rebuild& r : rebuilds) {
    ColliderRecord* c = m.collider(r.id);
    if (!r.local)
      m.build(r.id.index, *c);
    else if (r.inPlace)
      m.reshapePieces(r.id.index, *c, *r.local);
    else
      m.addPieces(r.id.index, *c, *r.local);
  }
}

// ---- Bodies -------------------------------------------------------------------------------------

BodyId PhysicsWorld2D::createBody(const BodyDef& def) {
  Impl& m = *impl_;
  b2BodyDef bd;
  bd.type = toBox2D(def.type);
  const std::string bodyName = def.name.empty() ? "body" : "body '" + def.name + "'";
  bd.position = toMetres(checkedPoint(def.position, bodyName + " position"));
  bd.angle = checked(def.angleDeg, -1e9f, 0, "body angle") * kDegToRad;
  bd.linearVelocity = toMetres(checked(def.linearVelocity, "body velocity"));
  bd.angularVelocity = checked(def.angularVelocityDeg, -1e9f, 0, "body angular velocity") * kDegToRad;
  bd.linearDamping = checked(def.linearDamping, 0, 0, "linear damping");
  bd.angularDamping = checked(def.angularDamping, 0, 0, "angular damping");
  bd.gravityScale = checked(def.gravityScale, -1e9f, 1, "gravity scale");
  bd.fixedRotation = def.fixedRotation;
  bd.bullet = def.bullet;
  bd.allowSleep = def.allowSleep;
  bd.awake = def.awake;

  SlotMap<BodyRecord>::Key key = m.bodies.insert({nullptr, def.userId, def.name, {}});
  bd.userData.pointer = key.index;
  m.bodies.get(key.index, key.generation)->body = m.world.CreateBody(&bd);
  return {key.index, key.generation};
}

void PhysicsWorld2D::destroyBody(BodyId id) {
  Impl& m = *impl_;
  BodyRecord* r = m.body(id);
  if (!r) return;
  b2Body* b = r->body;
  for (ColliderId c : r->colliders) m.colliders.erase(c.index, c.generation);
  // Box2D destroys the body's joints with it; free their handles first.
  for (b2JointEdge* je = b->GetJointList(); je; je = je->next) {
    uint32_t index = static_cast<uint32_t>(je->joint->GetUserData().pointer);
    m.joints.erase(index, m.joints.generationAt(index));
  }
  m.world.DestroyBody(b);
  m.bodies.erase(id.index, id.generation);
}

bool PhysicsWorld2D::isAlive(BodyId id) const { return impl_->body(id) != nullptr; }
size_t PhysicsWorld2D::bodyCount() const { return impl_->bodies.size(); }

BodyType PhysicsWorld2D::bodyType(BodyId id) const {
  b2Body* b = impl_->b2body(id);
  return b ? fromBox2D(b->GetType()) : BodyType::Static;
}

void PhysicsWorld2D::setBodyType(BodyId id, BodyType type) {
  b2Body* b = impl_->b2body(id);
  if (!b || b->GetType() == toBox2D(type)) return;
  b->SetType(toBox2D(type));
  b->SetAwake(true);
  impl_->refreshSprings(b);
}

Vec2 PhysicsWorld2D::position(BodyId id) const {
  b2Body* b = impl_->b2body(id);
  return b ? toPixels(b->GetPosition()) : Vec2{};
}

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
  if (b->GetType() == b2_staticBody) {
    setTransform(id, position, angleDeg);
    return;
  }
  // Box2D moves the centre of mass; for kinematic bodies that is the origin.
  const float inverseStep = static_cast<float>(1.0 / m.settings.fixedTimeStep);
  b2Vec2 delta = toMetres(position) - b->GetPosition();
  b->SetLinearVelocity(inverseStep * delta);
  b->SetAngularVelocity((angleDeg * kDegToRad - b->GetAngle()) * inverseStep);
  b->SetAwake(true);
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
  b->SetAwake(true);
}

void PhysicsWorld2D::setLinearDamping(BodyId id, float damping) {
  b2Body* b = impl_->b2body(id);
  if (!b) return;
  if (!finite(damping) || damping < 0) return physicsWarn("setLinearDamping: must be finite and >= 0; unchanged");
  b->SetLinearDamping(damping);
}

void PhysicsWorld2D::setAngularDamping(BodyId id, float damping) {
  b2Body* b = impl_->b2body(id);
  if (!b) return;
  if (!finite(damping) || damping < 0) return physicsWarn("setAngularDamping: must be finite and >= 0; unchanged");
  b->SetAngularDamping(damping);
}

bool PhysicsWorld2D::isAwake(BodyId id) const {
  b2Body* b = impl_->b2body(id);
  return b && b->IsAwake();
}

float PhysicsWorld2D::mass(BodyId id) const {
  b2Body* b = impl_->b2body(id);
  return b ? b->GetMass() : 0.0f;
}

Vec2 PhysicsWorld2D::worldPoint(BodyId id, Vec2 local) const {
  b2Body* b = impl_->b2body(id);
  return b ? toPixels(b->GetWorldPoint(toMetres(local))) : Vec2{};
}

uint64_t PhysicsWorld2D::userId(BodyId id) const {
  const BodyRecord* r = impl_->body(id);
  return r ? r->userId : 0;
}

// ---- Colliders ----------------------------------------------------------------------------------

ColliderId PhysicsWorld2D::addCollider(BodyId bodyId, const ColliderShape& shape, const ColliderMaterial& material) {
  Impl& m = *impl_;
  BodyRecord* r = m.body(bodyId);
  if (!r) {
    physicsWarn("addCollider: the body does not exist; no collider created");
    return {};
  }
  ColliderRecord record;
  record.body = bodyId;
  record.shape = shape;
  record.material = m.sanitize(material);
  SlotMap<ColliderRecord>::Key key = m.colliders.insert(std::move(record));
  ColliderId id{key.index, key.generation};
  r->colliders.push_back(id);
  m.build(key.index, *m.collider(id));
  return id;
}

void PhysicsWorld2D::setColliderShape(ColliderId id, ColliderShape shape) {
  Impl& m = *impl_;
  ColliderRecord* c = m.collider(id);
  if (!c) return;
  if (std::string far = partBeyondBound(shape); !far.empty()) {
    physicsWarn(m.describe(*c, shape.kind) + ": " + far + "; the previous shape is kept");
    return;
  }
  c->shape = std::move(shape);
  if (!c->rebuildPending) {
    c->rebuildPending = true;
    m.pendingRebuilds.push_back(id);
  }
}

void PhysicsWorld2D::setColliderMaterial(ColliderId id, const ColliderMaterial& material) {
  Impl& m = *impl_;
  ColliderRecord* c = m.collider(id);
  if (!c) return;
  const ColliderMaterial sanitized = m.sanitize(material);
  // Unchanged, nothing to do: setting a fixture's filter makes Box2D look its proxy up again at
  // the next step, which for a terrain of hundreds of pieces re-set every frame is no small cost.
  if (sameMaterial(sanitized, c->material)) return;
  c->material = sanitized;
  b2FixtureDef fd = m.fixtureDef(c->material, id.index);
  for (b2Fixture* f : c->fixtures) {
    f->SetDensity(fd.density);
    f->SetFriction(fd.friction);
    f->SetRestitution(fd.restitution);
    f->SetSensor(fd.isSensor);
    f->SetFilterData(fd.filter);
  }
  if (b2Body* b = m.b2body(c->body)) {
    // Contacts keep the mixed friction and restitution of their creation.
    for (b2ContactEdge* ce = b->GetContactList(); ce; ce = ce->next) {
      ce->contact->ResetFriction();
      ce->contact->ResetRestitution();
    }
    b->ResetMassData();
    m.refreshSprings(b);
  }
}

void PhysicsWorld2D::destroyCollider(ColliderId id) {
  Impl& m = *impl_;
  ColliderRecord* c = m.collider(id);
  if (!c) return;
  if (BodyRecord* r = m.body(c->body)) {
    m.destroyFixtures(*r->body, c->fixtures);
    std::erase(r->colliders, id);
    m.refreshSprings(r->body);
  }
  m.colliders.erase(id.index, id.generation);
}

bool PhysicsWorld2D::isAlive(ColliderId id) const { return impl_->collider(id) != nullptr; }

size_t PhysicsWorld2D::fixtureCount(ColliderId id) const {
  const ColliderRecord* c = impl_->collider(id);
  return c ? c->fixtures.size() : 0;
}

size_t PhysicsWorld2D::totalFixtureCount() const {
  size_t n = 0;
  for (const b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext())
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
  return n;
}

size_t PhysicsWorld2D::proxyCount() const { return static_cast<size_t>(impl_->world.GetProxyCount()); }

uint64_t PhysicsWorld2D::fixturesMade() const { return impl_->fixturesMade; }
uint64_t PhysicsWorld2D::fixturesReshaped() const { return impl_->fixturesReshaped; }

bool PhysicsWorld2D::boundsCurrent(ColliderId id) const {
  const ColliderRecord* c = impl_->collider(id);
  if (!c) return false;
  for (const b2Fixture* f : c->fixtures)
    for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
      b2AABB now;
      f->GetShape()->ComputeAABB(&now, f->GetBody()->GetTransform(), child);
      if (!f->GetAABB(child).Contains(now)) return false;
    }
  return true;
}

std::vector<std::vector<Vec2>> PhysicsWorld2D::colliderPieces(ColliderId id) const {
  std::vector<std::vector<Vec2>> pieces;
  const ColliderRecord* c = impl_->collider(id);
  if (!c) return pieces;
  for (const b2Fixture* f : c->fixtures) {
    std::vector<Vec2>& corners = pieces.emplace_back();
    if (f->GetType() != b2Shape::e_polygon) continue;
    const auto* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
    for (int32 i = 0; i < polygon->m_count; ++i) corners.push_back(toPixels(polygon->m_vertices[i]));
  }
  return pieces;
}

// ---- Joints -------------------------------------------------------------------------------------

JointId PhysicsWorld2D::createHingeJoint(const HingeJointDef& def) {
  Impl& m = *impl_;
  b2Body *a, *b;
  if (!m.jointBodies(def.bodyA, def.bodyB, a, b, "hinge joint")) return {};
  b2RevoluteJointDef jd;
  jd.bodyA = a;
  jd.bodyB = b;
  jd.localAnchorA = toMetres(checkedPoint(def.anchorA, "hinge anchor"));
  jd.localAnchorB = toMetres(checkedPoint(def.anchorB, "hinge connected anchor"));
  jd.referenceAngle = b->GetAngle() - a->GetAngle();
  jd.collideConnected = def.collideConnected;
  jd.enableMotor = def.enableMotor;
  jd.maxMotorTorque = checked(def.maxMotorTorque, 0, 0, "hinge max motor torque");
  jd.motorSpeed = checked(def.motorSpeedDeg, -1e9f, 0, "hinge motor speed") * kDegToRad;
  float lower = checked(def.lowerAngleDeg, -1e9f, 0, "hinge lower angle");
  float upper = checked(def.upperAngleDeg, -1e9f, 0, "hinge upper angle");
  if (lower > upper) {
    physicsWarn("hinge joint: lower angle above upper angle; swapped");
    std::swap(lower, upper);
  }
  jd.enableLimit = def.enableLimit;
  jd.lowerAngle = lower * kDegToRad;
  jd.upperAngle = upper * kDegToRad;
  return m.addJoint(jd, JointKind::Hinge, 0, 0);
}

JointId PhysicsWorld2D::createWheelJoint(const WheelJointDef& def) {
  Impl& m = *impl_;
  b2Body *a, *b;
  if (!m.jointBodies(def.bodyA, def.bodyB, a, b, "wheel joint")) return {};
  b2WheelJointDef jd;
  jd.bodyA = a;
  jd.bodyB = b;
  jd.localAnchorA = toMetres(checkedPoint(def.anchorA, "wheel anchor"));
  jd.localAnchorB = toMetres(checkedPoint(def.anchorB, "wheel connected anchor"));
  float axis = checked(def.axisAngleDeg, -1e9f, 90, "wheel axis angle") * kDegToRad;
  jd.localAxisA.Set(std::cos(axis), std::sin(axis));
  jd.collideConnected = def.collideConnected;
  jd.enableMotor = def.enableMotor;
  jd.maxMotorTorque = checked(def.maxMotorTorque, 0, 0, "wheel max motor torque");
  jd.motorSpeed = checked(def.motorSpeedDeg, -1e9f, 0, "wheel motor speed") * kDegToRad;
  float frequency = checked(def.frequencyHz, 0, 0, "wheel spring frequency");
  float ratio = checked(def.dampingRatio, 0, 0, "wheel damping ratio");
  return m.addJoint(jd, JointKind::Wheel, frequency, ratio);
}

void PhysicsWorld2D::destroyJoint(JointId id) {
  Impl& m = *impl_;
  JointRecord* j = m.joint(id);
  if (!j) return;
  m.world.DestroyJoint(j->joint);
  m.joints.erase(id.index, id.generation);
}

bool PhysicsWorld2D::isAlive(JointId id) const { return impl_->joint(id) != nullptr; }
size_t PhysicsWorld2D::jointCount() const { return impl_->joints.size(); }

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
  if (!finite(speed)) return physicsWarn("setMotorSpeedDeg: speed must be finite; unchanged");
  if (j->kind == JointKind::Hinge)
    static_cast<b2RevoluteJoint*>(j->joint)->SetMotorSpeed(speed * kDegToRad);
  else
    static_cast<b2WheelJoint*>(j->joint)->SetMotorSpeed(speed * kDegToRad);
}

void PhysicsWorld2D::setMaxMotorTorque(JointId id, float torque) {
  JointRecord* j = impl_->joint(id);
  if (!j) return;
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
  j->frequencyHz = frequencyHz;
  j->dampingRatio = dampingRatio;
  impl_->applySpring(*j);
}

float PhysicsWorld2D::jointSpeedDeg(JointId id) const {
  const JointRecord* j = impl_->joint(id);
  if (!j) return 0;
  float radians = j->kind == JointKind::Hinge ? static_cast<const b2RevoluteJoint*>(j->joint)->GetJointSpeed()
                                              : static_cast<const b2WheelJoint*>(j->joint)->GetJointAngularSpeed();
  return radians * kRadToDeg;
}

// ---- Debug drawing and checks -------------------------------------------------------------------

void PhysicsWorld2D::setDebugDrawFlags(uint32_t flags) { impl_->drawFlags = flags; }
uint32_t PhysicsWorld2D::debugDrawFlags() const { return impl_->drawFlags; }

const DebugDrawList& PhysicsWorld2D::collectDebugDraw() {
  Impl& m = *impl_;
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
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      hash ^= (bits >> (8 * i)) & 0xFFu;
      hash *= 1099511628211ull;
    }
  };
  const Impl& m = *impl_;
  for (uint32_t i = 0; i < m.bodies.capacity(); ++i) {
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
