// physics_colliders.cpp — PhysicsWorld2D's colliders and the bookkeeping of their Box2D fixtures:
// materials, a shape built in full, a polygon's pieces followed by its ConvexCover and changed
// only near moved points, and the pending rebuilds the world applies before each step.
#include "engine/physics2d/physics_world.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/invariant.h"
#include "engine/physics2d/physics_world_impl.h"

namespace vl {

using namespace physics_detail;

namespace {

// Geometry finer than this cannot be told apart by Box2D (its linear slop, 0.005 m, in px).
constexpr float kMinFeaturePx = b2_linearSlop * kPixelsPerMetre;

// Fixtures destroyed times fixtures made since the last step above which flushing pending
// shapes empties Box2D's buffer of moved proxies first (see flushPendingShapes): 256 × 256.
constexpr size_t kMovedProxySearchLimit = size_t{1} << 16;

/// Finite but beyond the world bound: Box2D's float maths overflows on such a value (squares of
/// 1e25 px are infinite) where a non-finite one is simply refused.
bool beyond(float v) { return std::isfinite(v) && !withinWorldBound(v); }
bool beyond(Vec2 p) { return beyond(p.x) || beyond(p.y); }

/// What is beyond the world bound of point `i` of a polygon with the offset `offset`, for a point
/// that is (the test itself stays inline: a long outline is checked point by point).
std::string pointBeyondBoundText(size_t i, Vec2 p, Vec2 offset) {
  return "point " + std::to_string(i) + " " + quoted(p) + (beyond(p) ? "" : " with the offset " + quoted(offset)) +
         beyondBoundText();
}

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
        if (beyond(s.points[i]) || beyond(s.points[i] + s.offset)) return pointBeyondBoundText(i, s.points[i], s.offset);
      break;
  }
  return {};
}

/// The same value down to the sign of a zero: a cover's points are compared as values, and an
/// offset of −0 gives other bits than +0 once added.
bool sameBits(Vec2 a, Vec2 b) {
  return a.x == b.x && a.y == b.y && std::signbit(a.x) == std::signbit(b.x) && std::signbit(a.y) == std::signbit(b.y);
}

bool sameMaterial(const ColliderMaterial& a, const ColliderMaterial& b) {
  return a.density == b.density && a.friction == b.friction && a.restitution == b.restitution &&
         a.group == b.group && a.sensor == b.sensor;
}

}  // namespace

// ---- Fixture bookkeeping ------------------------------------------------------------------------

ColliderMaterial PhysicsWorld2D::Impl::sanitize(const ColliderMaterial& m) const {
  ColliderMaterial s = m;
  ColliderMaterial d;
  s.density = checked(logSink, m.density, 0, d.density, "collider density");
  s.friction = checked(logSink, m.friction, 0, d.friction, "collider friction");
  s.restitution = checked(logSink, m.restitution, 0, d.restitution, "collider restitution");
  if (m.group < 0 || m.group >= kMaxCollisionGroups) {
    physicsWarn("collision group " + std::to_string(m.group) + " is outside 0..15; using DEFAULT (0)");
    s.group = 0;
  }
  return s;
}

b2FixtureDef PhysicsWorld2D::Impl::fixtureDef(const ColliderMaterial& m, uint32_t colliderIndex) const {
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
void PhysicsWorld2D::Impl::destroyFixtures(b2Body& body, std::vector<b2Fixture*>& fixtures) {
  for (auto it = fixtures.rbegin(); it != fixtures.rend(); ++it) body.DestroyFixture(*it);
  fixtures.clear();
}

/// Takes the fixtures at `indices` (ascending) out of the list, closing the gaps; returns them
/// in that order.
std::vector<b2Fixture*> PhysicsWorld2D::Impl::takeFixtures(std::vector<b2Fixture*>& fixtures,
                                                          std::span<const uint32_t> indices) {
  std::vector<b2Fixture*> taken;
  taken.reserve(indices.size());
  // The fixtures before the first index stay where they are.
  const size_t first = indices.empty() ? fixtures.size() : std::min<size_t>(indices.front(), fixtures.size());
  size_t kept = first, next = 0;
  for (size_t i = first; i < fixtures.size(); ++i) {
    if (next < indices.size() && indices[next] == i) {
      ++next;
      taken.push_back(fixtures[i]);
      continue;
    }
    fixtures[kept++] = fixtures[i];
  }
  VL_ASSERT(next == indices.size(), "every index names a fixture of the list, in ascending order");
  fixtures.resize(kept);
  return taken;
}

ConvexDecompositionOptions PhysicsWorld2D::Impl::polygonOptions() {
  ConvexDecompositionOptions options;
  options.minVertexDistance = kMinFeaturePx;
  options.minPieceArea = kMinFeaturePx * kMinFeaturePx;
  options.maxVertices = b2_maxPolygonVertices;
  return options;
}

/// Stores a shape and its polygon's outline as Box2D gets it (its vector kept for the next one).
void PhysicsWorld2D::Impl::takeShape(ColliderRecord& c, ColliderShape shape) {
  c.shape = std::move(shape);
  c.outline.clear();
  if (c.shape.kind != ColliderShape::Kind::Polygon) return;
  c.outline.reserve(c.shape.points.size());
  for (Vec2 p : c.shape.points) c.outline.push_back(p + c.shape.offset);
}

/// Adds one convex piece (px, 3 to b2_maxPolygonVertices corners) as a fixture; false when
/// Box2D's hull dropped a corner of it.
bool PhysicsWorld2D::Impl::addPiece(b2Body& b, b2FixtureDef& fd, ColliderRecord& c, std::span<const Vec2> piece) {
  return addPiece(b, fd, c, polygonOf(piece), piece.size());
}

/// The same with the piece already made Box2D's polygon.
bool PhysicsWorld2D::Impl::addPiece(b2Body& b, b2FixtureDef& fd, ColliderRecord& c, const b2PolygonShape& polygon,
                                    size_t corners) {
  fd.shape = &polygon;
  c.fixtures.push_back(b.CreateFixture(&fd));
  ++fixturesMade;
  return polygon.m_count == static_cast<int32>(corners);
}

/// One convex piece (px, 3 to b2_maxPolygonVertices corners) as Box2D's polygon; its count is
/// less than the piece's when Box2D's hull dropped a corner.
b2PolygonShape PhysicsWorld2D::Impl::polygonOf(std::span<const Vec2> piece) {
  b2Vec2 vertices[b2_maxPolygonVertices];
  const int32 n = static_cast<int32>(piece.size());
  for (int32 i = 0; i < n; ++i) vertices[i] = toMetres(piece[static_cast<size_t>(i)]);
  b2PolygonShape polygon;
  polygon.Set(vertices, n);
  return polygon;
}

/// The pieces a followed polygon's cover changes (its ConvexCover, or for a long outline its
/// SlabCover), when its points moved the cover can follow; nothing for a full build. A collider
/// built in full since the last step is built in full again, so that what a scene holds after
/// loading never depends on how often it was refreshed.
std::optional<CoverChange> PhysicsWorld2D::Impl::localChange(ColliderRecord& c) const {
  if (c.shape.kind != ColliderShape::Kind::Polygon || !(c.cover.following() || c.slabs.following()) ||
      c.fullBuildStep == steps || !c.shape.offset.isFinite())
    return std::nullopt;
  const OutlineChange* changed = c.pendingChange ? &*c.pendingChange : nullptr;
  const bool bySlabs = !c.cover.following();
  std::optional<CoverChange> change =
      bySlabs ? c.slabs.update(c.outline, changed) : c.cover.update(c.outline, changed);
  const size_t pieces = bySlabs ? c.slabs.pieceCount() : c.cover.pieceCount();
  const bool inStep = !change || c.fixtures.size() + change->added.size() == pieces + change->removed.size();
  VL_ASSERT(inStep, "a followed polygon keeps one fixture per piece of its cover");
  if (!inStep) {
    // Release builds: build the collider in full instead.
    c.cover.clear();
    c.slabs.clear();
    return std::nullopt;
  }
  // A long outline's crossing is told when it starts, as a full build tells it, not every frame.
  if (bySlabs && change && c.slabs.crossingPoints() > 0 && !c.crossingTold)
    physicsWarn(describe(c) + " of " + std::to_string(c.shape.points.size()) + " points: outline crosses itself at " +
                std::to_string(c.slabs.crossingPoints()) +
                " point(s) where it changed; the loops it makes there are solid");
  if (bySlabs && change && !change->added.empty()) c.crossingTold = c.slabs.crossingPoints() > 0;
  return change;
}

/// After pieces were made: when Box2D dropped corners of `changed` of them, says so and stops
/// following the outline's cover, whose pieces no longer match the fixtures. Returns whether it did.
bool PhysicsWorld2D::Impl::lostCorners(ColliderRecord& c, size_t changed) {
  if (changed == 0) return false;
  physicsWarn(describe(c) + ": Box2D dropped corners of " + std::to_string(changed) + " convex piece(s)");
  c.cover.clear();
  c.slabs.clear();
  return true;
}

/// A change whose pieces only bent, on a static body: its fixtures take the new corners in
/// place (Box2D allows a fixture's shape to change while its vertex count stays), instead of
/// being destroyed and made again; their contacts stay. Other bodies would need their mass and
/// motion kept in step, so they are rebuilt as any change.
bool PhysicsWorld2D::Impl::reshapesInPlace(const ColliderRecord& c, const CoverChange& change) {
  const b2Body* b = b2body(c.body);
  return change.reshaped && b && b->GetType() == b2_staticBody;
}

/// Applies such a change: the bent pieces' fixtures move to the end of the collider's list, as
/// the cover's pieces do, and take their new corners; the body then hands Box2D's broad phase
/// the new bounds. A piece Box2D would give another vertex count is made again instead.
void PhysicsWorld2D::Impl::reshapePieces(uint32_t colliderIndex, ColliderRecord& c, const CoverChange& change) {
  c.rebuildPending = false;
  b2Body* b = b2body(c.body);
  if (!b || change.removed.empty()) return;
  const std::vector<b2Fixture*> bent = takeFixtures(c.fixtures, change.removed);
  VL_ASSERT(bent.size() == change.added.size(), "a bending change replaces each piece by one piece");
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

/// For a change that cuts pieces of a long outline again on a static body (SlabCover's): which
/// of the pieces that went hand their fixture to a piece that came, which takes the new corners
/// in place. Box2D's b2Fixture::GetShape allows modifying the shape but not its number of
/// vertices ("this will crash some collision caching mechanisms"; the change "may lead to
/// non-physical behavior", as any teleport does). Box2D pairs again only proxies that move, so
/// the piece must also lie within the fixture's bounds (GetAABB: the shape's bounds where its
/// proxy was last placed, which the broad phase's enlarged bounds contain): every contact the
/// new shape can make is then one the broad phase already sees. Contacts of bodies resting on
/// the piece go on (warm-started) instead of starting afresh, and no proxy leaves or joins the
/// tree. Dynamic bodies are left out: their mass would need computing again.
/// Fills `bent.taken` (the fixtures of `change.removed`, taken out of the collider's list) and
/// `bent.into` (per added piece, its fixture among them, or -1 for a new one).
void PhysicsWorld2D::Impl::pairBentPieces(ColliderRecord& c, const CoverChange& change, BentPieces& bent) {
  bent.taken = takeFixtures(c.fixtures, change.removed);
  bent.into.assign(change.added.size(), -1);
  bent.polygons.clear();
  bent.polygons.reserve(change.added.size());
  for (const std::vector<Vec2>& piece : change.added) bent.polygons.push_back(polygonOf(piece));
  const b2Body* b = b2body(c.body);
  // Only a long outline's slabs: a short one's cover bends what it can itself (reshapePieces),
  // and pairing the rest of its changes cost its drag frames more than it saved.
  if (!b || b->GetType() != b2_staticBody || !c.slabs.following()) return;
  std::vector<uint8_t> used(bent.taken.size(), 0);
  for (size_t k = 0; k < change.added.size(); ++k) {
    const b2PolygonShape& polygon = bent.polygons[k];
    if (polygon.m_count != static_cast<int32>(change.added[k].size())) continue;  // made anew: lostCorners reports it
    b2AABB bounds;
    polygon.ComputeAABB(&bounds, b->GetTransform(), 0);
    for (size_t j = 0; j < bent.taken.size(); ++j) {
      const b2Fixture* f = bent.taken[j];
      if (used[j] || f->GetType() != b2Shape::e_polygon ||
          static_cast<const b2PolygonShape*>(f->GetShape())->m_count != polygon.m_count ||
          !f->GetAABB(0).Contains(bounds))
        continue;
      used[j] = 1;
      bent.into[k] = static_cast<int32_t>(j);
      break;
    }
  }
}

/// Applies such a change once the fixtures no piece took are destroyed (`bent.taken` then holds
/// null for them): each added piece bends its fixture in place, or is made. The bounds a bent
/// fixture keeps hold its new shape (pairBentPieces checked it), so the broad phase is not told.
void PhysicsWorld2D::Impl::applyBentPieces(uint32_t colliderIndex, ColliderRecord& c, const CoverChange& change,
                                           const BentPieces& bent) {
  c.rebuildPending = false;
  b2Body* b = b2body(c.body);
  if (!b || (change.added.empty() && change.removed.empty())) return;
  b2FixtureDef fd = fixtureDef(c.material, colliderIndex);
  size_t changed = 0, made = 0;
  for (size_t k = 0; k < change.added.size(); ++k) {
    if (bent.into[k] >= 0) {
      b2Fixture* f = bent.taken[static_cast<size_t>(bent.into[k])];
      *static_cast<b2PolygonShape*>(f->GetShape()) = bent.polygons[k];
      c.fixtures.push_back(f);
      ++fixturesReshaped;
      continue;
    }
    changed += addPiece(*b, fd, c, bent.polygons[k], change.added[k].size()) ? 0 : 1;
    ++made;
  }
  lostCorners(c, changed);
  fixturesSinceStep += made;
  refreshSprings(b);
}

/// Replaces the collider's fixtures with ones built from its shape. A shape reaching beyond the
/// world bound is refused before anything changes (setColliderShape never queues one; this is
/// for the shape a collider is added with).
void PhysicsWorld2D::Impl::build(uint32_t colliderIndex, ColliderRecord& c) {
  b2Body* b = b2body(c.body);
  if (!b) return;
  c.rebuildPending = false;
  c.cover.clear();
  c.slabs.clear();
  c.fullBuildStep = steps;
  if (std::string far = partBeyondBound(c.shape); !far.empty()) {
    physicsWarn(describe(c) + ": " + far + "; no shape built");
    c.shapeSpliceable = false;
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
      const std::vector<Vec2>& local = c.outline;
      ConvexDecomposition pieces = decomposeConvex(local, options);
      for (const std::string& problem : pieces.problems)
        physicsWarn(describe(c) + " of " + std::to_string(s.points.size()) + " points: " + problem);
      c.fixtures.reserve(pieces.pieces.size());
      size_t changed = 0;
      for (const std::vector<Vec2>& piece : pieces.pieces) changed += addPiece(*b, fd, c, piece) ? 0 : 1;
      // Never expected: the split checks every piece the way b2PolygonShape::Set builds it.
      if (!lostCorners(c, changed)) {
        c.cover.reset(local, pieces, options);
        if (!c.cover.following()) c.slabs.reset(local, pieces, options);
        c.crossingTold = pieces.problems.size() > 0;
      }
      break;
    }
  }
  fixturesSinceStep += c.fixtures.size();
  refreshSprings(b);
}

// ---- Pending rebuilds ---------------------------------------------------------------------------

void PhysicsWorld2D::flushPendingShapes() {
  Impl& m = *impl_;
  // First what each rebuild replaces: a followed polygon whose points moved only some of its
  // pieces (ConvexCover), any other collider all of its fixtures.
  struct Rebuild {
    ColliderId id;
    std::optional<CoverChange> local;
    bool inPlace = false;  ///< the local change bends fixtures in place (reshapePieces)
    Impl::BentPieces bent;  ///< a local change cutting pieces again: the fixtures it takes and bends
  };
  std::vector<Rebuild> rebuilds;
  rebuilds.reserve(m.pendingRebuilds.size());
  size_t replaced = 0;
  for (ColliderId id : m.pendingRebuilds) {
    ColliderRecord* c = m.collider(id);
    if (!c || !c->rebuildPending) continue;
    Rebuild& r = rebuilds.emplace_back(Rebuild{id, m.localChange(*c), false, {}});
    r.inPlace = r.local && m.reshapesInPlace(*c, *r.local);
    if (r.local && !r.inPlace) {
      m.pairBentPieces(*c, *r.local, r.bent);
      replaced += r.bent.taken.size() - static_cast<size_t>(std::count_if(
                                            r.bent.into.begin(), r.bent.into.end(), [](int32_t j) { return j >= 0; }));
    } else if (!r.inPlace) {
      replaced += c->fixtures.size();
    }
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
  for (Rebuild& r : rebuilds) {
    ColliderRecord* c = m.collider(r.id);
    b2Body* b = m.b2body(c->body);
    if (!b) continue;
    if (!r.local) {
      Impl::destroyFixtures(*b, c->fixtures);
    } else if (!r.inPlace) {
      // The ones no piece bends, newest first (see destroyFixtures).
      std::vector<uint8_t> bends(r.bent.taken.size(), 0);
      for (int32_t j : r.bent.into)
        if (j >= 0) bends[static_cast<size_t>(j)] = 1;
      for (size_t j = r.bent.taken.size(); j-- > 0;)
        if (!bends[j]) b->DestroyFixture(r.bent.taken[j]);
    }
  }
  for (const Rebuild& r : rebuilds) {
    ColliderRecord* c = m.collider(r.id);
    if (!r.local)
      m.build(r.id.index, *c);
    else if (r.inPlace)
      m.reshapePieces(r.id.index, *c, *r.local);
    else
      m.applyBentPieces(r.id.index, *c, *r.local, r.bent);
  }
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
  Impl::takeShape(record, shape);
  record.shapeSpliceable = true;  // until the build finds it beyond the bound
  record.material = m.sanitize(material);
  SlotMap<ColliderRecord>::Key key = m.colliders.insert(std::move(record));
  ColliderId id{key.index, key.generation};
  r->colliders.push_back(id);
  m.build(key.index, *m.collider(id));
  return id;
}

void PhysicsWorld2D::setColliderShape(ColliderId id, ColliderShape shape, const OutlineChange* changed) {
  Impl& m = *impl_;
  ColliderRecord* c = m.collider(id);
  if (!c) return;
  if (std::string far = partBeyondBound(shape); !far.empty()) {
    physicsWarn(m.describe(*c, shape.kind) + ": " + far + "; the previous shape is kept");
    c->shapeSpliceable = false;
    return;
  }
  // A change told counts only for a polygon of the same points that stays where it was: the
  // offset goes onto every point the cover sees.
  const bool told = changed && c->shape.kind == ColliderShape::Kind::Polygon &&
                    shape.kind == ColliderShape::Kind::Polygon && shape.points.size() == c->shape.points.size() &&
                    changed->count == shape.points.size() && sameBits(shape.offset, c->shape.offset) &&
                    changed->wellFormed();
  Impl::takeShape(*c, std::move(shape));
  c->shapeSpliceable = true;
  m.queueRebuild(id, *c, told ? changed : nullptr);
}

bool PhysicsWorld2D::setColliderPoints(ColliderId id, Vec2 offset, const OutlineChange& changed,
                                       std::span<const Vec2> points) {
  Impl& m = *impl_;
  ColliderRecord* c = m.collider(id);
  if (!c || !c->shapeSpliceable || c->shape.kind != ColliderShape::Kind::Polygon ||
      !sameBits(offset, c->shape.offset) || changed.count != c->shape.points.size() || !changed.wellFormed() ||
      points.size() != changed.size())
    return false;
  // The points outside the spans are the shape's, within the bound: the first point beyond it
  // is one of these, the one the whole shape's check would name.
  size_t k = 0;
  for (const IndexSpan& s : changed.spans)
    for (uint32_t i = s.first; i < s.last; ++i, ++k)
      if (beyond(points[k]) || beyond(points[k] + offset)) {
        physicsWarn(m.describe(*c) + ": " + pointBeyondBoundText(i, points[k], offset) + "; the previous shape is kept");
        c->shapeSpliceable = false;
        return true;
      }
  k = 0;
  for (const IndexSpan& s : changed.spans) {
    for (uint32_t i = s.first; i < s.last; ++i, ++k) {
      c->shape.points[i] = points[k];
      c->outline[i] = points[k] + offset;
    }
  }
  m.queueRebuild(id, *c, &changed);
  return true;
}

void PhysicsWorld2D::Impl::queueRebuild(ColliderId id, ColliderRecord& c, const OutlineChange* told) {
  if (!c.rebuildPending) {
    c.rebuildPending = true;
    pendingRebuilds.push_back(id);
    c.pendingChange.reset();
    if (told) c.pendingChange = *told;
  } else if (c.pendingChange) {
    if (told)
      c.pendingChange->merge(*told);
    else
      c.pendingChange.reset();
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

}  // namespace vl
