#include "terrain/builders/outline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/splice.h"
#include "geometry/builders/box_tree.h"
#include "geometry/builders/point2d.h"

namespace vl {
namespace {

using D2 = Point2d;

D2 rotateCw(D2 d) { return {d.y, -d.x}; }   // −90°: right of travel
D2 rotateCcw(D2 d) { return {-d.y, d.x}; }  // +90°: left of travel

Vec3 toVec(D2 p) { return p.toVec3(); }

/// The points an outline is built along, read in place: the caller's points, each plus `offset`
/// when one is given (added in float, as a point list would store it), and for a ring one more
/// point, the second, across the seam.
class Path {
 public:
  Path(std::span<const Vec3> points, const Vec3* offset) : points_(points), offset_(offset) {}
  /// A ring (closed, at least 3 points, already ending on its first point) gets one more
  /// segment over the seam; returns whether it did.
  bool extendRing(bool closed) {
    extended_ = closed && points_.size() >= 3;
    return extended_;
  }
  std::size_t size() const { return points_.size() + (extended_ ? 1 : 0); }
  /// The factor on the offset at point i (the ring's extra point is the second).
  double widthAt(std::size_t i, std::span<const float> widthScales) const {
    if (widthScales.size() != points_.size()) return 1;
    return widthScales[i < points_.size() ? i : 1];
  }
  D2 operator[](std::size_t i) const {
    const Vec3& p = points_[i < points_.size() ? i : 1];
    if (!offset_) return {p.x, p.y};
    return {p.x + offset_->x, p.y + offset_->y};
  }

 private:
  std::span<const Vec3> points_;
  const Vec3* offset_;
  bool extended_ = false;
};

/// Whether every point (plus the offset, when given) is finite: the usual case, read in place.
bool allUsable(std::span<const Vec3> points, const Vec3* offset) {
  for (const Vec3& p : points) {
    if (!p.isFinite()) return false;
    if (offset && !(Vec3{p.x, p.y, 0} + *offset).isFinite()) return false;
  }
  return true;
}

/// The finite ones of `points`, each plus `offset` when given: the rare input that needs a copy.
PointList usableCopy(std::span<const Vec3> points, const Vec3* offset) {
  PointList out;
  out.reserve(points.size());
  for (const Vec3& p : points)
    if (p.isFinite()) out.push_back(offset ? Vec3{p.x, p.y, 0} + *offset : p);
  return out;
}

std::optional<D2> intersect(D2 p1, D2 p2, D2 p3, D2 p4, bool unbounded) {
  const double d = (p4.y - p3.y) * (p2.x - p1.x) - (p4.x - p3.x) * (p2.y - p1.y);
  if (d == 0) return std::nullopt;
  if (!unbounded) {
    // Where the second segment is met, first: most candidates the bend repair tries lie wholly
    // to one side of the first segment's line, and fail here without a second division.
    const double ub = ((p2.x - p1.x) * (p1.y - p3.y) - (p2.y - p1.y) * (p1.x - p3.x)) / d;
    if (!(ub >= 0 && ub <= 1)) return std::nullopt;
  }
  const double ua = ((p4.x - p3.x) * (p1.y - p3.y) - (p4.y - p3.y) * (p1.x - p3.x)) / d;
  if (!unbounded && !(ua >= 0 && ua <= 1)) return std::nullopt;
  return p1 + (p2 - p1) * ua;
}

/// Unit direction of travel at point i (see the header for zero-length steps). Out of line: the
/// loops take it only for a zero-length step (directionTo).
[[gnu::noinline]] D2 directionAt(const Path& p, std::size_t i) {
  const std::size_t last = p.size() - 1;
  for (std::size_t j = i + 1; i < last && j <= last; ++j) {
    const D2 v = p[j] - p[i];
    const double len = v.length();
    if (len > 0) return v * (1 / len);
  }
  for (std::size_t k = i; k-- > 0;) {
    const D2 v = p[i] - p[k];
    const double len = v.length();
    if (len > 0) return v * (1 / len);
  }
  return {1, 0};
}

/// directionAt for point i whose next point is `next`, read already: the step to it when it has
/// a length, as directionAt takes it, else directionAt's search. Inline, so that the points stay
/// in registers (passed through memory they stall the loads that read them back).
[[gnu::always_inline]] inline D2 directionTo(const Path& p, std::size_t i, D2 here, D2 next) {
  if (i + 1 < p.size()) {
    const D2 v = next - here;
    const double len = v.length();
    if (len > 0) return v * (1 / len);
  }
  return directionAt(p, i);
}

/// The joint vertex at `corner` where the previous edge (prevStart–prevEnd) meets the next one
/// (start–end); the plain offset point `start` when they are parallel or meet out of range.
struct Joint {
  Vec3 vertex;
  bool parallel;
};

/// Edges turning by less than this (the sine of the turn) count as parallel where `nearlyParallel`
/// is asked for: their crossing, taken from coordinates rounded to float, is off along them by
/// about 1e-4 px over the sine, while the plain offset point is off the exact mitre by less than
/// 0.001 × the offset.
constexpr double kNearlyParallel = 1e-3;

/// `nearlyParallel`: a strip with sharp points, whose straight runs between them give edges on one
/// line up to rounding (also where width scales grow along them), which would cross anywhere
/// along it.
Joint mitre(const D2& prevStart, const D2& prevEnd, const D2& start, const D2& end, const D2& corner, double limit,
            bool clamp, bool nearlyParallel = false) {
  const D2 e1 = prevEnd - prevStart, e2 = end - start;
  const double d = e2.y * e1.x - e2.x * e1.y;
  if (d == 0) return {toVec(start), true};
  // Squared, so that the usual joint pays no root: d² ≤ k²·|e1|²·|e2|².
  if (nearlyParallel && e1.x * e2.x + e1.y * e2.y > 0 &&
      d * d <= kNearlyParallel * kNearlyParallel * (e1.x * e1.x + e1.y * e1.y) * (e2.x * e2.x + e2.y * e2.y))
    return {toVec(start), true};
  const double ua = (e2.x * (prevStart.y - start.y) - e2.y * (prevStart.x - start.x)) / d;
  D2 m = prevStart + e1 * ua;
  const D2 v = m - corner;
  // Most joints lie well inside the limit: their squared length tells without the root. Rounding
  // moves the square by far less than the margin, so a joint near the limit still takes the
  // exact test below.
  const double lengthSquared = v.x * v.x + v.y * v.y;
  if (clamp && !(lengthSquared < limit * limit * (1 - 1e-9))) {
    const double len = std::sqrt(lengthSquared);
    if (len > limit) m = corner + v * (limit / len);
  }
  const Vec3 out = toVec(m);
  // Nearly parallel edges can meet beyond float range; treat them as parallel.
  if (!out.isFinite()) return {toVec(start), true};
  return {out, false};
}

double usableThickness(float t) { return std::isfinite(t) && t >= 0 ? t : 1.0; }

/// Drop the pair of the extra seam point; the ring then starts on the mitred seam pair.
void wrapRing(PointList& v) {
  v.resize(v.size() - 2);
  v[0] = v[v.size() - 2];
  v[1] = v[v.size() - 1];
}

/// The six vertices of the VERTICAL_MODE step from a to b.
inline void verticalGroup(const Vec3& previous, const Vec3& p, Vec3 offset, Vec3 downAtPrevious, Vec3 downAtP,
                          Vec3* v) {
  const Vec3 a = Vec3{previous.x, previous.y, 0} + offset, b = Vec3{p.x, p.y, 0} + offset;
  v[0] = a, v[1] = a - downAtPrevious, v[2] = b, v[3] = a - downAtPrevious, v[4] = b - downAtP, v[5] = b;
}

bool allFinite(const PointList& v) {
  for (const Vec3& p : v)
    if (!p.isFinite()) return false;
  return true;
}

/// Bounded segments only meet where their boxes overlap; the margin keeps rounding at the box
/// edge from changing the answer.
SegmentBox widened(const SegmentBox& b) {
  constexpr double kMargin = 1e-3;
  return {b.minX - kMargin, b.maxX + kMargin, b.minY - kMargin, b.maxY + kMargin};
}

/// The upper edge of rib i that it crosses last in curve order, as the cut point.
std::optional<D2> lastCrossing(const PointList& v, std::size_t i, const std::vector<SegmentBox>& edgeBox,
                               const BoxTree* tree) {
  const D2 a = D2::of(v[i]), b = D2::of(v[i + 1]);
  const SegmentBox near = widened(boxOf(a, b));
  std::optional<D2> cut;
  const auto crosses = [&](std::size_t e) {
    const std::size_t j = 2 * e;
    if (j + 2 == i || j == i || j == i + 2) return false;
    const D2 c = D2::of(v[j]), d = D2::of(v[j + 2]);
    // After a repeated curve point an edge further along can start or end on this rib's own
    // upper vertex; cutting there would collapse the rib to nothing.
    if ((c.x == a.x && c.y == a.y) || (d.x == a.x && d.y == a.y)) return false;
    cut = intersect(a, b, c, d, false);
    return cut.has_value();
  };
  if (tree) {
    tree->descending(near, crosses, i / 2);  // upper edge i / 2 starts at this rib
  } else {
    for (std::size_t e = edgeBox.size(); e-- > 0;)
      if (overlaps(edgeBox[e], near) && crosses(e)) break;
  }
  return cut;
}

/// Tight bends: a rib (upper → lower) that crosses an upper edge further along is cut there;
/// the last crossing edge in curve order wins. The edges are searched from the last one back
/// through the search of edge boxes (BoxTree), so the first crossing found is the winner.
/// Worked in place: a cut moves only the lower vertex of the rib just searched, which no later
/// search reads (they read their own rib and the upper edges), so every search sees the
/// vertices as they were built.
void repairBends(PointList& v, std::vector<uint32_t>& repaired, std::vector<Vec3>& repairedFrom) {
  const std::size_t m = v.size();
  if (m < 6) return;
  bool nan = false;
  for (const Vec3& p : v) nan = nan || std::isnan(p.x) || std::isnan(p.y);
  const std::size_t edges = m / 2 - 1;  // upper edge e runs from v[2e] to v[2e + 2]
  std::vector<SegmentBox> edgeBox(edges);
  for (std::size_t e = 0; e < edges; ++e) edgeBox[e] = boxOf(D2::of(v[2 * e]), D2::of(v[2 * e + 2]));
  // NaN is lost in the tree's common boxes; such an outline is searched edge by edge.
  const BoxTree tree(nan ? std::span<const SegmentBox>{} : std::span<const SegmentBox>{edgeBox});
  for (std::size_t i = 2; i + 2 < m; i += 2)
    if (const auto cut = lastCrossing(v, i, edgeBox, nan ? nullptr : &tree)) {
      repairedFrom.push_back(v[i + 1]);
      v[i + 1].x = static_cast<float>(cut->x);
      v[i + 1].y = static_cast<float>(cut->y);
      repaired.push_back(static_cast<uint32_t>(i / 2));
    }
}

/// Tells, point by point in increasing order, whether a point of the path is a kink; a ring's
/// first point is also its closing copy, the seam joint the outline builds last.
class KinkCursor {
 public:
  KinkCursor(std::span<const uint32_t> kinks, bool ring, std::size_t seam)
      : kinks_(kinks), seamKink_(ring && !kinks.empty() && kinks.front() == 0), seam_(seam) {}
  bool any() const { return !kinks_.empty(); }
  bool at(std::size_t i) {
    while (next_ < kinks_.size() && kinks_[next_] < i) ++next_;
    return (next_ < kinks_.size() && kinks_[next_] == i) || (seamKink_ && i == seam_);
  }

 private:
  std::span<const uint32_t> kinks_;
  bool seamKink_;
  std::size_t seam_;
  std::size_t next_ = 0;
};

/// Where a kink's pairs stand in the outline and which of their vertices lies on the inside.
struct KinkPairs {
  std::size_t first, last;  ///< pair indices (last = first + 1 when bevelled)
  int innerSlot;            ///< 0: the upper vertex, 1: the lower one
  D2 in, out;               ///< the directions of travel into and out of the kink
  D2 corner;                ///< the curve's point there
};

double cross(D2 a, D2 b) { return a.x * b.y - a.y * b.x; }
double dot(D2 a, D2 b) { return a.x * b.x + a.y * b.y; }

/// `v` of length 1, or none (zero) when it has no length.
D2 unitOr(D2 v) {
  const double len = v.length();
  return len > 0 && std::isfinite(len) ? v * (1 / len) : D2{};
}

/// The outer vertex at a kink whose offset edges run prevStart → prevEnd and start → end: the
/// exact mitre while it stays within the limit, else none (a bevel from prevEnd to start).
std::optional<D2> kinkMitre(D2 prevStart, D2 prevEnd, D2 start, D2 end, D2 corner, double offset) {
  const D2 e1 = prevEnd - prevStart, e2 = end - start;
  const double d = cross(e1, e2);
  if (d == 0) return std::nullopt;
  const double ua = cross(start - prevStart, e2) / d;
  const D2 m = prevStart + e1 * ua;
  const D2 v = m - corner;
  if (!(v.x * v.x + v.y * v.y <= kKinkMitreLimit * kKinkMitreLimit * offset * offset)) return std::nullopt;
  return m;
}

/// The inner vertex at a kink: where the two offset lines meet, or the plain offset point when
/// they are parallel.
D2 kinkInner(D2 prevStart, D2 prevEnd, D2 start, D2 end) {
  const D2 e1 = prevEnd - prevStart, e2 = end - start;
  const double d = cross(e1, e2);
  if (d == 0) return start;
  const D2 m = prevStart + e1 * (cross(start - prevStart, e2) / d);
  return std::isfinite(m.x) && std::isfinite(m.y) ? m : start;
}

/// The inner side of a kink folds back when one of its stretches reaches past the other (a turn
/// sharper than the sampling near it is long): the two inner polylines cross. `in` and `out` are
/// the pairs of the two stretches from the kink outward (each starting with a pair of the kink).
/// The crossing farthest from the kink (along both) is found, and every inner vertex nearer to
/// the kink than it is moved onto it, so that the inner side turns at that one point. False when
/// the two do not cross. `v` holds the outline's pairs from `base` on.
bool unfoldKinkInside(PointList& v, std::size_t base, const std::vector<std::size_t>& in,
                      const std::vector<std::size_t>& out, int innerSlot) {
  if (in.size() < 2 || out.size() < 2) return false;
  const auto inner = [&](std::size_t pair) -> Vec3& {
    return v[2 * (pair - base) + static_cast<std::size_t>(innerSlot)];
  };
  std::optional<D2> best;
  std::size_t bestA = 0, bestB = 0;
  for (std::size_t a = 0; a + 1 < in.size(); ++a) {
    const D2 p = D2::of(inner(in[a])), q = D2::of(inner(in[a + 1]));
    const SegmentBox pq = widened(boxOf(p, q));
    // The two segments at the kink share its inner vertex: that is no crossing.
    for (std::size_t b = a == 0 ? 1 : 0; b + 1 < out.size(); ++b) {
      if (best && a + b <= bestA + bestB) continue;
      const D2 r = D2::of(inner(out[b])), t = D2::of(inner(out[b + 1]));
      if (!overlaps(pq, boxOf(r, t))) continue;
      if (const auto x = intersect(p, q, r, t, false)) {
        best = x;
        bestA = a;
        bestB = b;
      }
    }
  }
  if (!best) return false;
  const Vec3 cut = toVec(*best);
  for (std::size_t a = 0; a <= bestA; ++a) inner(in[a]) = cut;
  for (std::size_t b = 0; b <= bestB; ++b) inner(out[b]) = cut;
  return true;
}

/// Whether the inner side folds at kink `k`, whose stretches run back to pair `lo` and on from
/// pair `start` to `hi`, in the outline's pairs from `base` on (`v` holds them): along a stretch
/// the inner vertices advance with the travel, and a fold is the kink's inner vertex standing
/// behind its neighbour's on either side. Most kinks have none.
bool kinkFolds(const PointList& v, std::size_t base, const KinkPairs& k, std::size_t lo, std::size_t start,
               std::size_t hi) {
  const std::size_t slot = static_cast<std::size_t>(k.innerSlot);
  const auto inner = [&](std::size_t pair) { return D2::of(v[2 * (pair - base) + slot]); };
  const D2 corner = inner(k.first);
  return (k.first > lo && dot(corner - inner(k.first - 1), k.in) <= 0) ||
         (start < hi && dot(inner(start + 1) - corner, k.out) <= 0);
}

/// The kink's own pairs (a bevel's two) share the inner vertex of its first.
void shareKinkInner(PointList& v, std::size_t base, const KinkPairs& k) {
  const std::size_t slot = static_cast<std::size_t>(k.innerSlot);
  for (std::size_t j = k.first + 1; j <= k.last; ++j) v[2 * (j - base) + slot] = v[2 * (k.first - base) + slot];
}

/// What a kink's fold search read: the pairs of its two stretches with the neighbours its test
/// read, none where it does not fold.
struct KinkSearch {
  bool searched = false;
  PairRange in, out;
};

/// unfoldKinkInside at kink `k` whose stretches run back to pair `lo` and on from pair `start` to
/// `hi`, each searched as far as the fold can reach (at most kKinkFoldWindow pairs, and not past
/// there), in the outline's pairs from `base` on (`v` holds them).
KinkSearch unfoldKinkAt(PointList& v, std::size_t base, const KinkPairs& k, std::size_t lo, std::size_t start,
                        std::size_t hi) {
  if (!kinkFolds(v, base, k, lo, start, hi)) return {};
  const std::size_t slot = static_cast<std::size_t>(k.innerSlot);
  const auto inner = [&](std::size_t pair) { return D2::of(v[2 * (pair - base) + slot]); };
  // The fold reaches back along each stretch about as far as the inner vertex stands from the
  // curve's corner: the stretches are searched a little beyond that.
  const double reach = 1.5 * (inner(k.first) - k.corner).length() + 1;
  const auto near = [&](std::size_t pair, D2 along, double sign) {
    return sign * dot(inner(pair) - k.corner, along) <= reach;
  };
  std::vector<std::size_t> in{k.first}, out{start};
  for (std::size_t j = k.first; j > lo && in.size() <= kKinkFoldWindow && near(j, k.in, -1);) in.push_back(--j);
  for (std::size_t j = start; j < hi && out.size() <= kKinkFoldWindow && near(j, k.out, 1);) out.push_back(++j);
  // A turn so sharp that the inner offset lines meet beyond a stretch's end (the search ran out
  // of pairs before out of reach): nothing to cut at; the inner side turns at the curve's own
  // corner instead (the band pinched there, each stretch's inside already cut along the other's
  // curve by the bend repair).
  const bool ranOut = near(in.back(), k.in, -1) || near(out.back(), k.out, 1);
  if (!unfoldKinkInside(v, base, in, out, k.innerSlot) && ranOut) v[2 * (k.first - base) + slot] = toVec(k.corner);
  return {true,
          {static_cast<uint32_t>(k.first > lo ? std::min(in.back(), k.first - 1) : in.back()),
           static_cast<uint32_t>(k.last)},
          {static_cast<uint32_t>(start), static_cast<uint32_t>(start < hi ? std::max(out.back(), start + 1) : out.back())}};
}

/// unfoldKinkAt for every kink, each stretch searched as far as the fold can reach: past the
/// neighbouring kinks too, since beside short stretches (arms shorter than the band is thick) the
/// inner side's two runs only cross beyond them. A ring's seam kink stands at its last pairs and,
/// copied, at pair 0: its outgoing stretch starts there; a ring's search does not run over its
/// seam. The pairs each search read go to `searched`.
void unfoldKinks(PointList& v, const std::vector<KinkPairs>& kinks, bool ring, std::vector<PairRange>& searched) {
  if (v.size() < 4) return;
  const std::size_t last = v.size() / 2 - 1;
  for (std::size_t i = 0; i < kinks.size(); ++i) {
    const KinkPairs& k = kinks[i];
    const bool seam = ring && k.last == last;
    const std::size_t lo = ring ? 1 : 0;
    const std::size_t hi = seam ? last - 1 : last;
    const KinkSearch s = unfoldKinkAt(v, 0, k, lo, seam ? 0 : k.last, hi);
    if (s.searched) searched.insert(searched.end(), {s.in, s.out});
    shareKinkInner(v, 0, k);
    if (seam) v[static_cast<std::size_t>(k.innerSlot)] = v[2 * last + static_cast<std::size_t>(k.innerSlot)];
  }
}

}  // namespace

std::optional<Vec2> lineIntersection(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, bool unbounded) {
  const auto r = intersect({p1.x, p1.y}, {p2.x, p2.y}, {p3.x, p3.y}, {p4.x, p4.y}, unbounded);
  if (!r) return std::nullopt;
  return Vec2{static_cast<float>(r->x), static_cast<float>(r->y)};
}

Vec3 tangentPos(Vec3 p, Vec3 q, float angleRadians, float distance) {
  D2 d{double(q.x) - p.x, double(q.y) - p.y};
  const double len = d.length();
  if (!(len > 0) || !std::isfinite(len)) return {p.x, p.y, 0};
  d = d * (1 / len);
  const double c = std::cos(angleRadians), s = std::sin(angleRadians);
  const D2 r{d.x * c - d.y * s, d.x * s + d.y * c};
  return toVec(D2{p.x, p.y} + r * distance);
}

namespace {

/// How the loops extrude: the offset distance (the thickness, or half of it centred), its mitre
/// limit, whether that limit applies, and the width scales.
struct Extrusion {
  double reach;
  double limit;
  bool clamp;
  std::span<const float> widths;
};

/// The lower offset edge leaving point i in TANGENT_MODE: from i's offset point to i + 1's along
/// i's direction of travel (the last point: its offset point alone).
struct LowerEdge {
  D2 start, end;
};

[[gnu::always_inline]] inline LowerEdge lowerEdgeAt(const Path& p, std::size_t i, D2 here, D2 next,
                                                    const Extrusion& x) {
  const D2 n = rotateCw(directionTo(p, i, here, next)) * x.reach;
  // Without width scales the factors are 1 and the products the same numbers.
  const D2 bottom = here + n * p.widthAt(i, x.widths);
  if (i + 1 == p.size()) return {bottom, bottom};
  return {bottom, next + n * p.widthAt(i + 1, x.widths)};
}

/// The pairs of TANGENT_MODE points [from, to) of `p` (before a ring's wrap, the kinks' unfold
/// and the bend repair), appended to `out`: the one loop of the whole build and of a patch.
/// Kinks found go to `kinks` with pair indices counted from `firstPair`.
void tangentRange(const Path& p, std::size_t from, std::size_t to, const Extrusion& x, KinkCursor& kink,
                  std::size_t firstPair, TangentOutline& out, std::vector<KinkPairs>& kinks) {
  PointList& v = out.vertexes;
  const std::size_t last = p.size() - 1;
  LowerEdge before{};
  if (from > 0) before = lowerEdgeAt(p, from - 1, p[from - 1], p[from], x);
  D2 next = p[from];
  for (std::size_t i = from; i < to; ++i) {
    const D2 here = next;
    if (i != last) next = p[i + 1];
    v.push_back(toVec(here));
    const LowerEdge leaving = lowerEdgeAt(p, i, here, next, x);
    const D2 bottom = leaving.start;
    if (i != last) {
      const D2 nextBottom = leaving.end;
      const double width = p.widthAt(i, x.widths);
      if (i > 0 && kink.any() && kink.at(i)) {
        // The lower side lies outside a left turn: mitred, or bevelled by a second pair.
        const std::size_t pair = firstPair + v.size() / 2;
        const bool lowerOutside = cross(before.end - before.start, nextBottom - bottom) > 0;
        const std::optional<D2> m =
            lowerOutside ? kinkMitre(before.start, before.end, bottom, nextBottom, here, x.reach * width)
                         : std::nullopt;
        if (!lowerOutside) {
          v.push_back(toVec(kinkInner(before.start, before.end, bottom, nextBottom)));
          kinks.push_back({pair, pair, 1, unitOr(before.end - before.start), unitOr(nextBottom - bottom), here});
        } else if (m) {
          v.push_back(toVec(*m));
        } else {
          v.push_back(toVec(before.end));
          v.push_back(toVec(here));
          v.push_back(toVec(bottom));
          out.bevelledKinks.push_back(static_cast<uint32_t>(i));
        }
      } else if (i > 0) {
        const Joint j = mitre(before.start, before.end, bottom, nextBottom, here, x.limit * width, x.clamp, kink.any());
        v.push_back(j.vertex);
        if (j.parallel && !kink.any()) {
          ++out.parallelJoints;
          out.parallelPoints.push_back(static_cast<uint32_t>(i));
        }
      }
    }
    if (i == 0 || i == last) v.push_back(toVec(bottom));
    before = leaving;
  }
}

/// The offset edges leaving point i in TANGENT_MODE_CENTER, above and below the curve.
struct CenterEdges {
  D2 upperStart, upperEnd, lowerStart, lowerEnd;
};

[[gnu::always_inline]] inline CenterEdges centerEdgesAt(const Path& p, std::size_t i, D2 here, D2 next,
                                                        const Extrusion& x) {
  const D2 d = directionTo(p, i, here, next);
  const D2 up = rotateCcw(d) * x.reach, down = rotateCw(d) * x.reach;
  const double width = p.widthAt(i, x.widths);
  const D2 upper = here + up * width, lower = here + down * width;
  if (i + 1 == p.size()) return {upper, upper, lower, lower};
  const double nextWidth = p.widthAt(i + 1, x.widths);
  return {upper, next + up * nextWidth, lower, next + down * nextWidth};
}

/// tangentRange's TANGENT_MODE_CENTER twin: the pairs of points [from, to).
void centerRange(const Path& p, std::size_t from, std::size_t to, const Extrusion& x, KinkCursor& kink,
                 std::size_t firstPair, TangentOutline& out, std::vector<KinkPairs>& kinks) {
  PointList& v = out.vertexes;
  const std::size_t last = p.size() - 1;
  CenterEdges before{};
  if (from > 0) before = centerEdgesAt(p, from - 1, p[from - 1], p[from], x);
  D2 next = p[from];
  for (std::size_t i = from; i < to; ++i) {
    const D2 here = next;
    if (i != last) next = p[i + 1];
    const CenterEdges leaving = centerEdgesAt(p, i, here, next, x);
    const D2 upper = leaving.upperStart, lower = leaving.lowerStart;
    if (i != last) {
      const double width = p.widthAt(i, x.widths);
      const D2 upperEnd = leaving.upperEnd, lowerEnd = leaving.lowerEnd;
      if (i > 0 && kink.any() && kink.at(i)) {
        // A left turn has the lower side outside, a right turn the upper one: that side is
        // mitred or bevelled (a second pair), the other meets at one inner vertex.
        const std::size_t pair = firstPair + v.size() / 2;
        const bool lowerOutside = cross(before.lowerEnd - before.lowerStart, lowerEnd - lower) > 0;
        const D2 dIn = unitOr(before.lowerEnd - before.lowerStart), dOut = unitOr(lowerEnd - lower);
        if (lowerOutside) {
          const D2 in = kinkInner(before.upperStart, before.upperEnd, upper, upperEnd);
          if (const auto m = kinkMitre(before.lowerStart, before.lowerEnd, lower, lowerEnd, here, x.reach * width)) {
            v.insert(v.end(), {toVec(in), toVec(*m)});
            kinks.push_back({pair, pair, 0, dIn, dOut, here});
          } else {
            v.insert(v.end(), {toVec(in), toVec(before.lowerEnd), toVec(in), toVec(lower)});
            kinks.push_back({pair, pair + 1, 0, dIn, dOut, here});
            out.bevelledKinks.push_back(static_cast<uint32_t>(i));
          }
        } else {
          const D2 in = kinkInner(before.lowerStart, before.lowerEnd, lower, lowerEnd);
          if (const auto m = kinkMitre(before.upperStart, before.upperEnd, upper, upperEnd, here, x.reach * width)) {
            v.insert(v.end(), {toVec(*m), toVec(in)});
            kinks.push_back({pair, pair, 1, dIn, dOut, here});
          } else {
            v.insert(v.end(), {toVec(before.upperEnd), toVec(in), toVec(upper), toVec(in)});
            kinks.push_back({pair, pair + 1, 1, dIn, dOut, here});
            out.bevelledKinks.push_back(static_cast<uint32_t>(i));
          }
        }
      } else if (i > 0) {
        const Joint ju =
            mitre(before.upperStart, before.upperEnd, upper, upperEnd, here, x.limit * width, x.clamp, kink.any());
        const Joint jl =
            mitre(before.lowerStart, before.lowerEnd, lower, lowerEnd, here, x.limit * width, x.clamp, kink.any());
        v.push_back(ju.vertex);
        v.push_back(jl.vertex);
        if (!kink.any())
          for (const bool parallel : {ju.parallel, jl.parallel})
            if (parallel) {
              ++out.parallelJoints;
              out.parallelPoints.push_back(static_cast<uint32_t>(i));
            }
      }
    }
    if (i == 0 || i == last) {
      v.push_back(toVec(upper));
      v.push_back(toVec(lower));
    }
    before = leaving;
  }
}

/// How the two tangent modes extrude `thickness`.
Extrusion extrusionOf(bool centred, float thickness, const OutlineOptions& options) {
  const double reach = centred ? usableThickness(thickness) / 2 : usableThickness(thickness);
  return {reach, kMitreLimit * reach, options.smoothness > kMitreLimitMinSmoothness, options.widthScales};
}

/// A tangent mode's outline of `p`: its pairs, a ring's wrap and the kinks' unfold; then, in
/// TANGENT_MODE (whose upper side is the curve itself), the bend repair of the lower side.
TangentOutline extrudeAlong(Path p, float thickness, const OutlineOptions& options, bool centred) {
  TangentOutline out;
  if (p.size() < 2) return out;
  const bool ring = p.extendRing(options.closed);
  PointList& v = out.vertexes;
  v.reserve(p.size() * 2 + options.kinks.size() * 2);
  KinkCursor kink(options.kinks, ring, p.size() - 2);
  std::vector<KinkPairs> kinks;
  (centred ? centerRange : tangentRange)(p, 0, p.size(), extrusionOf(centred, thickness, options), kink, 0, out,
                                         kinks);
  if (ring) wrapRing(v);
  unfoldKinks(v, kinks, ring, out.foldSearches);
  if (!centred) repairBends(v, out.repairedRibs, out.repairedFrom);
  if (!allFinite(v)) {
    v.clear();
    out.repairedRibs.clear();
    out.repairedFrom.clear();
  }
  return out;
}

TangentOutline tangentAlong(Path p, float thickness, OutlineOptions options) {
  return extrudeAlong(std::move(p), thickness, options, false);
}

TangentOutline tangentCenterAlong(Path p, float thickness, OutlineOptions options) {
  return extrudeAlong(std::move(p), thickness, options, true);
}

using OutlineAlong = TangentOutline (*)(Path, float, OutlineOptions);

/// The outline of `points` (each plus `offset` when given) read in place; the rare list with a
/// point that is not finite (here or once moved) is outlined from a copy without it.
TangentOutline outlineOf(OutlineAlong along, std::span<const Vec3> points, const Vec3* offset, float thickness,
                         OutlineOptions options) {
  if (allUsable(points, offset)) return along(Path(points, offset), thickness, options);
  // The kinks name points of the list as given; a copy without some of them has others.
  options.kinks = {};
  options.widthScales = {};  // they belong to the points as given
  const PointList usable = usableCopy(points, offset);
  if (allUsable(usable, nullptr)) return along(Path(usable, nullptr), thickness, options);
  return along(Path(usableCopy(usable, nullptr), nullptr), thickness, options);
}

}  // namespace

TangentOutline tangentOutline(std::span<const Vec3> points, float thickness, OutlineOptions options) {
  return outlineOf(tangentAlong, points, nullptr, thickness, options);
}

TangentOutline tangentCenterOutline(std::span<const Vec3> points, float thickness, OutlineOptions options) {
  return outlineOf(tangentCenterAlong, points, nullptr, thickness, options);
}

TangentOutline offsetOutline(TerrainRenderMode mode, std::span<const Vec3> points, Vec3 offset, float thickness,
                             OutlineOptions options) {
  const Vec3 planar = planarOffset(offset);
  return outlineOf(mode == TerrainRenderMode::TANGENT_MODE ? tangentAlong : tangentCenterAlong, points, &planar,
                   thickness, options);
}

StripOutline buildStripOutline(const StripOutlineInput& input) {
  StripOutline out;
  const Vec3 offset = planarOffset(input.offset);
  const std::span<const Vec3> points = input.segmentPoints;
  std::size_t usable = 0;
  for (const Vec3& p : points) usable += p.isFinite();
  if (usable < 2) {
    out.status = OutlineStatus::TooFewSegmentPoints;
    return out;
  }

  switch (input.mode) {
    case TerrainRenderMode::TANGENT_MODE:
    case TerrainRenderMode::TANGENT_MODE_CENTER: {
      auto t = offsetOutline(input.mode, points, offset, input.thickness, input.options);
      out.vertexes = std::move(t.vertexes);
      out.parallelJoints = t.parallelJoints;
      out.repairedRibs = std::move(t.repairedRibs);
      out.repairedFrom = std::move(t.repairedFrom);
      out.bevelledKinks = std::move(t.bevelledKinks);
      out.parallelPoints = std::move(t.parallelPoints);
      out.foldSearches = std::move(t.foldSearches);
      break;
    }
    case TerrainRenderMode::VERTICAL_MODE:
    default: {
      const Vec3 down{0, std::isfinite(input.thickness) ? input.thickness : 0.0f, 0};
      // Width scales belong to the points as given: used only when none is left out.
      const std::span<const float> widths =
          usable == points.size() && input.options.widthScales.size() == points.size() ? input.options.widthScales
                                                                                     : std::span<const float>{};
      const auto below = [&](std::size_t i) { return widths.empty() ? down : down * widths[i]; };
      out.vertexes.resize((usable - 1) * 6);
      Vec3* v = out.vertexes.data();
      const Vec3* previous = nullptr;
      for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec3& p = points[i];
        if (!p.isFinite()) continue;
        if (previous) {
          verticalGroup(*previous, p, offset, below(i - 1), below(i), v);
          v += 6;
        }
        previous = &p;
      }
      break;
    }
  }
  if (out.vertexes.empty() || !allFinite(out.vertexes)) {
    out.vertexes.clear();
    out.status = OutlineStatus::NonFinite;
  }
  return out;
}

namespace {

bool sameBits(const Vec3& a, const Vec3& b) {
  return std::memcmp(&a.x, &b.x, sizeof(float)) == 0 && std::memcmp(&a.y, &b.y, sizeof(float)) == 0 &&
         std::memcmp(&a.z, &b.z, sizeof(float)) == 0;
}

/// The uncut lower vertex of rib r: the built one unless the repair cut it (`cut`: its entry).
SegmentBox ribBox(const PointList& v, std::size_t r, const Vec3& uncutLower) {
  return widened(boxOf(D2::of(v[2 * r]), D2::of(uncutLower)));
}

/// Pairs [first, first + removed) of the previous outline are [first, first + added) of `v`.
struct PairSplice {
  std::size_t first = 0, removed = 0, added = 0;
  bool resized() const { return removed != added; }
};

/// A search over one box per pair from pair `lowest` to the last but one (box p − lowest), each
/// standing on its pair and the `reach` pairs after it, brought over `s`: the boxes standing on
/// spliced pairs made with `boxAt` (by pair) in place of the old ones, the others moved along.
/// False when the tree does not fit, refuses, or the splice moves the first box's pair (then it
/// is made anew).
template <class BoxAt>
bool spliceBoxes(BoxTree& tree, const PairSplice& s, std::size_t pairs, std::size_t lowest, std::size_t reach,
                 BoxAt boxAt) {
  const std::size_t oldPairs = pairs + s.removed - s.added;
  if (oldPairs < lowest + 2 || pairs < lowest + 2 || tree.size() != oldPairs - lowest - 1) return false;
  if (s.first < lowest && std::min(s.removed, s.added) < lowest - s.first) return false;
  const std::size_t from = std::max(s.first, lowest + reach) - reach;
  const std::size_t oldEnd = std::min(s.first + s.removed, oldPairs - 1);
  const std::size_t newEnd = std::min(s.first + s.added, pairs - 1);
  if (oldEnd < from || newEnd < from) return false;
  std::vector<SegmentBox> boxes(newEnd - from);
  for (std::size_t p = from; p < newEnd; ++p) boxes[p - from] = boxAt(p);
  return tree.splice(from - lowest, oldEnd - from, boxes) && tree.size() == pairs - lowest - 1;
}

/// The upper edges' search brought to `v`: the changed edges moved, the spliced ones put in
/// place, or all made anew.
void updateEdgeIndex(const PointList& v, const std::vector<uint32_t>& changedEdgeIndices, const PairSplice& spliced,
                     RepairIndex& index) {
  const std::size_t pairs = v.size() / 2;
  // Edge e runs from pair e to e + 1: one per pair but the last.
  bool fresh = !index.edges || (spliced.resized() && !spliceBoxes(*index.edges, spliced, pairs, 0, 1, [&](std::size_t e) {
                 return boxOf(D2::of(v[2 * e]), D2::of(v[2 * e + 2]));
               }));
  fresh = fresh || index.edges->size() != pairs - 1;
  if (!fresh)
    for (uint32_t e : changedEdgeIndices)
      if (!index.edges->update(e, boxOf(D2::of(v[2 * e]), D2::of(v[2 * e + 2])))) {
        fresh = true;
        break;
      }
  if (!fresh) return;
  std::vector<SegmentBox> edgeBox(pairs - 1);
  for (std::size_t e = 0; e + 1 < pairs; ++e) edgeBox[e] = boxOf(D2::of(v[2 * e]), D2::of(v[2 * e + 2]));
  index.edges.emplace(edgeBox);
}

/// The ribs' search made anew over the whole outline.
void makeRibIndex(const PointList& v, const std::vector<uint32_t>& repaired, const std::vector<Vec3>& repairedFrom,
                  RepairIndex& index) {
  const std::size_t pairs = v.size() / 2;
  std::vector<SegmentBox> ribBoxes(pairs - 2);
  std::size_t next = 0;
  for (std::size_t r = 1; r + 1 < pairs; ++r) {
    while (next < repaired.size() && repaired[next] < r) ++next;
    const bool cut = next < repaired.size() && repaired[next] == r;
    ribBoxes[r - 1] = ribBox(v, r, cut ? repairedFrom[next] : v[2 * r + 1]);
  }
  index.ribs.emplace(ribBoxes);
}

/// The bend repair again for the ribs it may now cut differently: those rebuilt (`dirty`, whose
/// lower vertices are as built, uncut) and those elsewhere whose rib meets a box of an upper edge
/// that changed (`changedEdges`, widened, before and after). The same search as repairBends, on
/// the same vertices, so each rib gets the cut it would get in a whole build. Ribs whose lower
/// vertex moved go into `changed`. `index` is brought along (made anew when it does not fit).
void repairAgain(PointList& v, const OutlineChange& dirty, std::span<const SegmentBox> changedEdges,
                 const std::vector<uint32_t>& changedEdgeIndices, const PairSplice& spliced, std::vector<uint32_t>& repaired,
                 std::vector<Vec3>& repairedFrom, RepairIndex& index, OutlineChange& changed) {
  const std::size_t m = v.size();
  if (m < 6) return;
  const std::size_t pairs = m / 2;
  updateEdgeIndex(v, changedEdgeIndices, spliced, index);
  // Rib r (1 … pairs − 2) is box r − 1; the spliced ones as built now (uncut).
  bool fresh = !index.ribs || (spliced.resized() && !spliceBoxes(*index.ribs, spliced, pairs, 1, 0, [&](std::size_t r) {
                 return ribBox(v, r, v[2 * r + 1]);
               }));
  fresh = fresh || index.ribs->size() != pairs - 2;
  // The dirty ribs' boxes as built now (uncut).
  if (!fresh)
    for (const IndexSpan& s : dirty.spans)
      for (uint32_t r = std::max<uint32_t>(s.first, 1); r < s.last && r + 1 < pairs; ++r)
        if (!index.ribs->update(r - 1, ribBox(v, r, v[2 * r + 1]))) {
          fresh = true;
          break;
        }
  if (fresh) makeRibIndex(v, repaired, repairedFrom, index);

  std::vector<uint32_t> ribs;  // to search again
  for (const IndexSpan& s : dirty.spans)
    for (uint32_t r = std::max<uint32_t>(s.first, 1); r < s.last && r + 1 < pairs; ++r) ribs.push_back(r);
  for (const SegmentBox& b : changedEdges)
    index.ribs->ascending(0, b, [&](std::size_t k) {
      ribs.push_back(static_cast<uint32_t>(k + 1));
      return false;
    });
  std::sort(ribs.begin(), ribs.end());
  ribs.erase(std::unique(ribs.begin(), ribs.end()), ribs.end());

  // Each rib from its uncut lower vertex; the lists lose the ribs searched again and gain those
  // cut now. The search reads the edges' boxes from the tree.
  const BoxTree& tree = *index.edges;
  std::vector<uint32_t> keptRibs;
  std::vector<Vec3> keptFrom;
  keptRibs.reserve(repaired.size() + ribs.size());
  keptFrom.reserve(repaired.size() + ribs.size());
  std::size_t k = 0;
  for (uint32_t r : ribs) {
    for (; k < repaired.size() && repaired[k] < r; ++k) {
      keptRibs.push_back(repaired[k]);
      keptFrom.push_back(repairedFrom[k]);
    }
    const Vec3 before = v[2 * r + 1];
    if (k < repaired.size() && repaired[k] == r) v[2 * r + 1] = repairedFrom[k++];
    const Vec3 uncut = v[2 * r + 1];
    if (const auto cut = lastCrossing(v, 2 * r, {}, &tree)) {
      v[2 * r + 1].x = static_cast<float>(cut->x);
      v[2 * r + 1].y = static_cast<float>(cut->y);
      keptRibs.push_back(r);
      keptFrom.push_back(uncut);
    }
    if (!sameBits(before, v[2 * r + 1])) changed.add(2 * r + 1, 2 * r + 2);
  }
  for (; k < repaired.size(); ++k) {
    keptRibs.push_back(repaired[k]);
    keptFrom.push_back(repairedFrom[k]);
  }
  repaired.swap(keptRibs);
  repairedFrom.swap(keptFrom);
}

std::optional<OutlinePatch> patchVertical(const StripOutlineInput& input, const SampleSplice& sp, std::size_t mOld,
                                          StripOutline& outline) {
  const std::span<const Vec3> pts = input.segmentPoints;
  const std::size_t m = pts.size(), end = sp.first + sp.added;
  if (outline.vertexes.size() != 6 * (mOld - 1)) return std::nullopt;
  const Vec3 offset = planarOffset(input.offset);
  const Vec3 down{0, std::isfinite(input.thickness) ? input.thickness : 0.0f, 0};
  // Group g stands on samples g and g + 1.
  const std::size_t g0 = sp.first > 0 ? sp.first - 1 : 0;
  const std::size_t newEnd = std::min(end, m - 1), oldEnd = std::min<std::size_t>(sp.first + sp.removed, mOld - 1);
  PointList groups(6 * (newEnd - g0));
  // The whole build's depths: the width scales apply, the outline having every point.
  const std::span<const float> widths = input.options.widthScales;
  const auto below = [&](std::size_t i) { return widths.size() == m ? down * widths[i] : down; };
  for (std::size_t g = g0; g < newEnd; ++g)
    verticalGroup(pts[g], pts[g + 1], offset, below(g), below(g + 1), &groups[6 * (g - g0)]);
  if (!allFinite(groups)) return std::nullopt;
  spliceRange<Vec3>(outline.vertexes, 6 * g0, 6 * (oldEnd - g0), groups);
  OutlinePatch patch{static_cast<uint32_t>(6 * g0), static_cast<uint32_t>(6 * (oldEnd - g0)),
                     static_cast<uint32_t>(groups.size()), {static_cast<uint32_t>(outline.vertexes.size()), {}}};
  patch.changed.add(patch.firstVertex, patch.firstVertex + patch.addedVertices);
  return patch;
}

std::optional<OutlinePatch> patchTangent(const StripOutlineInput& input, const SampleSplice& sp, std::size_t mOld,
                                         StripOutline& outline, RepairIndex* index) {
  const std::span<const Vec3> pts = input.segmentPoints;
  const std::size_t m = pts.size(), end = sp.first + sp.added;
  const std::vector<uint32_t>& bevels = outline.bevelledKinks;  // points with two pairs
  if (outline.vertexes.size() != 2 * (mOld + bevels.size())) return std::nullopt;
  if (outline.repairedFrom.size() != outline.repairedRibs.size()) return std::nullopt;
  const bool repair = input.mode == TerrainRenderMode::TANGENT_MODE;
  const Vec3 offset = planarOffset(input.offset);
  Path path(pts, &offset);
  const bool ring = path.extendRing(input.options.closed);
  const std::size_t count = path.size();
  const auto same = [&](std::size_t i, std::size_t j) {
    const D2 a = path[i], b = path[j];
    return a.x == b.x && a.y == b.y;
  };
  // A zero-length step takes its direction from further along: from across the stretch's start,
  // or, in a run of equal points at the end, from behind it.
  if (sp.first >= 2 && same(sp.first - 2, sp.first - 1)) return std::nullopt;
  std::size_t tail = count - 1;
  while (tail > 0 && same(tail - 1, tail)) --tail;
  if (tail < count - 1 && tail <= end + 1) return std::nullopt;

  // Pair i stands on samples i − 1, i + 1 and its own. A ring keeps pairs 1 … m − 1 of its path
  // and starts on a copy of pair m − 1 (wrapRing), which stands on sample 1 too, across the seam.
  std::size_t lo = sp.first > 0 ? sp.first - 1 : 0;
  std::size_t hiNew = std::min(end + 1, count), hiOld = std::min<std::size_t>(sp.first + sp.removed + 1, mOld + ring);
  bool seam = false;
  if (ring) {
    seam = lo == 0 || sp.first <= 1 || hiNew >= m - 1 || hiOld >= mOld - 1;
    lo = std::max<std::size_t>(lo, 1);
    hiNew = std::min(hiNew, m);
    hiOld = std::min(hiOld, mOld);
    if (hiNew < lo || hiOld < lo) return std::nullopt;
  }
  // Points [lo, hiNew) are built again, [lo, hiOld) before. With kinks the stretch grows until
  // every kink whose corner reads a rebuilt pair is rebuilt with it: none stands within
  // kKinkMargin points of its ends (a fold test reads the neighbouring pairs), every pair a fold
  // search read before lies in it, and every search made now stays inside it. Kinks near a
  // ring's seam are left to a whole build.
  const std::span<const uint32_t> kinkPoints = input.options.kinks;
  const bool kinked = !kinkPoints.empty();
  if (kinked && seam) return std::nullopt;
  const std::size_t oldPairs = mOld + bevels.size();
  const auto pairOf = [&](std::size_t point) {  // in the outline before
    return point + static_cast<std::size_t>(std::lower_bound(bevels.begin(), bevels.end(), point) - bevels.begin());
  };
  const auto pointOf = [&](std::size_t pair) {  // the point whose pairs hold `pair`, before
    std::size_t point = std::min(pair, mOld - 1);
    while (point > 0 && pairOf(point) > pair) --point;
    return point;
  };
  const auto growTo = [&](std::size_t newLo, std::size_t newHi) {  // new points; false: unchanged
    newHi = std::min(newHi, count);
    const bool grows = newLo < lo || newHi > hiNew;
    if (newLo < lo) lo = newLo;
    if (newHi > hiNew) {
      hiOld += newHi - hiNew;
      hiNew = newHi;
    }
    return grows;
  };
  constexpr std::size_t kKinkMargin = 2, kMostGrowths = 8;
  const Extrusion x = extrusionOf(!repair, input.thickness, input.options);
  const auto range = repair ? tangentRange : centerRange;
  std::vector<KinkPairs> kinks;
  std::vector<PairRange> searches;
  TangentOutline made;
  std::size_t pLo = lo, pHiOld = hiOld, pHiNew = hiNew;
  for (std::size_t growths = 0;; ++growths) {
    if (growths == kMostGrowths) return std::nullopt;
    for (bool grown = kinked; grown;) {
      grown = false;
      auto q = std::lower_bound(kinkPoints.begin(), kinkPoints.end(), lo > kKinkMargin ? lo - kKinkMargin : 0);
      if (q != kinkPoints.end() && *q < lo + kKinkMargin && lo > 0)
        grown = growTo(*q > kKinkMargin ? *q - kKinkMargin : 0, hiNew) || grown;
      // The last kink short of hiNew + kKinkMargin must stand kKinkMargin points inside.
      q = std::lower_bound(kinkPoints.begin(), kinkPoints.end(), hiNew + kKinkMargin);
      if (q != kinkPoints.begin() && *std::prev(q) + kKinkMargin + 1 > hiNew)
        grown = growTo(lo, *std::prev(q) + kKinkMargin + 1) || grown;
      for (const PairRange& r : outline.foldSearches) {
        const std::size_t first = pairOf(lo), last = pairOf(hiOld);
        if (r.last >= first && r.first < last) {
          const std::size_t a = pointOf(r.first), b = pointOf(r.last) + 1;
          grown = growTo(std::min(a, lo), b > hiOld ? hiNew + (b - hiOld) : hiNew) || grown;
        }
      }
    }
    if (kinked && ring && (lo <= kKinkMargin + 1 || hiNew + kKinkMargin + 1 >= m)) return std::nullopt;
    // The stretch in pairs (a bevelled kink has two).
    pLo = pairOf(lo);
    pHiOld = pairOf(hiOld);

    // The pairs of the stretch by the whole build's own loop; a parallel joint among them is
    // counted (and logged) by a whole build.
    KinkCursor kinkCursor(kinkPoints, ring, count - 2);
    kinks.clear();
    made = {};
    made.vertexes.reserve(2 * (hiNew - lo + 1));
    range(path, lo, hiNew, x, kinkCursor, pLo, made, kinks);
    if (seam) range(path, m - 1, m, x, kinkCursor, m - 1, made, kinks);  // checked with the rest, taken off below
    pHiNew = pLo + made.vertexes.size() / 2 - (seam ? 1 : 0);
    if (!kinked) break;
    // The stretch's kinks as unfoldKinks takes them, each searched at most to the stretch's ends;
    // a search that reaches an end the curve goes on past needs a longer stretch.
    const std::size_t newLast = oldPairs - (pHiOld - pLo) + (pHiNew - pLo) - 1;
    const std::size_t searchLo = lo > 0 ? pLo : (ring ? 1 : 0), searchHi = hiNew < count ? pHiNew - 1 : newLast;
    searches.clear();
    bool reachedLo = false, reachedHi = false;
    for (std::size_t i = 0; i < kinks.size(); ++i) {
      const KinkPairs& k = kinks[i];
      const KinkSearch found = unfoldKinkAt(made.vertexes, pLo, k, searchLo, k.last, searchHi);
      if (found.searched) {
        searches.insert(searches.end(), {found.in, found.out});
        reachedLo = reachedLo || (lo > 0 && found.in.first <= pLo);
        reachedHi = reachedHi || (hiNew < count && found.out.last + 1 >= pHiNew);
      }
      shareKinkInner(made.vertexes, pLo, k);
    }
    if (!reachedLo && !reachedHi) break;
    constexpr std::size_t kReach = kKinkFoldWindow + kKinkMargin + 1;
    growTo(reachedLo ? (lo > kReach ? lo - kReach : 0) : lo, reachedHi ? hiNew + kReach : hiNew);
  }
  // A zero-length step takes its direction from further along (see above), from the stretch.
  if (kinked && lo >= 1 && same(lo - 1, lo)) return std::nullopt;
  if (kinked && tail < count - 1 && tail <= hiNew) return std::nullopt;
  if (!made.parallelPoints.empty()) return std::nullopt;
  PointList& rebuilt = made.vertexes;
  if (!allFinite(rebuilt)) return std::nullopt;
  const Vec3 seamUpper = seam ? rebuilt[rebuilt.size() - 2] : Vec3{}, seamLower = seam ? rebuilt.back() : Vec3{};
  if (seam) rebuilt.resize(rebuilt.size() - 2);

  PointList& v = outline.vertexes;
  // The upper edges that change (edge e runs from pair e to e + 1), as they were.
  std::vector<SegmentBox> changedEdges;
  std::vector<uint32_t> changedEdgeIndices;  // after the splice
  bool collect = false;
  const auto addEdge = [&](std::size_t e) {
    changedEdges.push_back(widened(boxOf(D2::of(v[2 * e]), D2::of(v[2 * e + 2]))));
    if (collect) changedEdgeIndices.push_back(static_cast<uint32_t>(e));
  };
  const auto addEdges = [&](std::size_t first, std::size_t last, std::size_t pairs) {
    for (std::size_t e = first > 0 ? first - 1 : 0; e < last && e + 1 < pairs; ++e) addEdge(e);
  };
  const auto addSeamEdges = [&](std::size_t pairs) {
    addEdge(0);
    addEdge(pairs - 2);
  };
  if (repair) {
    addEdges(pLo, pHiOld, oldPairs);
    if (seam) addSeamEdges(oldPairs);
  }

  spliceRange<Vec3>(v, 2 * pLo, 2 * (pHiOld - pLo), rebuilt);
  const PairSplice spliced{pLo, pHiOld - pLo, pHiNew - pLo};
  const std::size_t pairs = v.size() / 2;
  OutlinePatch patch{static_cast<uint32_t>(2 * pLo), static_cast<uint32_t>(2 * (pHiOld - pLo)),
                     static_cast<uint32_t>(rebuilt.size()), {static_cast<uint32_t>(v.size()), {}}};
  patch.changed.add(patch.firstVertex, patch.firstVertex + patch.addedVertices);
  OutlineChange dirty{static_cast<uint32_t>(pairs), {}};
  dirty.add(static_cast<uint32_t>(pLo), static_cast<uint32_t>(pHiNew));
  if (seam) {
    v[2 * (pairs - 1)] = seamUpper;
    v[2 * (pairs - 1) + 1] = seamLower;
    v[0] = v[2 * (pairs - 1)];
    v[1] = v[2 * (pairs - 1) + 1];
    patch.changed.add(0, 2);
    patch.changed.add(static_cast<uint32_t>(2 * (pairs - 1)), static_cast<uint32_t>(2 * pairs));
    dirty.add(0, 1);
    dirty.add(static_cast<uint32_t>(pairs - 1), static_cast<uint32_t>(pairs));
  }

  // The repaired ribs of the stretch are gone; those after it moved along.
  auto& ribs = outline.repairedRibs;
  auto& from = outline.repairedFrom;
  const long shift = static_cast<long>(pHiNew) - static_cast<long>(pHiOld);  // in pairs
  std::size_t kept = 0;
  for (std::size_t k = 0; k < ribs.size(); ++k) {
    if (ribs[k] >= pLo && ribs[k] < pHiOld) continue;
    const uint32_t r = ribs[k] >= pHiOld ? static_cast<uint32_t>(static_cast<long>(ribs[k]) + shift) : ribs[k];
    ribs[kept] = r;
    from[kept++] = from[k];
  }
  ribs.resize(kept);
  from.resize(kept);
  // So did the parallel joints (none is in the stretch), the bevels and the fold searches.
  const long pointShift = static_cast<long>(hiNew) - static_cast<long>(hiOld);
  auto& parallel = outline.parallelPoints;
  std::erase_if(parallel, [&](uint32_t i) { return (i >= lo && i < hiOld) || (seam && i + 1 == mOld); });
  for (uint32_t& i : parallel)
    if (i >= hiOld) i = static_cast<uint32_t>(static_cast<long>(i) + pointShift);
  outline.parallelJoints = static_cast<int>(parallel.size());
  auto& bevelled = outline.bevelledKinks;
  const auto bevelsFrom = std::lower_bound(bevelled.begin(), bevelled.end(), static_cast<uint32_t>(lo));
  const auto bevelsTo = std::lower_bound(bevelsFrom, bevelled.end(), static_cast<uint32_t>(hiOld));
  for (auto i = bevelsTo; i != bevelled.end(); ++i) *i = static_cast<uint32_t>(static_cast<long>(*i) + pointShift);
  bevelled.insert(bevelled.erase(bevelsFrom, bevelsTo), made.bevelledKinks.begin(), made.bevelledKinks.end());
  auto& folds = outline.foldSearches;
  std::erase_if(folds, [&](const PairRange& r) { return r.last >= pLo && r.first < pHiOld; });  // all inside
  for (PairRange& r : folds)
    if (r.first >= pHiOld) r = {static_cast<uint32_t>(r.first + shift), static_cast<uint32_t>(r.last + shift)};
  folds.insert(std::find_if(folds.begin(), folds.end(), [&](const PairRange& r) { return r.first >= pLo; }),
               searches.begin(), searches.end());

  if (repair || index) {
    collect = true;
    addEdges(pLo, pHiNew, pairs);
    if (seam) addSeamEdges(pairs);
  }
  if (repair) {
    RepairIndex scratch;
    repairAgain(v, dirty, changedEdges, changedEdgeIndices, spliced, ribs, from, index ? *index : scratch,
                patch.changed);
  } else if (index) {
    updateEdgeIndex(v, changedEdgeIndices, spliced, *index);
  }
  return patch;
}

}  // namespace

std::optional<OutlinePatch> patchStripOutline(const StripOutlineInput& input, const SampleSplice& splice,
                                              StripOutline& outline, RepairIndex* index) {
  const std::span<const Vec3> pts = input.segmentPoints;
  const std::size_t m = pts.size();
  if (outline.status != OutlineStatus::Ok || splice.first + splice.added > m || m + splice.removed < splice.added)
    return std::nullopt;
  const std::size_t mOld = m + splice.removed - splice.added;
  if (m < 8 || mOld < 8 || splice.first + splice.removed > mOld) return std::nullopt;
  const Vec3 offset = planarOffset(input.offset);
  if (!allUsable(pts.subspan(splice.first, splice.added), &offset)) return std::nullopt;
  if (input.mode == TerrainRenderMode::TANGENT_MODE || input.mode == TerrainRenderMode::TANGENT_MODE_CENTER)
    return patchTangent(input, splice, mOld, outline, index);
  return patchVertical(input, splice, mOld, outline);
}

}  // namespace vl
