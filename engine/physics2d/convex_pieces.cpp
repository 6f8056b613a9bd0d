#include "engine/physics2d/convex_pieces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <unordered_map>
#include <utility>

#include <mapbox/earcut.hpp>

#include "engine/physics2d/ring_crossing.h"

namespace vl {
namespace {

constexpr uint32_t kNone = UINT32_MAX;

// See the header: how far off an edge's line a corner must stand, relative to the two lengths.
constexpr double kMinSine = 4e-6;
// Ring corners whose triangle with their neighbours is flatter (or sharper) than this are
// dropped before triangulating. Twice the piece test, so that triangles of what is left pass it.
constexpr double kDropSine = 2 * kMinSine;

/// Sine of the smallest angle of triangle a, b, c; negative when it runs clockwise, 0 when two
/// corners coincide. Flat triangles (one angle near 180°) and needles both score near 0.
double triangleQuality(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c) {
  const double ab = distanceSquared(a, b), bc = distanceSquared(b, c), ca = distanceSquared(c, a);
  const double shortest = std::min({ab, bc, ca});
  if (shortest <= 0) return 0;
  // The smallest angle faces the shortest side; its sine is twice the area over the other two.
  return cross(a, b, c) / std::sqrt(ab * bc * ca / shortest);
}

// ---- Rings ----------------------------------------------------------------------------------

/// Removes, in one pass with a stack, each point closer than minDistance to the one kept before
/// it, and each corner Box2D could not tell from a straight line or a hair:
///   - flat (when `dropFlat`): every ring point between its two kept neighbours (itself and any
///     removed before) lies within half of minDistance of the line through them (Box2D welds
///     points that close);
///     at most kLongestRun points go at once, so each test is short and the pass linear;
///   - a hair: its angles are too small for the float test (kDropSine).
/// Each removal rechecks the neighbours; then the same runs across the seam between the last
/// point and the first. So the ring moves by less than minDistance / 2 wherever it is flat.
/// A point in `fixedCorners` (sorted) is never removed: of two points too close, the other one
/// goes, and two fixed points too close both stay (the pieces' own test then decides).
void simplifyRing(Ring& ring, double minDistance, bool dropFlat, std::span<const PlanePoint> fixedCorners,
                  std::vector<uint32_t>& keptIndices) {
  constexpr size_t kLongestRun = 64;
  const size_t n = ring.size();
  const double minD2 = minDistance * minDistance;
  const double flat2 = 0.25 * minD2;
  auto tooClose = [&](uint32_t a, uint32_t b) { return distanceSquared(ring[a], ring[b]) < minD2; };
  // Every ring point strictly between a and c (going forward, round the seam) close to line a–c.
  auto nearChord = [&](uint32_t a, uint32_t c) {
    const size_t between = (c + n - a - 1) % n;
    const double chord2 = distanceSquared(ring[a], ring[c]);
    if (between > kLongestRun || chord2 <= 0) return false;
    for (size_t k = 1; k <= between; ++k) {
      // Distance from the line a–c, squared: cross² / |ac|².
      const double twiceArea = cross(ring[a], ring[(a + k) % n], ring[c]);
      if (twiceArea * twiceArea >= flat2 * chord2) return false;
    }
    return true;
  };
  auto removable = [&](uint32_t a, uint32_t b, uint32_t c) {
    return (dropFlat || std::abs(triangleQuality(ring[a], ring[b], ring[c])) < kDropSine) && nearChord(a, c);
  };

  auto fixed = [&](uint32_t i) {
    return !fixedCorners.empty() && std::binary_search(fixedCorners.begin(), fixedCorners.end(), ring[i]);
  };

  std::vector<uint32_t> kept;  // indices into ring
  kept.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    kept.push_back(i);
    for (;;) {
      const size_t m = kept.size();
      if (m >= 2 && tooClose(kept[m - 2], kept[m - 1]) && !(fixed(kept[m - 2]) && fixed(kept[m - 1]))) {
        if (fixed(kept[m - 1])) kept[m - 2] = kept[m - 1];  // the earlier one goes instead
        kept.pop_back();
      } else if (m >= 3 && !fixed(kept[m - 2]) && removable(kept[m - 3], kept[m - 2], kept[m - 1])) {
        kept[m - 2] = kept[m - 1];  // the middle one goes; its neighbours meet and are checked again
        kept.pop_back();
      } else {
        break;
      }
    }
  }
  size_t first = 0;  // kept points before it are gone (dropped at the seam)
  while (kept.size() - first >= 3) {
    const uint32_t last = kept.back(), beforeLast = kept[kept.size() - 2];
    const bool close = tooClose(last, kept[first]);
    if (!fixed(last) && (close || removable(beforeLast, last, kept[first]))) {
      kept.pop_back();
    } else if (!fixed(kept[first]) && (close || removable(last, kept[first], kept[first + 1]))) {
      ++first;
    } else {
      break;
    }
  }
  Ring simplified;
  keptIndices.clear();
  if (kept.size() - first >= 3) {
    simplified.reserve(kept.size() - first);
    for (size_t k = first; k < kept.size(); ++k) simplified.push_back(ring[kept[k]]);
    keptIndices.assign(kept.begin() + static_cast<std::ptrdiff_t>(first), kept.end());
  }
  ring = std::move(simplified);
}

/// A ring with each point's number among the polygon's points (outer ring first, then each hole).
struct NumberedRing {
  Ring points;
  std::vector<uint32_t> number;
};

/// Both coordinates of a point as one key: their bit patterns, mixed.
struct PointHash {
  size_t operator()(const PlanePoint& p) const {
    uint64_t x, y;
    std::memcpy(&x, &p[0], sizeof x);
    std::memcpy(&y, &p[1], sizeof y);
    return std::hash<uint64_t>{}(x ^ (y * 0x9E3779B97F4A7C15ull));
  }
};

/// Splices `hole` into `ring` at the corner they share (ring[at] == hole[from]): the ring runs up
/// to that corner, round the hole back to it, and on. The corner is passed twice, with a bridge
/// of no width between the two passes, as earcut bridges a hole itself.
void splice(NumberedRing& ring, size_t at, const NumberedRing& hole, size_t from) {
  NumberedRing joined;
  const size_t n = ring.points.size(), m = hole.points.size();
  joined.points.reserve(n + m);
  joined.number.reserve(n + m);
  auto add = [&](const NumberedRing& r, size_t i) {
    joined.points.push_back(r.points[i]);
    joined.number.push_back(r.number[i]);
  };
  for (size_t i = 0; i <= at; ++i) add(ring, i);
  for (size_t k = 1; k <= m; ++k) add(hole, (from + k) % m);  // ends on the shared corner again
  for (size_t i = at + 1; i < n; ++i) add(ring, i);
  ring = std::move(joined);
}

/// The polygon's rings, numbered.
std::vector<NumberedRing> numberedRings(const PolygonWithHoles& polygon) {
  std::vector<NumberedRing> rings;
  rings.reserve(1 + polygon.holes.size());
  uint32_t next = 0;
  auto add = [&](const Ring& r) {
    NumberedRing& out = rings.emplace_back(NumberedRing{r, std::vector<uint32_t>(r.size())});
    std::iota(out.number.begin(), out.number.end(), next);
    next += static_cast<uint32_t>(r.size());
  };
  add(polygon.outer);
  for (const Ring& hole : polygon.holes) add(hole);
  return rings;
}

/// The rings with every hole that shares a corner with the outer ring, or with another hole,
/// spliced into it there. Clipper leaves such touching rings where an outline crosses itself,
/// and earcut, which looks for its own bridge from each hole, may then bridge across the corner
/// and lay triangles over the hole. The shared corners go to `pinches`: they must stay.
std::vector<NumberedRing> joinTouchingRings(std::vector<NumberedRing> rings, std::vector<PlanePoint>& pinches) {
  std::vector<uint8_t> absorbed(rings.size(), 0);
  std::unordered_map<PlanePoint, uint32_t, PointHash> where;
  for (size_t a = 0; a < rings.size() && rings.size() > 1; ++a) {
    if (absorbed[a]) continue;
    for (bool grew = true; grew;) {
      grew = false;
      where.clear();
      for (uint32_t i = 0; i < rings[a].points.size(); ++i) where.try_emplace(rings[a].points[i], i);
      for (size_t b = 1; b < rings.size() && !grew; ++b) {
        if (b == a || absorbed[b]) continue;
        for (size_t j = 0; j < rings[b].points.size(); ++j) {
          auto it = where.find(rings[b].points[j]);
          if (it == where.end()) continue;
          pinches.push_back(it->first);
          splice(rings[a], it->second, rings[b], j);
          absorbed[b] = 1;
          grew = true;
          break;
        }
      }
    }
  }
  std::vector<NumberedRing> joined;
  for (size_t r = 0; r < rings.size(); ++r)
    if (!absorbed[r]) joined.push_back(std::move(rings[r]));
  return joined;
}

/// Makes each hole corner that lies within `distance` of another ring, but not on one of its
/// corners, a corner of both: moved onto that ring's corner when it is that near one, else put
/// into that ring's edge there. joinTouchingRings then splices the two at that corner. True when
/// any changed.
bool weldNearTouchingCorners(std::vector<NumberedRing>& rings, double distance) {
  const double d2 = distance * distance;
  bool changed = false;
  for (size_t h = 1; h < rings.size(); ++h)
    for (size_t k = 0; k < rings[h].points.size(); ++k) {
      PlanePoint& p = rings[h].points[k];
      for (size_t r = 0; r < rings.size(); ++r) {
        if (r == h) continue;
        NumberedRing& other = rings[r];
        const size_t n = other.points.size();
        size_t edge = n;
        for (size_t i = 0; i < n && edge == n; ++i) {
          const PlanePoint& a = other.points[i];
          const PlanePoint& b = other.points[(i + 1) % n];
          const double ab2 = distanceSquared(a, b);
          if (ab2 <= 0) continue;
          const double t = ((p[0] - a[0]) * (b[0] - a[0]) + (p[1] - a[1]) * (b[1] - a[1])) / ab2;
          if (t < 0 || t > 1) continue;
          const double c = cross(a, b, p);
          if (c * c < d2 * ab2) edge = i;  // within `distance` of the edge
        }
        if (edge == n) continue;
        const PlanePoint a = other.points[edge], b = other.points[(edge + 1) % n];
        if (p == a || p == b) break;
        if (distanceSquared(p, a) < d2) {
          p = a;
        } else if (distanceSquared(p, b) < d2) {
          p = b;
        } else {
          other.points.insert(other.points.begin() + static_cast<std::ptrdiff_t>(edge + 1), p);
          other.number.insert(other.number.begin() + static_cast<std::ptrdiff_t>(edge + 1), rings[h].number[k]);
        }
        changed = true;
        break;
      }
    }
  return changed;
}

// ---- Triangles --------------------------------------------------------------------------------

/// Earcut's triangles with their neighbours: across[t][k] is the triangle beyond the edge from
/// corner k to corner k + 1 of triangle t, or kNone on the polygon's boundary.
struct TriangleMesh {
  std::vector<PlanePoint> points;
  std::vector<std::array<uint32_t, 3>> corners;  // counter-clockwise
  std::vector<std::array<uint32_t, 3>> across;
};

TriangleMesh triangulate(const std::vector<Ring>& rings) {
  TriangleMesh m;
  for (const Ring& r : rings) m.points.insert(m.points.end(), r.begin(), r.end());
  const std::vector<uint32_t> indices = mapbox::earcut<uint32_t>(rings);
  m.corners.reserve(indices.size() / 3);
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    std::array<uint32_t, 3> t{indices[i], indices[i + 1], indices[i + 2]};
    if (cross(m.points[t[0]], m.points[t[1]], m.points[t[2]]) < 0) std::swap(t[1], t[2]);
    m.corners.push_back(t);
  }

  // Pair each edge a → b with an unpaired b → a of another triangle. Edges are grouped by their
  // first corner; a corner of a triangulation has only a few, so each lookup scans a short run.
  struct Edge {
    uint32_t to, triangle, slot;
  };
  std::vector<uint32_t> runStart(m.points.size() + 1, 0);
  for (const auto& t : m.corners)
    for (uint32_t v : t) ++runStart[v + 1];
  for (size_t i = 1; i < runStart.size(); ++i) runStart[i] += runStart[i - 1];
  std::vector<Edge> edges(runStart.back());
  {
    std::vector<uint32_t> fill(runStart.begin(), runStart.end() - 1);
    for (uint32_t t = 0; t < m.corners.size(); ++t)
      for (uint32_t k = 0; k < 3; ++k) edges[fill[m.corners[t][k]]++] = {m.corners[t][(k + 1) % 3], t, k};
  }
  m.across.assign(m.corners.size(), {kNone, kNone, kNone});
  for (uint32_t t = 0; t < m.corners.size(); ++t)
    for (uint32_t k = 0; k < 3; ++k) {
      if (m.across[t][k] != kNone) continue;
      const uint32_t a = m.corners[t][k], b = m.corners[t][(k + 1) % 3];
      for (uint32_t e = runStart[b]; e < runStart[b + 1]; ++e) {
        const Edge& twin = edges[e];
        if (twin.to != a || twin.triangle == t || m.across[twin.triangle][twin.slot] != kNone) continue;
        m.across[t][k] = twin.triangle;
        m.across[twin.triangle][twin.slot] = t;
        break;
      }
    }
  return m;
}

/// Whether the triangles cover the rings' area exactly, as earcut's own tests check it: they
/// cannot then reach outside or overlap by more than rounding. Earcut's answer for rings that
/// touch or cross is not a triangulation of them.
bool coversRings(const TriangleMesh& m, const std::vector<Ring>& rings) {
  double expected = std::abs(doubleArea(rings[0])), got = 0, scale = 0;
  for (size_t r = 1; r < rings.size(); ++r) expected -= std::abs(doubleArea(rings[r]));
  for (const PlanePoint& p : m.points) scale = std::max({scale, std::abs(p[0]), std::abs(p[1])});
  for (const auto& t : m.corners) got += cross(m.points[t[0]], m.points[t[1]], m.points[t[2]]);
  const double triangles = static_cast<double>(m.corners.size() + 1);
  const double rounding = 1e-9 * (got + std::abs(expected)) + 1e-13 * scale * scale * triangles;
  return std::abs(got - expected) <= rounding;
}

/// True when d lies inside the circle through the counter-clockwise triangle a, b, c.
bool inCircle(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c, const PlanePoint& d) {
  const double ax = a[0] - d[0], ay = a[1] - d[1], bx = b[0] - d[0], by = b[1] - d[1];
  const double cx = c[0] - d[0], cy = c[1] - d[1];
  const double det = (ax * ax + ay * ay) * (bx * cy - by * cx) - (bx * bx + by * by) * (ax * cy - ay * cx) +
                     (cx * cx + cy * cy) * (ax * by - ay * bx);
  return det > 0;
}

/// Points the edge of triangle `t` that runs from → to at `neighbour`.
void relink(TriangleMesh& m, uint32_t t, uint32_t from, uint32_t to, uint32_t neighbour) {
  if (t == kNone) return;
  for (uint32_t k = 0; k < 3; ++k)
    if (m.corners[t][k] == from && m.corners[t][(k + 1) % 3] == to) m.across[t][k] = neighbour;
}

/// How good a pair of triangles is for Box2D: first how many of the two it keeps whole, then the
/// smaller of their smallest angles' sines.
struct PairScore {
  int fitting = 0;
  double quality = 0;
  /// Better by more than rounding: four corners on one circle (an isosceles trapezoid, common
  /// where a band's two edges run parallel) score the same either way, and without the margin
  /// the diagonal would flip back and forth on rounding noise.
  bool operator>(const PairScore& o) const {
    if (fitting != o.fitting) return fitting > o.fitting;
    return quality > o.quality + 1e-9 * std::abs(o.quality) + 1e-15;
  }
};

/// An edge from → to of a triangle, if the triangle still has it when its turn comes.
struct EdgeRef {
  uint32_t triangle, from, to;
};

/// Whether Box2D keeps the triangle whole (fitsBox2D, worked out for three corners: every angle's
/// sine above kMinSine comes down to the smallest one's) and the sine of its smallest angle.
struct TriangleScore {
  bool fits = false;
  double quality = 0;
};

TriangleScore scoreTriangle(const TriangleMesh& m, const std::array<uint32_t, 3>& t, const PieceLimits& limits) {
  const PlanePoint& a = m.points[t[0]];
  const PlanePoint& b = m.points[t[1]];
  const PlanePoint& c = m.points[t[2]];
  const double ab = distanceSquared(a, b), bc = distanceSquared(b, c), ca = distanceSquared(c, a);
  const double shortest = std::min({ab, bc, ca}), longest = std::max({ab, bc, ca});
  const double twiceArea = cross(a, b, c);
  if (shortest <= 0) return {};
  const double quality = twiceArea / std::sqrt(ab * bc * ca / shortest);
  const double minD = limits.minVertexDistance;
  const bool fits = quality > kMinSine && shortest >= minD * minD && twiceArea * 0.5 >= limits.minArea &&
                    twiceArea >= 0.5 * minD * std::sqrt(longest);  // thickness: area over the longest edge
  return {fits, quality};
}

/// Swaps the edge for the other diagonal of the quad around it when that scores the two
/// triangles better (PairScore), and queues the quad's outer edges; false when it stays.
bool flipIfBetter(TriangleMesh& m, std::vector<TriangleScore>& scores, const EdgeRef& e, const PieceLimits& limits,
                  std::vector<EdgeRef>& pending) {
  const uint32_t t = e.triangle;
  const std::array<uint32_t, 3> tc = m.corners[t];
  uint32_t k = 0;
  while (k < 3 && !(tc[k] == e.from && tc[(k + 1) % 3] == e.to)) ++k;
  if (k == 3 || m.across[t][k] == kNone) return false;  // flipped away since, or on the boundary
  const uint32_t u = m.across[t][k];
  const uint32_t a = tc[k], b = tc[(k + 1) % 3], c = tc[(k + 2) % 3];
  const std::array<uint32_t, 3> uc = m.corners[u];
  uint32_t j = 0;
  while (j < 3 && !(uc[j] == b && uc[(j + 1) % 3] == a)) ++j;
  if (j == 3) return false;
  const uint32_t d = uc[(j + 2) % 3];
  // The new diagonal c–d lies inside the quad a, d, b, c only when the quad is convex; then both
  // new triangles run counter-clockwise.
  if (cross(m.points[c], m.points[a], m.points[d]) <= 0 || cross(m.points[d], m.points[b], m.points[c]) <= 0)
    return false;
  // Two triangles that fit, with d outside the circle through a, b, c, already have the larger
  // smallest angle (the Delaunay test, without roots); most edges end here.
  if (scores[t].fits && scores[u].fits && !inCircle(m.points[a], m.points[b], m.points[c], m.points[d])) return false;
  const std::array<uint32_t, 3> nt{a, d, c}, nu{d, b, c};
  const TriangleScore st = scoreTriangle(m, nt, limits), su = scoreTriangle(m, nu, limits);
  const PairScore after{int{st.fits} + int{su.fits}, std::min(st.quality, su.quality)};
  const PairScore before{int{scores[t].fits} + int{scores[u].fits}, std::min(scores[t].quality, scores[u].quality)};
  if (!(after > before)) return false;

  const uint32_t beyondBC = m.across[t][(k + 1) % 3], beyondCA = m.across[t][(k + 2) % 3];
  const uint32_t beyondAD = m.across[u][(j + 1) % 3], beyondDB = m.across[u][(j + 2) % 3];
  // t becomes a, d, c and u becomes d, b, c; the outer edges a–d and b–c change hands.
  m.corners[t] = nt;
  m.across[t] = {beyondAD, u, beyondCA};
  m.corners[u] = nu;
  m.across[u] = {beyondDB, beyondBC, t};
  scores[t] = st;
  scores[u] = su;
  relink(m, beyondAD, d, a, t);
  relink(m, beyondBC, c, b, u);
  pending.insert(pending.end(), {{t, a, d}, {t, c, a}, {u, d, b}, {u, b, c}});
  return true;
}

/// Earcut leaves slivers: a corner almost on the far edge, a needle fanned from a distant corner
/// over a gently curved run, a tiny ear. Every edge is looked at (flipIfBetter), and the outer
/// edges of a flipped pair again: Lawson's flips towards a Delaunay triangulation (the one whose
/// smallest angles are largest), with Box2D's fit counted first. Every flip raises the number of
/// triangles that fit, or keeps it and raises the pair's smallest angle, which cannot lower the
/// mesh's sorted angles; so flipping ends.
///
/// Turning earcut's fans into a Delaunay triangulation can take many flips per triangle, so the
/// pass has a budget; after it, the triangles that still do not fit get a pass of their own, so
/// the guard never leaves a sliver that a flip would mend.
void flipSlivers(TriangleMesh& m, const PieceLimits& limits) {
  std::vector<TriangleScore> scores(m.corners.size());
  for (uint32_t t = 0; t < m.corners.size(); ++t) scores[t] = scoreTriangle(m, m.corners[t], limits);
  std::vector<EdgeRef> pending;
  for (bool slivers : {false, true}) {
    pending.clear();
    for (uint32_t t = 0; t < m.corners.size(); ++t)
      if (!slivers || !scores[t].fits)
        for (uint32_t k = 0; k < 3; ++k) pending.push_back({t, m.corners[t][k], m.corners[t][(k + 1) % 3]});
    for (size_t budget = 8 * m.corners.size(); !pending.empty() && budget > 0;) {
      const EdgeRef e = pending.back();
      pending.pop_back();
      if (flipIfBetter(m, scores, e, limits, pending)) --budget;
    }
  }
}

// ---- Merging ----------------------------------------------------------------------------------

/// A convex piece: its corners counter-clockwise, and for each edge corner[i] → corner[i + 1]
/// a triangle beyond it (whose piece is found through the owner table), or kNone.
struct Piece {
  uint32_t count = 0;
  std::array<uint32_t, kMaxPieceCorners> corner{};
  std::array<uint32_t, kMaxPieceCorners> across{};
};

bool pieceFits(const TriangleMesh& m, const Piece& piece, const PieceLimits& limits) {
  std::array<PlanePoint, kMaxPieceCorners> p;
  for (uint32_t i = 0; i < piece.count; ++i) p[i] = m.points[piece.corner[i]];
  return fitsBox2D(std::span<const PlanePoint>(p.data(), piece.count), limits);
}

/// The union of P and Q across P's edge k, when it is convex, small enough and fits Box2D.
///
///   P: … p[k−1]  a ─────▶ b  p[k+2] …        union, from b: P's run b … a, then Q's run after a
///   Q: … q[j−1]  b ◀───── a  q[j+2] …        up to the corner before b
bool mergeAcross(const TriangleMesh& m, const Piece& P, uint32_t k, const Piece& Q, const PieceLimits& limits,
                 Piece& merged) {
  const uint32_t np = P.count, nq = Q.count;
  if (np + nq - 2 > limits.maxCorners) return false;
  const uint32_t a = P.corner[k], b = P.corner[(k + 1) % np];
  uint32_t j = 0;
  while (j < nq && !(Q.corner[j] == b && Q.corner[(j + 1) % nq] == a)) ++j;
  if (j == nq) return false;
  // Only the two ends of the removed diagonal can turn reflex; look at them before building.
  const PlanePoint& pa = m.points[a];
  const PlanePoint& pb = m.points[b];
  if (cross(m.points[P.corner[(k + np - 1) % np]], pa, m.points[Q.corner[(j + 2) % nq]]) <= 0) return false;
  if (cross(m.points[Q.corner[(j + nq - 1) % nq]], pb, m.points[P.corner[(k + 2) % np]]) <= 0) return false;

  merged.count = 0;
  auto add = [&merged](uint32_t corner, uint32_t across) {
    merged.corner[merged.count] = corner;
    merged.across[merged.count] = across;
    ++merged.count;
  };
  for (uint32_t i = 1; i < np; ++i) add(P.corner[(k + i) % np], P.across[(k + i) % np]);  // b … before a
  add(a, Q.across[(j + 1) % nq]);                                                         // a → Q's run
  for (uint32_t i = 2; i < nq; ++i) add(Q.corner[(j + i) % nq], Q.across[(j + i) % nq]);  // … before b
  return pieceFits(m, merged, limits);
}

uint32_t findOwner(std::vector<uint32_t>& owner, uint32_t t) {
  while (owner[t] != t) {
    owner[t] = owner[owner[t]];
    t = owner[t];
  }
  return t;
}

/// Hertel–Mehlhorn: each piece in turn takes in its neighbours across diagonals for as long as
/// the union stays a piece Box2D keeps whole. A piece is named by one of its triangles.
std::vector<Piece> mergeTriangles(const TriangleMesh& m, const PieceLimits& limits, std::vector<uint32_t>& owner) {
  const uint32_t count = static_cast<uint32_t>(m.corners.size());
  std::vector<Piece> pieces(count);
  owner.resize(count);
  for (uint32_t t = 0; t < count; ++t) {
    pieces[t].count = 3;
    for (uint32_t k = 0; k < 3; ++k) {
      pieces[t].corner[k] = m.corners[t][k];
      pieces[t].across[k] = m.across[t][k];
    }
    owner[t] = t;
  }
  Piece merged;
  auto grow = [&](uint32_t p) {
    for (bool grew = true; grew;) {
      grew = false;
      for (uint32_t k = 0; k < pieces[p].count && !grew; ++k) {
        const uint32_t beyond = pieces[p].across[k];
        if (beyond == kNone) continue;
        const uint32_t q = findOwner(owner, beyond);
        if (q == p || !mergeAcross(m, pieces[p], k, pieces[q], limits, merged)) continue;
        pieces[p] = merged;
        owner[q] = p;
        grew = true;
      }
    }
  };
  // Triangles Box2D cannot take on their own (too small, too thin) go first into a neighbour, while
  // every neighbour still has room for them.
  for (uint32_t t = 0; t < count; ++t) {
    if (owner[t] != t || pieceFits(m, pieces[t], limits)) continue;
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t beyond = pieces[t].across[k];
      if (beyond == kNone) continue;
      const uint32_t q = findOwner(owner, beyond);
      if (q == t || !mergeAcross(m, pieces[t], k, pieces[q], limits, merged)) continue;
      pieces[t] = merged;
      owner[q] = t;
      break;
    }
  }
  for (uint32_t p = 0; p < count; ++p)
    if (owner[p] == p) grow(p);  // a piece merged into an earlier one is not a piece any more
  return pieces;
}

}  // namespace

bool fitsBox2D(std::span<const PlanePoint> piece, const PieceLimits& limits) {
  const size_t n = piece.size();
  if (n < 3 || n > std::min(limits.maxCorners, kMaxPieceCorners)) return false;
  const double area = doubleArea(piece.data(), n) * 0.5;
  if (area < limits.minArea) return false;
  const double minD2 = limits.minVertexDistance * limits.minVertexDistance;
  double longest2 = 0;
  for (size_t i = 0; i < n; ++i) {
    const PlanePoint& p = piece[i];
    const PlanePoint& q = piece[(i + 1) % n];
    const double edge2 = distanceSquared(p, q);
    longest2 = std::max(longest2, edge2);
    for (size_t j = 0; j < n; ++j) {
      if (j == i || j == (i + 1) % n) continue;
      const PlanePoint& r = piece[j];
      const double reach2 = distanceSquared(p, r);
      if (j > i && reach2 < minD2) return false;
      // cross > kMinSine · |q − p| · |r − p|, squared so that no root is taken.
      const double c = cross(p, q, r);
      if (c <= 0 || c * c <= kMinSine * kMinSine * edge2 * reach2) return false;
    }
    if (edge2 < minD2) return false;
  }
  // Thinner than half the spacing (area over the longest edge) is below what Box2D resolves.
  const double thickness = 2 * area / std::sqrt(longest2);
  return thickness >= 0.5 * limits.minVertexDistance;
}

ConvexPieces convexPieces(const PolygonWithHoles& polygon, const PieceLimits& requested,
                          std::span<const PlanePoint> fixedCorners) {
  ConvexPieces result;
  PieceLimits limits = requested;
  limits.maxCorners = std::clamp<size_t>(limits.maxCorners, 3, kMaxPieceCorners);
  const std::vector<NumberedRing> apart = numberedRings(polygon);
  std::vector<PlanePoint> pinches;
  const std::vector<NumberedRing> joined = joinTouchingRings(apart, pinches);
  std::vector<PlanePoint> fixedAndPinches(fixedCorners.begin(), fixedCorners.end());
  fixedAndPinches.insert(fixedAndPinches.end(), pinches.begin(), pinches.end());
  std::sort(fixedAndPinches.begin(), fixedAndPinches.end());
  fixedAndPinches.erase(std::unique(fixedAndPinches.begin(), fixedAndPinches.end()), fixedAndPinches.end());

  // Dropping corners may bring the rings' parts that lie closer together than Box2D resolves
  // across each other (two sides of a hairline, a hole beside its outer ring), and earcut may
  // bridge a hole that touches another ring across the corner they share: either way it
  // triangulates something else. So the rings and the triangles are checked, and the polygon cut
  // again: with touching rings joined where they touch, then keeping more corners. The rings as
  // they are come first, as earcut mostly takes them well and the pieces stay as they were.
  enum class Simplify { AsAsked, KeepFlat, Nothing };
  struct Attempt {
    const std::vector<NumberedRing>& rings;
    std::span<const PlanePoint> fixed;
    Simplify simplify;
  };
  std::vector<Attempt> attempts;
  if (!pinches.empty()) attempts.push_back({apart, fixedCorners, Simplify::AsAsked});
  attempts.push_back({joined, fixedAndPinches, Simplify::AsAsked});
  if (limits.dropFlatCorners) attempts.push_back({joined, fixedAndPinches, Simplify::KeepFlat});
  attempts.push_back({joined, fixedAndPinches, Simplify::Nothing});
  // Last, holes whose corners lie a hair from another ring's corner: earcut cannot bridge such a
  // hole, and rounding leaves them where an outline crosses itself close to one of its corners.
  std::vector<NumberedRing> welded;
  std::vector<PlanePoint> weldedFixed;
  bool weldTried = false;
  for (size_t next = 0; next < attempts.size(); ++next) {
    if (next + 1 == attempts.size() && !weldTried) {
      weldTried = true;
      std::vector<NumberedRing> moved = apart;
      if (weldNearTouchingCorners(moved, 0.5 * limits.minVertexDistance)) {
        std::vector<PlanePoint> weldPinches;
        welded = joinTouchingRings(std::move(moved), weldPinches);
        weldedFixed = fixedAndPinches;
        weldedFixed.insert(weldedFixed.end(), weldPinches.begin(), weldPinches.end());
        std::sort(weldedFixed.begin(), weldedFixed.end());
        weldedFixed.erase(std::unique(weldedFixed.begin(), weldedFixed.end()), weldedFixed.end());
        attempts.push_back({welded, weldedFixed, Simplify::AsAsked});
        attempts.push_back({welded, weldedFixed, Simplify::Nothing});
      }
    }
    const Attempt attempt = attempts[next];
    const Simplify simplify = attempt.simplify;
    std::vector<Ring> rings;
    // Where each point the mesh is made of comes from: its number among the polygon's points.
    std::vector<uint32_t> source, kept;
    size_t points = 0;
    for (const NumberedRing& r : attempt.rings) {
      Ring& ring = rings.emplace_back(r.points);
      if (simplify == Simplify::Nothing) {
        kept.resize(ring.size());
        std::iota(kept.begin(), kept.end(), 0u);
      } else {
        simplifyRing(ring, limits.minVertexDistance, simplify == Simplify::AsAsked && limits.dropFlatCorners,
                     attempt.fixed, kept);
      }
      for (uint32_t k : kept) source.push_back(r.number[k]);
      points += ring.size();
    }
    if (rings[0].size() < 3) return result;
    std::erase_if(rings, [](const Ring& r) { return r.size() < 3; });
    if (simplify != Simplify::Nothing && ringsCross(rings, 64 * points, true) == Crossing::Yes) continue;

    TriangleMesh mesh = triangulate(rings);
    if (!coversRings(mesh, rings)) continue;
    flipSlivers(mesh, limits);
    std::vector<uint32_t> owner;
    const std::vector<Piece> pieces = mergeTriangles(mesh, limits, owner);

    for (uint32_t p = 0; p < pieces.size(); ++p) {
      if (owner[p] != p) continue;
      Ring ring;
      ring.reserve(pieces[p].count);
      for (uint32_t i = 0; i < pieces[p].count; ++i) ring.push_back(mesh.points[pieces[p].corner[i]]);
      if (fitsBox2D(ring, limits)) {
        result.pieces.push_back(std::move(ring));
        std::array<uint32_t, kMaxPieceCorners>& from = result.sources.emplace_back();
        for (uint32_t i = 0; i < pieces[p].count; ++i) from[i] = source[pieces[p].corner[i]];
      } else {
        ++result.slivers;
        result.sliverArea += std::abs(doubleArea(ring)) * 0.5;
      }
    }
    return result;
  }
  // Earcut could not triangulate even the rings as they came: nothing is built of this polygon.
  double area = std::abs(doubleArea(polygon.outer));
  for (const Ring& hole : polygon.holes) area -= std::abs(doubleArea(hole));
  result.untriangulatedArea = std::max(0.0, area) * 0.5;
  return result;
}

}  // namespace vl
