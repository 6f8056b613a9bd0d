// Boxes of consecutive polyline segments, searched for the ones a query box overlaps, in index
// order (or the reverse), so that a scan stopping at the first hit finds the segment a plain loop
// over all of them would.
//
// Most terrain moves one way in x: its segments' boxes then move one way along the index order,
// or nearly so (a sharp corner's outline steps back a little), so the boxes an x-interval
// overlaps lie in one short run of indices. The tree keeps, for each box, the reach of x its
// neighbours on either side keep to (rising: the largest right side up to it and the smallest
// left side from it on), both of which move one way; the run is where those reaches meet the
// query. A search finds the run's end by doubling steps from where it starts (a scan's next
// segment, or a hint from the caller), then walks the run, passing over every block of eight
// boxes whose common box is apart from the query: a long rib of a thick band spans dozens of a
// finely sampled curve's segments in x but meets few of them in y. When a box's reach is further
// than a 128th of the boxes' width from its own sides, the run would be long: such
// polylines (rings, tight bends) are searched through a balanced tree over the blocks, whose walk
// skips every subtree whose common box is apart from the query.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace vl {

struct SegmentBox {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
};

/// The box of the segment from `a` to `b` (points with x and y).
template <class Point>
SegmentBox boxOf(const Point& a, const Point& b) {
  return {std::min<double>(a.x, b.x), std::max<double>(a.x, b.x), std::min<double>(a.y, b.y),
          std::max<double>(a.y, b.y)};
}

/// Closed boxes overlap when they share a point; touching counts.
inline bool overlaps(const SegmentBox& a, const SegmentBox& b) {
  return !(a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY);
}

class BoxTree {
 public:
  /// Boxes must not hold NaN: a NaN bound would be lost in the common boxes.
  explicit BoxTree(std::span<const SegmentBox> boxes) : boxes_(boxes.begin(), boxes.end()) {
    blocks_.assign((boxes_.size() + kRun - 1) / kRun, kEmpty);
    for (std::size_t i = 0; i < boxes_.size(); ++i) blocks_[i / kRun] = join(blocks_[i / kRun], boxes_[i]);
    order_ = xOrder();
    if (order_ != XOrder::None) return;
    while (leaves_ < blocks_.size()) leaves_ *= 2;
    nodes_.assign(2 * leaves_, kEmpty);
    std::copy(blocks_.begin(), blocks_.end(), nodes_.begin() + static_cast<std::ptrdiff_t>(leaves_));
    for (std::size_t k = leaves_; k-- > 1;) nodes_[k] = join(nodes_[2 * k], nodes_[2 * k + 1]);
  }

  std::size_t size() const { return boxes_.size(); }
  const SegmentBox& box(std::size_t i) const { return boxes_[i]; }

  /// Box i becomes `box`, with the common boxes above it; false (and the tree unchanged) when the
  /// boxes would no longer keep near enough the x order this tree searches them by: then make a
  /// new tree.
  bool update(std::size_t i, const SegmentBox& box) {
    if (order_ != XOrder::None && !refitReaches(i, 1, std::span<const SegmentBox>(&box, 1))) return false;
    boxes_[i] = box;
    const std::size_t block = i / kRun;
    SegmentBox joined = kEmpty;
    for (std::size_t k = block * kRun; k < std::min(boxes_.size(), block * kRun + kRun); ++k) joined = join(joined, boxes_[k]);
    blocks_[block] = joined;
    if (order_ == XOrder::None)
      for (std::size_t k = leaves_ + block; k >= 1; k /= 2)
        nodes_[k] = k >= leaves_ ? joined : join(nodes_[2 * k], nodes_[2 * k + 1]);
    return true;
  }

  /// Boxes [first, first + removed) become `added` (those after them move along), and the common
  /// boxes from there on are joined again: what a polyline whose points were spliced costs is the
  /// boxes after the splice moved and joined, not all of them made anew. False (and the tree
  /// unchanged) when the range does not fit, or the boxes would no longer keep the x order this
  /// tree searches them by: then make a new tree.
  bool splice(std::size_t first, std::size_t removed, std::span<const SegmentBox> added) {
    if (first > boxes_.size() || removed > boxes_.size() - first) return false;
    if (order_ != XOrder::None && !refitReaches(first, removed, added)) return false;
    const auto at = boxes_.begin() + static_cast<std::ptrdiff_t>(first);
    if (added.size() > removed)
      boxes_.insert(at + static_cast<std::ptrdiff_t>(removed), added.size() - removed, kEmpty);
    else
      boxes_.erase(at + static_cast<std::ptrdiff_t>(added.size()), at + static_cast<std::ptrdiff_t>(removed));
    std::copy(added.begin(), added.end(), boxes_.begin() + static_cast<std::ptrdiff_t>(first));
    const std::size_t from = first / kRun;
    blocks_.resize((boxes_.size() + kRun - 1) / kRun);
    for (std::size_t b = from; b < blocks_.size(); ++b) {
      SegmentBox joined = kEmpty;
      for (std::size_t k = b * kRun; k < std::min(boxes_.size(), b * kRun + kRun); ++k) joined = join(joined, boxes_[k]);
      blocks_[b] = joined;
    }
    if (order_ == XOrder::None) {
      if (blocks_.size() > leaves_) {
        while (leaves_ < blocks_.size()) leaves_ *= 2;
        nodes_.assign(2 * leaves_, kEmpty);
        std::copy(blocks_.begin(), blocks_.end(), nodes_.begin() + static_cast<std::ptrdiff_t>(leaves_));
      } else {
        for (std::size_t b = from; b < leaves_; ++b) nodes_[leaves_ + b] = b < blocks_.size() ? blocks_[b] : kEmpty;
      }
      for (std::size_t k = leaves_; k-- > 1;) nodes_[k] = join(nodes_[2 * k], nodes_[2 * k + 1]);
    }
    return true;
  }

  /// Calls visit(index) in increasing index order for the boxes from `first` on that overlap
  /// `query`, stopping when visit returns true. Returns whether a visit stopped the walk.
  template <class Visit>
  bool ascending(std::size_t first, const SegmentBox& query, Visit visit) const {
    if (order_ == XOrder::None) return walk<false>(1, 0, leaves_, first, query, visit);
    // Rising: the boxes reaching the query's left side are a suffix, those starting by its right
    // side a prefix; falling, the other way round.
    const bool rising = order_ == XOrder::Rising;
    const auto low = [this](std::size_t k) { return reachLow(k); };
    const auto high = [this](std::size_t k) { return reachHigh(k); };
    std::size_t i = std::max(first, rising ? boundary(first, high, [&](double x) { return x >= query.minX; })
                                           : boundary(first, low, [&](double x) { return x <= query.maxX; }));
    // The block the walk starts in usually holds the query's own neighbours; it is not tested.
    for (std::size_t block = i / kRun;
         i < boxes_.size() && (rising ? reachLow(i) <= query.maxX : reachHigh(i) >= query.minX); ++i) {
      if (i / kRun != block && !overlaps(blocks_[block = i / kRun], query)) {
        i = block * kRun + kRun - 1;  // on to the next block's first box
        continue;
      }
      if (overlaps(boxes_[i], query) && visit(i)) return true;
    }
    return false;
  }

  /// The same, in decreasing index order over all boxes. `near`, the index of a box close to the
  /// query, is where the search of boxes in x order starts; any value gives the same visits.
  template <class Visit>
  bool descending(const SegmentBox& query, Visit visit, std::size_t near = 0) const {
    if (order_ == XOrder::None) return walk<true>(1, 0, leaves_, 0, query, visit);
    const bool rising = order_ == XOrder::Rising;
    const auto low = [this](std::size_t k) { return reachLow(k); };
    const auto high = [this](std::size_t k) { return reachHigh(k); };
    std::size_t i = rising ? boundary(near, low, [&](double x) { return x > query.maxX; })
                           : boundary(near, high, [&](double x) { return x < query.minX; });
    for (std::size_t block = i > 0 ? (i - 1) / kRun : 0;  // the first block is not tested, as above
         i-- > 0 && (rising ? reachHigh(i) >= query.minX : reachLow(i) <= query.maxX);) {
      if (i / kRun != block && !overlaps(blocks_[block = i / kRun], query)) {
        i = block * kRun;  // on to the previous block's last box
        continue;
      }
      if (overlaps(boxes_[i], query) && visit(i)) return true;
    }
    return false;
  }

 private:
  enum class XOrder { None, Rising, Falling };

  // A block (a tree leaf) holds a run of consecutive boxes, tested one by one: cheaper than more
  // tree levels.
  static constexpr std::size_t kRun = 8;
  // The common box of no boxes, inverted so that every overlap test rejects it.
  static constexpr SegmentBox kEmpty{INFINITY, -INFINITY, INFINITY, -INFINITY};

  double reachLow(std::size_t k) const { return exact_ ? boxes_[k].minX : reachLow_[k]; }
  double reachHigh(std::size_t k) const { return exact_ ? boxes_[k].maxX : reachHigh_[k]; }

  static SegmentBox join(const SegmentBox& a, const SegmentBox& b) {
    return {std::min(a.minX, b.minX), std::max(a.maxX, b.maxX), std::min(a.minY, b.minY), std::max(a.maxY, b.maxY)};
  }

  /// Rising or falling, with its reaches, when they lie near enough; None otherwise.
  XOrder xOrder() {
    // Boxes in order keep their own sides as reaches.
    bool rising = true, falling = true;
    for (std::size_t i = 1; i < boxes_.size() && (rising || falling); ++i) {
      const SegmentBox &a = boxes_[i - 1], &b = boxes_[i];
      rising = rising && a.minX <= b.minX && a.maxX <= b.maxX;
      falling = falling && a.minX >= b.minX && a.maxX >= b.maxX;
    }
    exact_ = rising || falling;
    if (exact_) return rising ? XOrder::Rising : XOrder::Falling;
    setLimit();
    const auto own = [&](std::size_t k) -> const SegmentBox& { return boxes_[k]; };
    for (XOrder order : {XOrder::Rising, XOrder::Falling}) {
      order_ = order;
      if (reachOf<false>(boxes_.size(), own)) return reachOf<true>(boxes_.size(), own), order;
    }
    return XOrder::None;
  }

  /// How far a reach may lie from its box's own side: a 128th of the boxes' width (none when the
  /// width is not finite).
  void setLimit() {
    double lowest = INFINITY, highest = -INFINITY;
    for (const SegmentBox& b : boxes_) lowest = std::min(lowest, b.minX), highest = std::max(highest, b.maxX);
    const double width = highest - lowest;
    limit_ = boxes_.empty() ? 0 : std::isfinite(width) ? width / 128 : -1;
  }

  /// The reaches of `count` boxes `at(k)` in this tree's order (rising: the largest right side of
  /// boxes 0 … k and the smallest left side of boxes k … count − 1; falling, the other way round);
  /// false as soon as one lies further than limit_ from its box's own side. Only Write stores them
  /// in reachLow_ and reachHigh_: a polyline far out of order is told apart without storing any.
  template <bool Write, class At>
  bool reachOf(std::size_t count, At at) {
    std::vector<double>& low = reachLow_;
    std::vector<double>& high = reachHigh_;
    if constexpr (Write) {
      low.resize(count);
      high.resize(count);
    }
    const bool rising = order_ == XOrder::Rising;
    double h = -INFINITY, l = INFINITY;
    for (std::size_t k = 0; k < count; ++k) {
      const SegmentBox& b = at(rising ? k : count - 1 - k);
      h = std::max(h, b.maxX);
      if constexpr (Write) high[rising ? k : count - 1 - k] = h;
      if (h - b.maxX > limit_) return false;
    }
    for (std::size_t k = 0; k < count; ++k) {
      const SegmentBox& b = at(rising ? count - 1 - k : k);
      l = std::min(l, b.minX);
      if constexpr (Write) low[rising ? count - 1 - k : k] = l;
      if (b.minX - l > limit_) return false;
    }
    return true;
  }

  /// Box k once boxes [first, first + removed) have become `added`.
  const SegmentBox& splicedBox(std::size_t k, std::size_t first, std::size_t removed,
                               std::span<const SegmentBox> added) const {
    return k < first ? boxes_[k] : k < first + added.size() ? added[k - first] : boxes_[k - added.size() + removed];
  }

  /// The reaches brought to boxes [first, first + removed) becoming `added`: each reach is worked
  /// out again from the splice on (the forward one from its start, the backward one from its
  /// end), only until it comes back to what it was. False, with nothing changed, when one worked
  /// out lies too far from its box's own side.
  bool refitReaches(std::size_t first, std::size_t removed, std::span<const SegmentBox> added) {
    const std::size_t count = boxes_.size() - removed + added.size(), tail = first + added.size();
    const auto at = [&](std::size_t k) -> const SegmentBox& { return splicedBox(k, first, removed, added); };
    const bool rising = order_ == XOrder::Rising;
    if (exact_) {
      // Still in order: the boxes' own sides stay their reaches.
      const auto inOrder = [&](const SegmentBox& a, const SegmentBox& b) {
        return rising ? a.minX <= b.minX && a.maxX <= b.maxX : a.minX >= b.minX && a.maxX >= b.maxX;
      };
      bool kept = true;
      for (std::size_t k = first > 0 ? first - 1 : 0; kept && k + 1 < std::min(count, tail + 1); ++k)
        kept = inOrder(at(k), at(k + 1));
      if (kept) return true;
      reachLow_.resize(boxes_.size());
      reachHigh_.resize(boxes_.size());
      for (std::size_t k = 0; k < boxes_.size(); ++k) reachLow_[k] = boxes_[k].minX, reachHigh_[k] = boxes_[k].maxX;
      exact_ = false;
      setLimit();
    }
    if (!refit<false>(first, removed, added)) return false;
    for (std::vector<double>* reach : {&reachLow_, &reachHigh_}) {
      const auto from = reach->begin() + static_cast<std::ptrdiff_t>(first);
      if (added.size() > removed)
        reach->insert(from + static_cast<std::ptrdiff_t>(removed), added.size() - removed, 0.0);
      else
        reach->erase(from + static_cast<std::ptrdiff_t>(added.size()), from + static_cast<std::ptrdiff_t>(removed));
    }
    refit<true>(first, removed, added);
    return true;
  }

  /// The two passes of refitReaches: without Write, whether every reach worked out lies near
  /// enough, reading the old reaches at the boxes' old indices; with Write (the reaches already
  /// spliced along with the boxes, so at the new ones), storing them.
  template <bool Write>
  bool refit(std::size_t first, std::size_t removed, std::span<const SegmentBox> added) {
    const std::size_t count = boxes_.size() - removed + added.size(), tail = first + added.size();
    const auto at = [&](std::size_t k) -> const SegmentBox& { return splicedBox(k, first, removed, added); };
    const bool rising = order_ == XOrder::Rising;
    std::vector<double>& forwardReach = rising ? reachHigh_ : reachLow_;
    std::vector<double>& backwardReach = rising ? reachLow_ : reachHigh_;
    const std::size_t moved = Write ? 0 : removed - added.size();  // from a tail box's index to its old one
    {  // forward from `first`: the boxes before keep theirs
      const bool high = rising;
      double r = first > 0 ? forwardReach[first - 1] : high ? -INFINITY : INFINITY;
      for (std::size_t k = first; k < count; ++k) {
        const double side = high ? at(k).maxX : at(k).minX;
        r = high ? std::max(r, side) : std::min(r, side);
        if (k >= tail && r == forwardReach[k + moved]) break;
        if constexpr (Write)
          forwardReach[k] = r;
        else if ((high ? r - side : side - r) > limit_)
          return false;
      }
    }
    {  // backward from the last added box: the tail keeps its reaches, the boxes before the splice
       // theirs at the same index
      const bool high = !rising;
      double r = tail < count ? backwardReach[tail + moved] : high ? -INFINITY : INFINITY;
      for (std::size_t k = tail; k-- > 0;) {
        const double side = high ? at(k).maxX : at(k).minX;
        r = high ? std::max(r, side) : std::min(r, side);
        if (k < first && r == backwardReach[k]) break;
        if constexpr (Write)
          backwardReach[k] = r;
        else if ((high ? r - side : side - r) > limit_)
          return false;
      }
    }
    return true;
  }

  /// The first index at which `past` holds (it is false, then true, along the index order), or
  /// the box count. Searched from `from` outward by doubling steps, then halving: a boundary d
  /// boxes away costs about 2·log2(d) tests.
  template <class Reach, class Past>
  std::size_t boundary(std::size_t from, Reach reach, Past past) const {
    const std::size_t n = boxes_.size();
    if (from >= n) return n;
    std::size_t lo, hi;  // the boundary lies in [lo, hi], and past holds at hi unless hi is n
    if (past(reach(from))) {
      hi = from;
      std::size_t step = 1;
      for (; hi >= step && past(reach(hi - step)); step *= 2) hi -= step;
      lo = hi >= step ? hi - step + 1 : 0;
    } else {
      lo = from + 1;
      hi = n;
      for (std::size_t step = 1; lo + step - 1 < n; step *= 2) {
        if (past(reach(lo + step - 1))) {
          hi = lo + step - 1;
          break;
        }
        lo += step;
      }
    }
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (past(reach(mid)))
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  }

  template <bool Reverse, class Visit>
  bool walk(std::size_t node, std::size_t lo, std::size_t hi, std::size_t first, const SegmentBox& query,
            Visit& visit) const {
    // lo and hi count runs; the boxes of a run are [lo·kRun, hi·kRun).
    if (hi * kRun <= first || lo * kRun >= boxes_.size() || !overlaps(nodes_[node], query)) return false;
    if (hi - lo == 1) {
      const std::size_t begin = std::max(lo * kRun, first), end = std::min(hi * kRun, boxes_.size());
      if constexpr (Reverse) {
        for (std::size_t i = end; i-- > begin;)
          if (overlaps(boxes_[i], query) && visit(i)) return true;
      } else {
        for (std::size_t i = begin; i < end; ++i)
          if (overlaps(boxes_[i], query) && visit(i)) return true;
      }
      return false;
    }
    const std::size_t mid = (lo + hi) / 2;
    if constexpr (Reverse)
      return walk<Reverse>(2 * node + 1, mid, hi, first, query, visit) ||
             walk<Reverse>(2 * node, lo, mid, first, query, visit);
    else
      return walk<Reverse>(2 * node, lo, mid, first, query, visit) ||
             walk<Reverse>(2 * node + 1, mid, hi, first, query, visit);
  }

  std::vector<SegmentBox> boxes_;
  std::vector<SegmentBox> blocks_;  // block b joins boxes [b·kRun, (b + 1)·kRun)
  XOrder order_ = XOrder::None;
  // In x order: each box's reach of x (see the top of this file), and how far from its box's own
  // side a reach may lie (set when the tree was made, or when its boxes first left exact order).
  // While exact_, the boxes are in x order outright and their own sides are their reaches.
  std::vector<double> reachLow_, reachHigh_;
  bool exact_ = true;
  double limit_ = 0;
  std::size_t leaves_ = 1;
  std::vector<SegmentBox> nodes_;  // 1 is the root; node k has children 2k and 2k + 1
};

}  // namespace vl
