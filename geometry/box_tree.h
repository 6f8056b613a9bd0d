// Boxes of consecutive polyline segments kept in a balanced tree over their index order, for
// the segment scans over long polylines: a query walks only the subtrees whose common box can
// touch it, and still meets the segments in index order (or the reverse), so a scan that stops
// at the first hit finds the same segment a plain loop would.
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

class BoxTree {
 public:
  /// Boxes must not hold NaN: a NaN bound would be lost in the common boxes.
  explicit BoxTree(std::span<const SegmentBox> boxes) : boxes_(boxes.begin(), boxes.end()) {
    const std::size_t runs = (boxes_.size() + kRun - 1) / kRun;
    while (leaves_ < runs) leaves_ *= 2;
    // Unused leaves get an inverted (empty) box that every `touches` test rejects.
    nodes_.assign(2 * leaves_, SegmentBox{INFINITY, -INFINITY, INFINITY, -INFINITY});
    for (std::size_t i = 0; i < boxes_.size(); ++i) nodes_[leaves_ + i / kRun] = join(nodes_[leaves_ + i / kRun], boxes_[i]);
    for (std::size_t k = leaves_; k-- > 1;) nodes_[k] = join(nodes_[2 * k], nodes_[2 * k + 1]);
  }

  /// Calls visit(index) in increasing index order for the boxes from `first` on that
  /// `touches(box)` accepts, stopping when visit returns true. `touches` must accept every box
  /// containing one it accepts (true of any overlap test), so a rejected subtree holds nothing
  /// it would accept. Returns whether a visit stopped the walk.
  template <class Touches, class Visit>
  bool ascending(std::size_t first, Touches touches, Visit visit) const {
    return walk<false>(1, 0, leaves_, first, touches, visit);
  }

  /// The same, in decreasing index order over all boxes.
  template <class Touches, class Visit>
  bool descending(Touches touches, Visit visit) const {
    return walk<true>(1, 0, leaves_, 0, touches, visit);
  }

 private:
  // A leaf holds a run of consecutive boxes, tested one by one: cheaper than more tree levels.
  static constexpr std::size_t kRun = 8;

  static SegmentBox join(const SegmentBox& a, const SegmentBox& b) {
    return {std::min(a.minX, b.minX), std::max(a.maxX, b.maxX), std::min(a.minY, b.minY), std::max(a.maxY, b.maxY)};
  }

  template <bool Reverse, class Touches, class Visit>
  bool walk(std::size_t node, std::size_t lo, std::size_t hi, std::size_t first, Touches& touches, Visit& visit) const {
    // lo and hi count runs; the boxes of a run are [lo·kRun, hi·kRun).
    if (hi * kRun <= first || lo * kRun >= boxes_.size() || !touches(nodes_[node])) return false;
    if (hi - lo == 1) {
      const std::size_t begin = std::max(lo * kRun, first), end = std::min(hi * kRun, boxes_.size());
      if constexpr (Reverse) {
        for (std::size_t i = end; i-- > begin;)
          if (touches(boxes_[i]) && visit(i)) return true;
      } else {
        for (std::size_t i = begin; i < end; ++i)
          if (touches(boxes_[i]) && visit(i)) return true;
      }
      return false;
    }
    const std::size_t mid = (lo + hi) / 2;
    if constexpr (Reverse)
      return walk<Reverse>(2 * node + 1, mid, hi, first, touches, visit) ||
             walk<Reverse>(2 * node, lo, mid, first, touches, visit);
    else
      return walk<Reverse>(2 * node, lo, mid, first, touches, visit) ||
             walk<Reverse>(2 * node + 1, mid, hi, first, touches, visit);
  }

  std::vector<SegmentBox> boxes_;
  std::size_t leaves_ = 1;
  std::vector<SegmentBox> nodes_;  // 1 is the root; node k has children 2k and 2k + 1
};

}  // namespace vl
