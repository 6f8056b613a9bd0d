#include "engine/physics2d/slab_cover.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

#include "engine/core/invariant.h"
#include "engine/core/world_bound.h"
#include "engine/physics2d/outline_union.h"
#include "engine/physics2d/ring_crossing.h"

namespace vl {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

double along(Vec2 p, int axis) { return axis == 0 ? p.x : p.y; }
double across(Vec2 p, int axis) { return axis == 0 ? p.y : p.x; }

PlanePoint planePoint(double alongValue, double acrossValue, int axis) {
  return axis == 0 ? PlanePoint{alongValue, acrossValue} : PlanePoint{acrossValue, alongValue};
}

/// Where edge p–q crosses the cut at `cut` (strictly between its ends along the axis), the other
/// coordinate rounded to float as every corner is. The ends are taken in one order whichever way
/// the edge runs, so the slabs on both sides of the cut get the same point.
double crossingAt(Vec2 p, Vec2 q, double cut, int axis) {
  if (along(p, axis) > along(q, axis) || (along(p, axis) == along(q, axis) && across(p, axis) > across(q, axis)))
    std::swap(p, q);
  const double t = (cut - along(p, axis)) / (along(q, axis) - along(p, axis));
  return static_cast<float>(across(p, axis) + t * (across(q, axis) - across(p, axis)));
}

/// `value`, or the kept slab's corner on the cut it rounds to (Clipper's rounding of the full
/// build's slab cuts, a thousandth of a pixel, against ours).
double snapped(double value, const std::vector<double>& kept) {
  if (kept.empty()) return value;
  const double tolerance = 0.01 + 1e-6 * std::abs(value);
  auto it = std::lower_bound(kept.begin(), kept.end(), value);
  double best = value, distance = tolerance;
  if (it != kept.end() && *it - value <= distance) {
    best = *it;
    distance = *it - value;
  }
  if (it != kept.begin() && value - *(it - 1) <= distance) best = *(it - 1);
  return best;
}

/// The outline clipped to the slab low ≤ along ≤ high (either may be infinite): each edge's
/// stretch within it; a detour beyond a cut becomes the straight run along the cut between where
/// it left and came back. Points on a cut beside a kept slab take that slab's corners.
/// `edges`: the edges (by their first point, ascending) that may reach into it; the others add
/// nothing.
Ring clippedToSlab(std::span<const Vec2> outline, std::span<const uint32_t> edges, int axis, double low,
                   double high, const std::vector<double>& keptLow, const std::vector<double>& keptHigh) {
  Ring ring;
  auto push = [&ring](const PlanePoint& p) {
    if (ring.empty() || ring.back() != p) ring.push_back(p);
  };
  const size_t n = outline.size();
  for (const uint32_t i : edges) {
    const Vec2 p = outline[i], q = outline[i + 1 < n ? i + 1 : 0];
    const double a = along(p, axis), b = along(q, axis);
    const bool crossesLow = (a < low && b > low) || (a > low && b < low);
    const bool crossesHigh = (a < high && b > high) || (a > high && b < high);
    auto crossing = [&](double cut, const std::vector<double>& kept) {
      push(planePoint(cut, snapped(crossingAt(p, q, cut, axis), kept), axis));
    };
    if (a <= b) {
      if (crossesLow) crossing(low, keptLow);
      if (crossesHigh) crossing(high, keptHigh);
    } else {
      if (crossesHigh) crossing(high, keptHigh);
      if (crossesLow) crossing(low, keptLow);
    }
    if (b >= low && b <= high) push({q.x, q.y});
  }
  while (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
  return ring;
}

std::vector<Vec2> floatPiece(const Ring& piece) {
  std::vector<Vec2> out;
  out.reserve(piece.size());
  for (const PlanePoint& p : piece) out.push_back({static_cast<float>(p[0]), static_cast<float>(p[1])});
  return out;
}

double middleOf(const std::vector<Vec2>& piece, int axis) {
  double sum = 0;
  for (Vec2 p : piece) sum += along(p, axis);
  return sum / static_cast<double>(piece.size());
}

}  // namespace

void SlabCover::clear() {
  outline_.clear();
  cuts_.clear();
  pieces_.clear();
  middles_.clear();
  slabs_.clear();
  slabPieces_.clear();
  slabEdges_.clear();
  crossingPoints_ = 0;
}

void SlabCover::reset(std::span<const Vec2> outline, const ConvexDecomposition& full,
                      const ConvexDecompositionOptions& options) {
  clear();
  const size_t n = outline.size();
  // What the full build dropped as slivers (and reported) stays dropped in the slabs not cut
  // again; a slab cut again that drops one is built in full again, which reports it.
  if (n < kMinPoints || full.pieces.empty() || outline.front() == outline.back()) return;
  limits_.minVertexDistance = std::max(0.0, double{options.minVertexDistance});
  limits_.minArea = std::max(0.0, double{options.minPieceArea});
  limits_.maxCorners = static_cast<size_t>(std::clamp(options.maxVertices, 3, static_cast<int>(kMaxPieceCorners)));
  // Nothing the full build's cleaning would have dropped. Points it welded are fine: cutting a
  // slab drops a corner too close to the one before as the full build does (convexPieces).
  double lo[2] = {kInfinity, kInfinity}, hi[2] = {-kInfinity, -kInfinity};
  for (size_t i = 0; i < n; ++i) {
    const Vec2 p = outline[i];
    if (!withinWorldBound(p)) return;
    lo[0] = std::min(lo[0], double{p.x}), hi[0] = std::max(hi[0], double{p.x});
    lo[1] = std::min(lo[1], double{p.y}), hi[1] = std::max(hi[1], double{p.y});
  }
  axis_ = hi[0] - lo[0] > hi[1] - lo[1] ? 0 : 1;
  // The cuts: lines no piece reaches over. Sorted by where they start, a piece that starts no
  // earlier than every piece before it ends leaves one there.
  const size_t count = full.pieces.size();
  std::vector<double> low(count), high(count);
  for (size_t k = 0; k < count; ++k) {
    low[k] = kInfinity, high[k] = -kInfinity;
    for (Vec2 p : full.pieces[k]) {
      low[k] = std::min(low[k], along(p, axis_));
      high[k] = std::max(high[k], along(p, axis_));
    }
  }
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&low](size_t a, size_t b) { return low[a] < low[b]; });
  double reach = high[order[0]];
  for (size_t k = 1; k < count; ++k) {
    const double start = low[order[k]];
    if (start >= reach && (cuts_.empty() || start > cuts_.back())) cuts_.push_back(static_cast<float>(start));
    reach = std::max(reach, high[order[k]]);
  }
  outline_.assign(outline.begin(), outline.end());
  pieces_ = full.pieces;
  middles_.reserve(count);
  for (const std::vector<Vec2>& piece : pieces_) middles_.push_back(middleOf(piece, axis_));
  for (double middle : middles_) slabs_.push_back(slabOf(middle));
  listPieces();
  listEdges();
}

void SlabCover::listPieces() {
  slabPieces_.assign(cuts_.size() + 1, {});
  for (size_t k = 0; k < slabs_.size(); ++k) slabPieces_[slabs_[k]].push_back(static_cast<uint32_t>(k));
}

std::pair<double, double> SlabCover::edgeSpan(uint32_t i) const {
  const size_t n = outline_.size();
  const double a = along(outline_[i], axis_), b = along(outline_[i + 1 < n ? i + 1 : 0], axis_);
  return {std::min(a, b), std::max(a, b)};
}

void SlabCover::listEdges() {
  // Each edge in the slabs whose closed span meets it: one ending on a cut is listed on both
  // sides (a part may be cut from more edges than reach into it; never from fewer).
  slabEdges_.assign(cuts_.size() + 1, {});
  for (uint32_t i = 0; i < outline_.size(); ++i) {
    const auto [lo, hi] = edgeSpan(i);
    const size_t first = static_cast<size_t>(std::lower_bound(cuts_.begin(), cuts_.end(), lo) - cuts_.begin());
    const size_t last = static_cast<size_t>(std::upper_bound(cuts_.begin(), cuts_.end(), hi) - cuts_.begin());
    for (size_t k = first; k <= last; ++k) slabEdges_[k].push_back(i);
  }
}

std::optional<uint32_t> SlabCover::renumbered(uint32_t edge, size_t countBefore, std::span<const Run> runs) {
  // Gone when an end lies in a run (the edges into and out of a run, and one a run was put into).
  const size_t next = edge + 1, wrapped = next == countBefore ? 0 : next;
  int64_t shift = 0;
  for (const Run& run : runs) {
    auto within = [&run](size_t i) { return i >= run.firstBefore && i <= run.lastBefore; };
    if (within(next) || within(wrapped)) return std::nullopt;
    if (run.lastBefore <= edge)
      shift += static_cast<int64_t>(run.last - run.first) - static_cast<int64_t>(run.lastBefore - run.firstBefore);
  }
  return static_cast<uint32_t>(static_cast<int64_t>(edge) + shift);
}

void SlabCover::listEdgesOfCutSlabs(const std::vector<uint8_t>& cut, const std::vector<std::vector<float>>& finerOf,
                                    std::span<const uint32_t> near, size_t countBefore, std::span<const Run> runs) {
  const bool shifted = countBefore != outline_.size();
  // A slab is cut again when a changed edge reaches into its open span, but lists edges by its
  // closed span: a changed edge that only ends on its cut, before or after the change, leaves it
  // standing yet belongs in its list. Such edges are among `near` (the edges at changed points).
  std::vector<std::vector<uint32_t>> onTheCut(cut.size());
  for (const uint32_t i : near) {
    const auto [lo, hi] = edgeSpan(i);
    const size_t first = static_cast<size_t>(std::lower_bound(cuts_.begin(), cuts_.end(), lo) - cuts_.begin());
    const size_t last = static_cast<size_t>(std::upper_bound(cuts_.begin(), cuts_.end(), hi) - cuts_.begin());
    for (size_t k = first; k <= last && k < cut.size(); ++k)
      if (!cut[k]) onTheCut[k].push_back(i);
  }
  std::vector<std::vector<uint32_t>> lists;
  lists.reserve(slabEdges_.size());
  for (size_t s = 0; s < cut.size(); ++s) {
    if (!cut[s]) {
      // Its other edges did not change: renumbered past the runs. One that is gone ended on the
      // slab's cut (it would have reached in otherwise); what took its place is in `onTheCut`.
      std::vector<uint32_t>& list = slabEdges_[s];
      if (shifted) {
        size_t kept = 0;
        for (const uint32_t e : list)
          if (const std::optional<uint32_t> now = renumbered(e, countBefore, runs)) list[kept++] = *now;
        list.resize(kept);
      }
      if (!onTheCut[s].empty()) {
        list.insert(list.end(), onTheCut[s].begin(), onTheCut[s].end());
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
      }
      lists.push_back(std::move(list));
      continue;
    }
    // The slab, split at its finer cuts: the edges of `near` that reach into each part.
    std::vector<float> bounds;
    bounds.reserve(finerOf[s].size() + 2);
    bounds.push_back(s > 0 ? cuts_[s - 1] : -std::numeric_limits<float>::infinity());
    bounds.insert(bounds.end(), finerOf[s].begin(), finerOf[s].end());
    bounds.push_back(s < cuts_.size() ? cuts_[s] : std::numeric_limits<float>::infinity());
    const size_t base = lists.size();
    lists.resize(base + bounds.size() - 1);
    for (const uint32_t i : near) {
      const auto [lo, hi] = edgeSpan(i);
      if (lo > bounds.back() || hi < bounds.front()) continue;
      const std::span<const float> inner(bounds.data() + 1, bounds.size() - 2);
      const size_t first = static_cast<size_t>(std::lower_bound(inner.begin(), inner.end(), lo) - inner.begin());
      const size_t last = static_cast<size_t>(std::upper_bound(inner.begin(), inner.end(), hi) - inner.begin());
      for (size_t k = first; k <= last; ++k) lists[base + k].push_back(i);
    }
  }
  slabEdges_ = std::move(lists);
}

size_t SlabCover::slabOf(double at) const {
  return static_cast<size_t>(std::upper_bound(cuts_.begin(), cuts_.end(), at) - cuts_.begin());
}

std::vector<float> SlabCover::finerCuts(std::span<const Vec2> outline, std::span<const uint32_t> edges, double low,
                                        double high) const {
  std::vector<double> at;
  for (const uint32_t i : edges)
    if (const double a = along(outline[i], axis_); a > low && a < high) at.push_back(a);
  std::vector<float> cuts;
  if (at.size() <= 2 * kPointsPerSlab) return cuts;
  std::sort(at.begin(), at.end());
  for (size_t i = kPointsPerSlab; i + kPointsPerSlab / 2 < at.size(); i += kPointsPerSlab) {
    const float cut = static_cast<float>(at[i - 1] + (at[i] - at[i - 1]) / 2);
    if (cut > low && cut < high && (cuts.empty() || cut > cuts.back())) cuts.push_back(cut);
  }
  return cuts;
}

bool SlabCover::cutSlab(std::span<const Vec2> outline, std::span<const uint32_t> edges, double low, double high,
                        const std::vector<double>& keptLow, const std::vector<double>& keptHigh,
                        std::vector<std::vector<Vec2>>& made, size_t& crossings) const {
  Ring ring = clippedToSlab(outline, edges, axis_, low, high, keptLow, keptHigh);
  if (ring.size() < 3) return true;
  // The points on the two cuts stay corners: the neighbouring slabs' pieces meet them there.
  std::vector<PlanePoint> fixed;
  const size_t a = static_cast<size_t>(axis_);
  for (const PlanePoint& p : ring)
    if (p[a] == low || p[a] == high) fixed.push_back(p);
  std::vector<PolygonWithHoles> polygons;
  if (ringsCross({&ring, 1}, 16 * ring.size()) == Crossing::No) {
    const double area = doubleArea(ring);
    if (area == 0) return true;
    if (area < 0) std::reverse(ring.begin(), ring.end());
    polygons.push_back({std::move(ring), {}});
  } else {
    OutlineUnion united = unionOfOutline(ring, 0);
    crossings += united.crossingPoints;
    fixed.insert(fixed.end(), united.newCorners.begin(), united.newCorners.end());
    const std::vector<PlanePoint> near = cornersNearOtherPolygons(united.polygons, 2 * limits_.minVertexDistance);
    fixed.insert(fixed.end(), near.begin(), near.end());
    polygons = std::move(united.polygons);
  }
  std::sort(fixed.begin(), fixed.end());
  fixed.erase(std::unique(fixed.begin(), fixed.end()), fixed.end());
  for (const PolygonWithHoles& polygon : polygons) {
    const ConvexPieces cut = convexPieces(polygon, limits_, fixed);
    if (cut.slivers > 0 || cut.untriangulatedArea > 0) return false;  // the full build reports what it drops
    for (const Ring& piece : cut.pieces) made.push_back(floatPiece(piece));
  }
  return true;
}

void SlabCover::keepUnchanged(std::span<const size_t> old, std::vector<std::vector<Vec2>>& made, size_t from,
                              std::vector<uint8_t>& gone) const {
  if (old.empty() || made.size() == from) return;
  // Pieces compared whatever corner they start at (Box2D starts them all at the same one), by
  // their corners from the lowest on; each old piece is kept for at most one piece cut again.
  auto startOf = [](const std::vector<Vec2>& piece) {
    size_t start = 0;
    for (size_t i = 1; i < piece.size(); ++i)
      if (piece[i].x < piece[start].x || (piece[i].x == piece[start].x && piece[i].y < piece[start].y)) start = i;
    return start;
  };
  auto hashOf = [&startOf](const std::vector<Vec2>& piece) {
    uint64_t hash = 14695981039346656037ull;
    const size_t start = startOf(piece);
    for (size_t i = 0; i < piece.size(); ++i)
      for (float v : {piece[(start + i) % piece.size()].x, piece[(start + i) % piece.size()].y}) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
      }
    return hash;
  };
  auto same = [&startOf](const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    if (a.size() != b.size()) return false;
    const size_t sa = startOf(a), sb = startOf(b);
    for (size_t i = 0; i < a.size(); ++i)
      if (!(a[(sa + i) % a.size()] == b[(sb + i) % b.size()])) return false;
    return true;
  };
  std::vector<std::pair<uint64_t, size_t>> byHash;
  byHash.reserve(old.size());
  for (size_t k : old) byHash.emplace_back(hashOf(pieces_[k]), k);
  std::sort(byHash.begin(), byHash.end());
  size_t kept = from;
  for (size_t m = from; m < made.size(); ++m) {
    const uint64_t hash = hashOf(made[m]);
    bool found = false;
    for (auto it = std::lower_bound(byHash.begin(), byHash.end(), std::pair<uint64_t, size_t>{hash, 0});
         it != byHash.end() && it->first == hash && !found; ++it)
      if (gone[it->second] && same(pieces_[it->second], made[m])) {
        gone[it->second] = 0;
        found = true;
      }
    if (found) continue;
    if (kept != m) made[kept] = std::move(made[m]);
    ++kept;
  }
  made.resize(kept);
}

std::vector<SlabCover::Run> SlabCover::changedRuns(std::span<const Vec2> outline, const OutlineChange* changed) const {
  const size_t n = outline_.size();
  auto same = [&](size_t before, size_t after) {
    return outline[after].x == outline_[before].x && outline[after].y == outline_[before].y;
  };
  std::vector<Run> runs;
  if (outline.size() == n) {
    // The same number of points: the ones that moved, each a run; with a change told, only its
    // spans are compared.
    auto compare = [&](size_t i) {
      if (same(i, i)) return;
      if (!runs.empty() && runs.back().last == i)
        runs.back().last = runs.back().lastBefore = i + 1;
      else
        runs.push_back({i, i + 1, i, i + 1});
    };
    if (changed && changed->count == n && changed->wellFormed()) {
      for (const IndexSpan& span : changed->spans)
        for (size_t i = span.first; i < span.last; ++i) compare(i);
#if !defined(NDEBUG) || defined(VORLANE_CHECK_INVARIANTS)
      for (size_t i = 0; i < n; ++i)
        VL_ASSERT(changed->contains(static_cast<uint32_t>(i)) || same(i, i),
                  "a point outside the change the caller told is the one the cover stands on");
#endif
    } else {
      for (size_t i = 0; i < n; ++i) compare(i);
    }
    return runs;
  }
  // Another number of points (a terrain's bend repair cut other ribs): matched from both ends,
  // and between, around a run the two have in common (a band changed on its upper edge and on
  // its lower one, far apart in the ring), a few times over.
  auto split = [&](auto& self, size_t b0, size_t b1, size_t a0, size_t a1, int depth) -> void {
    while (b0 < b1 && a0 < a1 && same(b0, a0)) ++b0, ++a0;
    while (b1 > b0 && a1 > a0 && same(b1 - 1, a1 - 1)) --b1, --a1;
    if (b0 == b1 && a0 == a1) return;
    constexpr size_t kWindow = 1024;  // how far the run in common may have shifted
    if (depth > 0 && a1 - a0 > 64 && b1 - b0 > 64)
      for (size_t anchor : {(a0 + a1) / 2, (3 * a0 + a1) / 4, (a0 + 3 * a1) / 4}) {
        const size_t guess = b0 + (anchor - a0) * (b1 - b0) / (a1 - a0);
        const size_t from = guess > b0 + kWindow ? guess - kWindow : b0;
        const size_t to = std::min(b1 - 1, guess + kWindow);
        for (size_t b = from; b < to; ++b)
          if (same(b, anchor) && same(b + 1, anchor + 1)) {
            self(self, b0, b, a0, anchor, depth - 1);
            self(self, b, b1, anchor, a1, depth - 1);
            return;
          }
      }
    runs.push_back({a0, a1, b0, b1});
  };
  split(split, 0, n, 0, outline.size(), 4);
  std::sort(runs.begin(), runs.end(), [](const Run& l, const Run& r) { return l.first < r.first; });
  return runs;
}

void SlabCover::adopt(std::span<const Vec2> outline, const std::vector<Run>& runs) {
  if (outline.size() != outline_.size()) {
    outline_.assign(outline.begin(), outline.end());
    return;
  }
  for (const Run& run : runs)
    std::copy(outline.begin() + static_cast<std::ptrdiff_t>(run.first),
              outline.begin() + static_cast<std::ptrdiff_t>(run.last),
              outline_.begin() + static_cast<std::ptrdiff_t>(run.first));
}

std::optional<CoverChange> SlabCover::update(std::span<const Vec2> outline, const OutlineChange* changed) {
  const size_t n = outline_.size(), count = outline.size();
  if (n == 0 || count < 3) return std::nullopt;
  const std::vector<Run> runs = changedRuns(outline, changed);
  if (runs.empty()) return CoverChange{};
  // Most of the outline changed (a terrain sampled again throughout): a full build, before the
  // slabs are looked at.
  size_t changedPoints = 0;
  for (const Run& run : runs) changedPoints += run.last - run.first;
  if (4 * changedPoints > 3 * count) return std::nullopt;

  // The slabs that edges at changed points reach into, before and after.
  std::vector<uint8_t> touched(cuts_.size() + 1, 0);
  auto touch = [&](Vec2 p, Vec2 q) {
    const double lo = std::min(along(p, axis_), along(q, axis_)), hi = std::max(along(p, axis_), along(q, axis_));
    // The slabs whose open span meets [lo, hi]: an edge lying on a cut reaches into neither side.
    const size_t first = slabOf(lo);
    const size_t last = static_cast<size_t>(std::lower_bound(cuts_.begin(), cuts_.end(), hi) - cuts_.begin());
    for (size_t k = first; k <= last && k < touched.size(); ++k) touched[k] = 1;
  };
  // The edges from the point before a run to the point after it, in either outline; those of the
  // new one kept (by their first point).
  std::vector<uint32_t> near;
  auto touchEdges = [&](std::span<const Vec2> ring, size_t first, size_t last, bool keep) {
    const size_t size = ring.size();
    for (size_t e = first + size - 1; e < last + size; ++e) {
      touch(ring[e % size], ring[(e + 1) % size]);
      if (keep) near.push_back(static_cast<uint32_t>(e % size));
    }
  };
  for (const Run& run : runs) {
    for (size_t i = run.first; i < run.last; ++i)
      if (!withinWorldBound(outline[i])) return std::nullopt;
    touchEdges(outline, run.first, run.last, true);
    touchEdges(outline_, run.firstBefore, run.lastBefore, false);
  }

  // Each touched slab cut again, beside kept slabs with their corners on the cut.
  const size_t slabs = touched.size();
  std::vector<std::vector<double>> keptLow(slabs), keptHigh(slabs);
  std::vector<std::vector<size_t>> piecesOf(slabs);
  std::vector<uint8_t> gone(pieces_.size(), 0);
  size_t goneCount = 0;
  for (size_t s = 0; s < slabs; ++s) {
    if (touched[s]) {
      for (const uint32_t k : slabPieces_[s]) {
        piecesOf[s].push_back(k);
        gone[k] = 1;
        ++goneCount;
      }
      continue;
    }
    if (!(s + 1 < slabs && touched[s + 1]) && !(s > 0 && touched[s - 1])) continue;
    for (const uint32_t k : slabPieces_[s])
      for (Vec2 p : pieces_[k]) {
        const double a = along(p, axis_);
        if (s + 1 < slabs && touched[s + 1] && a == cuts_[s]) keptLow[s + 1].push_back(across(p, axis_));
        if (s > 0 && touched[s - 1] && a == cuts_[s - 1]) keptHigh[s - 1].push_back(across(p, axis_));
      }
  }
  if (4 * goneCount > 3 * pieces_.size()) return std::nullopt;
  // The edges that may reach into the touched slabs, ascending: the ones that reached into them
  // before and did not change (numbered past the runs, which may have other lengths), and the
  // ones at changed points. An edge that did not change reaches where it did.
  for (size_t s = 0; s < slabs; ++s)
    if (touched[s])
      for (const uint32_t e : slabEdges_[s])
        if (const std::optional<uint32_t> now = renumbered(e, n, runs)) near.push_back(*now);
  std::sort(near.begin(), near.end());
  near.erase(std::unique(near.begin(), near.end()), near.end());
#if !defined(NDEBUG) || defined(VORLANE_CHECK_INVARIANTS)
  for (size_t i = 0; i < count; ++i) {
    const double a = along(outline[i], axis_), b = along(outline[i + 1 < count ? i + 1 : 0], axis_);
    const auto first = std::lower_bound(cuts_.begin(), cuts_.end(), std::min(a, b)) - cuts_.begin();
    const auto last = std::upper_bound(cuts_.begin(), cuts_.end(), std::max(a, b)) - cuts_.begin();
    bool reaches = false;
    for (auto k = first; k <= last; ++k) reaches = reaches || touched[static_cast<size_t>(k)];
    VL_ASSERT(!reaches || std::binary_search(near.begin(), near.end(), static_cast<uint32_t>(i)),
              "the slabs' lists hold every edge that reaches into a slab cut again");
  }
#endif
  std::vector<std::vector<Vec2>> made;
  std::vector<float> added;
  std::vector<std::vector<float>> finerOf(slabs);
  size_t crossings = 0;
  for (size_t s = 0; s < slabs; ++s) {
    if (!touched[s]) continue;
    std::sort(keptLow[s].begin(), keptLow[s].end());
    std::sort(keptHigh[s].begin(), keptHigh[s].end());
    const double low = s > 0 ? double{cuts_[s - 1]} : -kInfinity;
    const double high = s < cuts_.size() ? double{cuts_[s]} : kInfinity;
    const std::vector<float> finer = finerCuts(outline, near, low, high);
    const size_t madeBefore = made.size();
    static const std::vector<double> none;
    for (size_t f = 0; f <= finer.size(); ++f) {
      const double from = f == 0 ? low : double{finer[f - 1]};
      const double to = f == finer.size() ? high : double{finer[f]};
      if (!cutSlab(outline, near, from, to, f == 0 ? keptLow[s] : none, f == finer.size() ? keptHigh[s] : none,
                   made, crossings))
        return std::nullopt;
    }
    added.insert(added.end(), finer.begin(), finer.end());
    finerOf[s] = finer;
    keepUnchanged(piecesOf[s], made, madeBefore, gone);
  }
  // What still goes, from the touched slabs' lists (not a walk over every piece).
  size_t firstGone = pieces_.size(), stillGone = 0;
  for (size_t s = 0; s < slabs; ++s)
    for (const size_t k : piecesOf[s])
      if (gone[k]) firstGone = std::min(firstGone, k), ++stillGone;
  if (stillGone == 0 && made.empty() && added.empty()) {
    adopt(outline, runs);
    listEdgesOfCutSlabs(touched, finerOf, near, n, runs);
    crossingPoints_ = crossings;
    return CoverChange{};
  }

  // Nothing can fail from here on: take the change.
  // The pieces before the first that went keep their places (and their slabs' lists, those
  // indices); the ones from there on move down over the gaps, and the new ones follow.
  CoverChange change;
  for (size_t k = firstGone; k < pieces_.size(); ++k) {
    std::vector<uint32_t>& list = slabPieces_[slabs_[k]];
    while (!list.empty() && list.back() >= firstGone) list.pop_back();
  }
  size_t kept = firstGone;
  for (size_t k = firstGone; k < pieces_.size(); ++k) {
    if (gone[k]) {
      change.removed.push_back(static_cast<uint32_t>(k));
      continue;
    }
    if (kept != k) {
      pieces_[kept] = std::move(pieces_[k]);
      middles_[kept] = middles_[k];
      slabs_[kept] = slabs_[k];
    }
    ++kept;
  }
  pieces_.resize(kept);
  middles_.resize(kept);
  slabs_.resize(kept);
  for (std::vector<Vec2>& piece : made) {
    middles_.push_back(middleOf(piece, axis_));
    pieces_.push_back(piece);
  }
  change.added = std::move(made);
  adopt(outline, runs);
  listEdgesOfCutSlabs(touched, finerOf, near, n, runs);  // before the finer cuts join cuts_
  if (!added.empty()) {
    cuts_.insert(cuts_.end(), added.begin(), added.end());
    std::sort(cuts_.begin(), cuts_.end());
    for (size_t k = 0; k < kept; ++k) slabs_[k] = slabOf(middles_[k]);
  }
  for (size_t k = kept; k < pieces_.size(); ++k) slabs_.push_back(slabOf(middles_[k]));
  if (!added.empty()) {
    listPieces();  // the finer cuts numbered the slabs anew
  } else {
    for (size_t k = firstGone; k < pieces_.size(); ++k) slabPieces_[slabs_[k]].push_back(static_cast<uint32_t>(k));
  }
#if !defined(NDEBUG) || defined(VORLANE_CHECK_INVARIANTS)
  size_t listed = 0;
  for (size_t s = 0; s < slabPieces_.size(); ++s)
    for (size_t i = 0; i < slabPieces_[s].size(); ++i, ++listed)
      VL_ASSERT(slabs_[slabPieces_[s][i]] == s && (i == 0 || slabPieces_[s][i - 1] < slabPieces_[s][i]),
                "each slab lists its pieces, ascending");
  VL_ASSERT(listed == pieces_.size(), "each piece is listed by its slab");
#endif
  crossingPoints_ = crossings;
  return change;
}

}  // namespace vl
