#include "engine/physics2d/convex_cover.h"

#include <algorithm>
#include <utility>

#include "engine/core/invariant.h"
#include "engine/core/world_bound.h"

namespace vl {
namespace {

// A pinch (the region to cut again meeting itself at a corner) is undone by taking in every piece
// around it; after this many rounds of that the update gives up.
constexpr int kMaxWidenings = 8;

// moved_ marks: a point that moved, and an unmoved point at the other end of a moved edge.
constexpr uint8_t kMoved = 1;
constexpr uint8_t kAnchor = 2;

uint64_t edgeKey(uint32_t from, uint32_t to) { return (static_cast<uint64_t>(from) << 32) | to; }

/// An edge between two ring points with its extent, for the sweep in movedEdgesAreClear.
struct SweptEdge {
  double start, end, low, high;  // along and across the sweep axis
  uint32_t a, b;
  bool moved;
};

}  // namespace

void ConvexCover::clear() {
  ring_.clear();
  pieces_.clear();
  cornerUse_.clear();
}

uint32_t ConvexCover::ringIndexOf(size_t outlineIndex) const {
  return static_cast<uint32_t>(reversed_ ? ring_.size() - 1 - outlineIndex : outlineIndex);
}

bool ConvexCover::runsAlongOutline(uint32_t from, uint32_t to) const {
  // An edge of a piece runs along the outline when the ring points it passes are corners of no
  // piece: the full build dropped them as flat. A diagonal meets a corner at once.
  const uint32_t last = static_cast<uint32_t>(ring_.size() - 1);
  if (from == to) return false;
  for (uint32_t i = from == last ? 0 : from + 1; i != to; i = i == last ? 0 : i + 1)
    if (cornerUse_[i] > 0) return false;
  return true;
}

void ConvexCover::markOutlineEdges(Piece& piece) const {
  piece.outlineEdges = 0;
  for (uint32_t k = 0; k < piece.count; ++k)
    if (runsAlongOutline(piece.corner[k], piece.corner[(k + 1) % piece.count])) piece.outlineEdges |= 1u << k;
}

void ConvexCover::reset(std::span<const Vec2> outline, const ConvexDecomposition& full,
                        const ConvexDecompositionOptions& options) {
  clear();
  const size_t n = outline.size();
  if (n < 3 || n >= UINT32_MAX / 2 || !full.problems.empty() || full.pieces.empty() || outline.front() == outline.back())
    return;
  limits_.minVertexDistance = std::max(0.0, double{options.minVertexDistance});
  limits_.minArea = std::max(0.0, double{options.minPieceArea});
  limits_.maxCorners = static_cast<size_t>(std::clamp(options.maxVertices, 3, static_cast<int>(kMaxPieceCorners)));
  if (full.corners.size() != full.pieces.size()) return;  // Clipper made corners of its own
  reversed_ = signedDoubleArea(outline) < 0;  // the full build turns a clockwise outline round
  ring_.resize(n);
  for (size_t i = 0; i < n; ++i) ring_[ringIndexOf(i)] = {outline[i].x, outline[i].y};
  cornerUse_.assign(n, 0);
  pieces_.reserve(full.pieces.size());
  for (size_t p = 0; p < full.pieces.size(); ++p) {
    const size_t count = full.pieces[p].size();
    if (count < 3 || count > kMaxPieceCorners) return clear();
    Piece piece;
    piece.count = static_cast<uint32_t>(count);
    for (uint32_t k = 0; k < piece.count; ++k) {
      if (full.corners[p][k] >= n) return clear();
      piece.corner[k] = ringIndexOf(full.corners[p][k]);
      ++cornerUse_[piece.corner[k]];
    }
    pieces_.push_back(piece);
  }
  for (Piece& piece : pieces_) markOutlineEdges(piece);
}

std::vector<Vec2> ConvexCover::cornersOf(const Piece& piece) const {
  std::vector<Vec2> corners;
  corners.reserve(piece.count);
  for (uint32_t k = 0; k < piece.count; ++k) {
    const PlanePoint& p = ring_[piece.corner[k]];
    corners.push_back({static_cast<float>(p[0]), static_cast<float>(p[1])});
  }
  return corners;
}

std::vector<std::vector<Vec2>> ConvexCover::pieces() const {
  std::vector<std::vector<Vec2>> out;
  out.reserve(pieces_.size());
  for (const Piece& piece : pieces_) out.push_back(cornersOf(piece));
  return out;
}

bool ConvexCover::border(const std::vector<uint8_t>& gone, std::vector<BorderEdge>& edges) const {
  // Edges of gone pieces met from both sides lie inside the region; the rest is its border:
  // runs along the outline, and edges shared with kept pieces.
  std::vector<uint64_t> inner;
  for (size_t p = 0; p < pieces_.size(); ++p) {
    if (!gone[p]) continue;
    const Piece& piece = pieces_[p];
    for (uint32_t k = 0; k < piece.count; ++k)
      if (!(piece.outlineEdges >> k & 1))
        inner.push_back(edgeKey(piece.corner[k], piece.corner[k + 1 < piece.count ? k + 1 : 0]));
  }
  std::sort(inner.begin(), inner.end());
  edges.clear();
  for (size_t p = 0; p < pieces_.size(); ++p) {
    if (!gone[p]) continue;
    const Piece& piece = pieces_[p];
    for (uint32_t k = 0; k < piece.count; ++k) {
      const uint32_t a = piece.corner[k], b = piece.corner[k + 1 < piece.count ? k + 1 : 0];
      const bool along = piece.outlineEdges >> k & 1;
      if (along || !std::binary_search(inner.begin(), inner.end(), edgeKey(b, a))) edges.push_back({a, b, along});
    }
  }
  std::sort(edges.begin(), edges.end(), [](const BorderEdge& l, const BorderEdge& r) { return l.from < r.from; });
  for (size_t i = 1; i < edges.size(); ++i)
    if (edges[i].from == edges[i - 1].from) return false;  // a pinch
  return true;
}

bool ConvexCover::movedEdgesAreClear(const std::vector<std::vector<uint32_t>>& loops,
                                     const std::vector<uint8_t>& gone) const {
  const uint32_t n = static_cast<uint32_t>(next_.size());
  auto nextOf = [n](uint32_t i) { return i + 1 == n ? 0 : i + 1; };
  // The box of every edge with a moved end: nothing outside it can touch one.
  double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
  for (uint32_t i = 0; i < n; ++i)
    if (moved_[i] == kMoved)
      for (uint32_t j : {i == 0 ? n - 1 : i - 1, i, nextOf(i)})
        for (int axis = 0; axis < 2; ++axis) {
          lo[axis] = std::min(lo[axis], next_[j][axis]);
          hi[axis] = std::max(hi[axis], next_[j][axis]);
        }
  const int along = hi[0] - lo[0] >= hi[1] - lo[1] ? 0 : 1, across = 1 - along;
  std::vector<SweptEdge> swept;
  auto add = [&](uint32_t a, uint32_t b, bool moved) {
    const PlanePoint& p = next_[a];
    const PlanePoint& q = next_[b];
    const SweptEdge e{std::min(p[along], q[along]), std::max(p[along], q[along]), std::min(p[across], q[across]),
                      std::max(p[across], q[across]), a, b, moved};
    if (e.end < lo[along] || e.start > hi[along] || e.high < lo[across] || e.low > hi[across]) return;
    swept.push_back(e);
  };
  // The new outline's edges.
  for (uint32_t i = 0; i < n; ++i) add(i, nextOf(i), moved_[i] == kMoved || moved_[nextOf(i)] == kMoved);
  // The region's straight edges, shared with kept pieces.
  for (const std::vector<uint32_t>& loop : loops)
    for (size_t k = 0; k < loop.size(); ++k) {
      const uint32_t a = loop[k], b = loop[(k + 1) % loop.size()];
      if (b != nextOf(a)) add(a, b, false);
    }
  // Kept pieces: their edges along the outline that skip flat points, and their corners where a
  // moved edge starts: the edge must leave the corner outside the piece.
  for (size_t p = 0; p < pieces_.size(); ++p) {
    if (gone[p]) continue;
    const Piece& piece = pieces_[p];
    for (uint32_t k = 0; k < piece.count; ++k) {
      const uint32_t v = piece.corner[k], w = piece.corner[k + 1 < piece.count ? k + 1 : 0];
      if ((piece.outlineEdges >> k & 1) && w != nextOf(v)) add(v, w, false);
      if (moved_[v] != kAnchor) continue;
      const PlanePoint& corner = next_[v];
      const PlanePoint& before = next_[piece.corner[k == 0 ? piece.count - 1 : k - 1]];
      const PlanePoint& after = next_[w];
      for (uint32_t m : {v == 0 ? n - 1 : v - 1, nextOf(v)}) {
        if (moved_[m] != kMoved) continue;
        // Inside (or along the sides of) the corner's angle: left of both edges at the corner.
        const PlanePoint& to = next_[m];
        if (cross(corner, after, to) >= 0 && cross(before, corner, to) >= 0) return false;
      }
    }
  }
  std::sort(swept.begin(), swept.end(), [](const SweptEdge& l, const SweptEdge& r) { return l.start < r.start; });
  for (size_t s = 0; s < swept.size(); ++s) {
    const SweptEdge& e = swept[s];
    for (size_t t = s + 1; t < swept.size() && swept[t].start <= e.end; ++t) {
      const SweptEdge& f = swept[t];
      if (!e.moved && !f.moved) continue;
      if (f.low > e.high || f.high < e.low) continue;
      if (e.a == f.a || e.a == f.b || e.b == f.a || e.b == f.b) continue;  // meet at a shared point
      if (segmentsTouch(next_[e.a], next_[e.b], next_[f.a], next_[f.b])) return false;
    }
  }
  return true;
}

bool ConvexCover::reshapedPiecesHold(const std::vector<uint8_t>& touched) const {
  const uint32_t n = static_cast<uint32_t>(next_.size());
  const uint32_t last = n - 1;
  const double flat2 = 0.25 * limits_.minVertexDistance * limits_.minVertexDistance;
  double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
  std::array<PlanePoint, kMaxPieceCorners> corners;
  for (size_t p = 0; p < pieces_.size(); ++p) {
    if (!touched[p]) continue;
    const Piece& piece = pieces_[p];
    for (uint32_t k = 0; k < piece.count; ++k) {
      corners[k] = next_[piece.corner[k]];
      for (int axis = 0; axis < 2; ++axis) {
        lo[axis] = std::min(lo[axis], corners[k][axis]);
        hi[axis] = std::max(hi[axis], corners[k][axis]);
      }
    }
    if (!fitsBox2D(std::span<const PlanePoint>(corners.data(), piece.count), limits_)) return false;
    // The points an edge along the outline skips stay as close to it as the full build drops them.
    for (uint32_t k = 0; k < piece.count; ++k) {
      if (!(piece.outlineEdges >> k & 1)) continue;
      const PlanePoint& a = corners[k];
      const PlanePoint& b = corners[k + 1 < piece.count ? k + 1 : 0];
      const double chord2 = distanceSquared(a, b);
      const uint32_t to = piece.corner[k + 1 < piece.count ? k + 1 : 0];
      for (uint32_t i = piece.corner[k] == last ? 0 : piece.corner[k] + 1; i != to; i = i == last ? 0 : i + 1) {
        const double twiceArea = cross(a, next_[i], b);
        if (twiceArea * twiceArea >= flat2 * chord2) return false;
      }
    }
  }
  // The pieces' edges along the outline, near the touched pieces: those of touched pieces may not
  // touch any other but their neighbours at a shared end.
  const int along = hi[0] - lo[0] >= hi[1] - lo[1] ? 0 : 1, across = 1 - along;
  std::vector<SweptEdge> swept;
  for (size_t p = 0; p < pieces_.size(); ++p) {
    const Piece& piece = pieces_[p];
    for (uint32_t k = 0; k < piece.count; ++k) {
      if (!(piece.outlineEdges >> k & 1)) continue;
      const uint32_t a = piece.corner[k], b = piece.corner[k + 1 < piece.count ? k + 1 : 0];
      const PlanePoint& pa = next_[a];
      const PlanePoint& pb = next_[b];
      const SweptEdge e{std::min(pa[along], pb[along]), std::max(pa[along], pb[along]),
                        std::min(pa[across], pb[across]), std::max(pa[across], pb[across]), a, b, touched[p] != 0};
      if (e.end < lo[along] || e.start > hi[along] || e.high < lo[across] || e.low > hi[across]) continue;
      swept.push_back(e);
    }
  }
  std::sort(swept.begin(), swept.end(), [](const SweptEdge& l, const SweptEdge& r) { return l.start < r.start; });
  for (size_t s = 0; s < swept.size(); ++s) {
    const SweptEdge& e = swept[s];
    for (size_t t = s + 1; t < swept.size() && swept[t].start <= e.end; ++t) {
      const SweptEdge& f = swept[t];
      if ((!e.moved && !f.moved) || f.low > e.high || f.high < e.low) continue;
      if (e.a == f.a || e.a == f.b || e.b == f.a || e.b == f.b) continue;
      if (segmentsTouch(next_[e.a], next_[e.b], next_[f.a], next_[f.b])) return false;
    }
  }
  return true;
}

CoverChange ConvexCover::keepReshaped(const std::vector<uint8_t>& touched) {
  // As any change: the untouched pieces in their order, then the touched ones, same corners.
  CoverChange change;
  change.reshaped = true;
  std::vector<Piece> reshaped;
  size_t keptCount = 0;
  for (size_t p = 0; p < pieces_.size(); ++p) {
    if (!touched[p]) {
      if (keptCount != p) pieces_[keptCount] = pieces_[p];
      ++keptCount;
      continue;
    }
    change.removed.push_back(static_cast<uint32_t>(p));
    reshaped.push_back(pieces_[p]);
  }
  pieces_.resize(keptCount);
  ring_.swap(next_);
  change.added.reserve(reshaped.size());
  for (const Piece& piece : reshaped) {
    change.added.push_back(cornersOf(piece));
    pieces_.push_back(piece);
  }
  return change;
}

std::optional<std::vector<uint32_t>> ConvexCover::movedPoints(std::span<const Vec2> outline,
                                                              const OutlineChange* changed) {
  // The points that moved, checked as the full build's cleaning would have them. With a change
  // told, only its spans are compared: ascending, as the full compare meets them.
  const size_t n = ring_.size();
  next_.assign(ring_.begin(), ring_.end());
  moved_.assign(n, 0);
  std::vector<uint32_t> moved;
  auto compare = [&](size_t i) {
    const uint32_t r = ringIndexOf(i);
    const Vec2 v = outline[i];
    if (double{v.x} == ring_[r][0] && double{v.y} == ring_[r][1]) return true;
    if (!v.isFinite() || !withinWorldBound(v)) return false;
    next_[r] = {v.x, v.y};
    moved_[r] = kMoved;
    moved.push_back(r);
    return true;
  };
  const bool told = changed && changed->count == n && changed->wellFormed();
  if (told) {
    for (const IndexSpan& span : changed->spans)
      for (size_t i = span.first; i < span.last; ++i)
        if (!compare(i)) return std::nullopt;
#if !defined(NDEBUG) || defined(VORLANE_CHECK_INVARIANTS)
    // Where the checks are on, the whole outline: the caller's change must hold every move.
    for (size_t i = 0; i < n; ++i) {
      const uint32_t r = ringIndexOf(i);
      VL_ASSERT(changed->contains(static_cast<uint32_t>(i)) ||
                    (double{outline[i].x} == ring_[r][0] && double{outline[i].y} == ring_[r][1]),
                "a point outside the change the caller told is the one the cover stands on");
    }
#endif
  } else {
    for (size_t i = 0; i < n; ++i)
      if (!compare(i)) return std::nullopt;
  }
  if (moved.empty()) return moved;
  if (4 * moved.size() > 3 * n) return std::nullopt;
  const double minD2 = limits_.minVertexDistance * limits_.minVertexDistance;
  const uint32_t lastIndex = static_cast<uint32_t>(n - 1);
  for (uint32_t r : moved)
    for (uint32_t m : {r == 0 ? lastIndex : r - 1, r == lastIndex ? 0 : r + 1}) {
      if (distanceSquared(next_[r], next_[m]) < minD2) return std::nullopt;
      if (moved_[m] != kMoved) moved_[m] = kAnchor;
    }
  if (doubleArea(next_) <= 0) return std::nullopt;
  return moved;
}

std::vector<uint8_t> ConvexCover::touchedPieces() const {
  // The pieces that go: a moved point is a corner, or an edge along the outline passes one.
  const uint32_t lastIndex = static_cast<uint32_t>(ring_.size() - 1);
  std::vector<uint8_t> gone(pieces_.size(), 0);
  for (size_t p = 0; p < pieces_.size(); ++p) {
    const Piece& piece = pieces_[p];
    bool touched = false;
    for (uint32_t k = 0; k < piece.count && !touched; ++k) {
      touched = moved_[piece.corner[k]] == kMoved;
      if (touched || !(piece.outlineEdges >> k & 1)) continue;
      const uint32_t a = piece.corner[k], b = piece.corner[k + 1 < piece.count ? k + 1 : 0];
      for (uint32_t i = a == lastIndex ? 0 : a + 1; i != b && !touched; i = i == lastIndex ? 0 : i + 1)
        touched = moved_[i] == kMoved;
    }
    gone[p] = touched;
  }
  return gone;
}

bool ConvexCover::borderWithoutPinches(std::vector<uint8_t>& gone, size_t& goneCount,
                                       std::vector<BorderEdge>& edges) const {
  // The region's border, widened until it never meets itself at a corner.
  for (int round = 0; !border(gone, edges); ++round) {
    if (round == kMaxWidenings) return false;
    std::vector<uint8_t> pinch(ring_.size(), 0);
    for (size_t i = 1; i < edges.size(); ++i)
      if (edges[i].from == edges[i - 1].from) pinch[edges[i].from] = 1;
    for (size_t p = 0; p < pieces_.size(); ++p)
      for (uint32_t k = 0; k < pieces_[p].count && !gone[p]; ++k)
        if (pinch[pieces_[p].corner[k]]) {
          gone[p] = 1;
          ++goneCount;
        }
  }
  return true;
}

bool ConvexCover::walkLoops(const std::vector<BorderEdge>& edges, std::vector<std::vector<uint32_t>>& loops) const {
  // Its loops: each run along the outline passes every ring point between its ends.
  const uint32_t lastIndex = static_cast<uint32_t>(ring_.size() - 1);
  std::vector<uint8_t> walked(edges.size(), 0);
  auto edgeFrom = [&](uint32_t from) -> size_t {
    auto it = std::lower_bound(edges.begin(), edges.end(), from,
                               [](const BorderEdge& e, uint32_t v) { return e.from < v; });
    return it != edges.end() && it->from == from ? static_cast<size_t>(it - edges.begin()) : edges.size();
  };
  for (size_t first = 0; first < edges.size(); ++first) {
    if (walked[first]) continue;
    std::vector<uint32_t>& loop = loops.emplace_back();
    size_t e = first;
    do {
      walked[e] = 1;
      const BorderEdge& edge = edges[e];
      loop.push_back(edge.from);
      if (edge.alongOutline)
        for (uint32_t i = edge.from == lastIndex ? 0 : edge.from + 1; i != edge.to; i = i == lastIndex ? 0 : i + 1)
          loop.push_back(i);
      e = edgeFrom(edge.to);
      if (e == edges.size() || (walked[e] && e != first)) return false;
    } while (e != first);
    if (loop.size() < 3) return false;
    Ring ring;
    ring.reserve(loop.size());
    for (uint32_t i : loop) ring.push_back(next_[i]);
    if (doubleArea(ring) <= 0) return false;  // a hole: a kept piece the region surrounds
  }
  return true;
}

bool ConvexCover::cutLoops(const std::vector<std::vector<uint32_t>>& loops, const std::vector<uint8_t>& gone,
                           std::vector<Piece>& made) const {
  // Cut each loop again. Corners of kept pieces on it stay, so the new pieces meet them exactly.
  std::vector<uint8_t> keptCorner(ring_.size(), 0);
  for (size_t p = 0; p < pieces_.size(); ++p)
    if (!gone[p])
      for (uint32_t k = 0; k < pieces_[p].count; ++k) keptCorner[pieces_[p].corner[k]] = 1;
  std::vector<PlanePoint> fixedCorners;
  PieceLimits recutLimits = limits_;
  recutLimits.dropFlatCorners = false;  // see PieceLimits: the next frame's move keeps these pieces
  for (const std::vector<uint32_t>& loop : loops) {
    PolygonWithHoles polygon;
    fixedCorners.clear();
    polygon.outer.reserve(loop.size());
    for (uint32_t i : loop) {
      polygon.outer.push_back(next_[i]);
      if (keptCorner[i]) fixedCorners.push_back(next_[i]);
    }
    std::sort(fixedCorners.begin(), fixedCorners.end());
    const ConvexPieces cut = convexPieces(polygon, recutLimits, fixedCorners);
    if (cut.slivers > 0 || cut.untriangulatedArea > 0) return false;  // the full build reports what it drops
    for (size_t c = 0; c < cut.pieces.size(); ++c) {
      Piece piece;
      piece.count = static_cast<uint32_t>(cut.pieces[c].size());
      for (uint32_t k = 0; k < piece.count; ++k) piece.corner[k] = loop[cut.sources[c][k]];
      made.push_back(piece);
    }
  }
  return true;
}

CoverChange ConvexCover::replacePieces(const std::vector<uint8_t>& gone, std::vector<Piece>& made) {
  // Nothing can fail from here on: take the change.
  CoverChange change;
  for (size_t p = 0; p < pieces_.size(); ++p)
    if (gone[p]) {
      change.removed.push_back(static_cast<uint32_t>(p));
      for (uint32_t k = 0; k < pieces_[p].count; ++k) --cornerUse_[pieces_[p].corner[k]];
    }
  size_t keptCount = 0;
  for (size_t p = 0; p < pieces_.size(); ++p) {
    if (gone[p]) continue;
    if (keptCount != p) pieces_[keptCount] = pieces_[p];
    ++keptCount;
  }
  pieces_.resize(keptCount);
  ring_.swap(next_);
  for (const Piece& piece : made)
    for (uint32_t k = 0; k < piece.count; ++k) ++cornerUse_[piece.corner[k]];
  change.added.reserve(made.size());
  for (Piece& piece : made) {
    markOutlineEdges(piece);
    change.added.push_back(cornersOf(piece));
    pieces_.push_back(piece);
  }
  return change;
}

std::optional<CoverChange> ConvexCover::update(std::span<const Vec2> outline, const OutlineChange* changed) {
  if (ring_.empty() || outline.size() != ring_.size()) return std::nullopt;
  const std::optional<std::vector<uint32_t>> moved = movedPoints(outline, changed);
  if (!moved) return std::nullopt;
  if (moved->empty()) return CoverChange{};

  std::vector<uint8_t> gone = touchedPieces();
  size_t goneCount = static_cast<size_t>(std::count(gone.begin(), gone.end(), uint8_t{1}));
  if (goneCount > 0 && reshapedPiecesHold(gone)) return keepReshaped(gone);

  std::vector<BorderEdge> edges;
  if (!borderWithoutPinches(gone, goneCount, edges)) return std::nullopt;
  if (goneCount == 0 || 4 * goneCount > 3 * pieces_.size()) return std::nullopt;
  std::vector<std::vector<uint32_t>> loops;
  if (!walkLoops(edges, loops) || !movedEdgesAreClear(loops, gone)) return std::nullopt;
  std::vector<Piece> made;
  if (!cutLoops(loops, gone, made)) return std::nullopt;
  return replacePieces(gone, made);
}

}  // namespace vl
