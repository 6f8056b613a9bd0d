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
  explicit BoxTree(std::span<const SegmentBox> boxes) : count_(boxes.size()) {
    while (leaves_ < count_) leaves_ *= 2;
    // Unused leaves get an inverted (empty) box that every `touches` test rejects.
    nodes_.assign(2 * leaves_, SegmentBox{INFINITY, -INFINITY, INFINITY, -INFINITY});
    std::copy(boxes.begin(), boxes.end(), nodes_.begin() + static_cast<std::ptrdiff_t>(leaves_));
    for (std::size_t k = leaves_; k-- > 1;) {
      const SegmentBox &l = nodes_[2 * k], &r = nodes_[2 * k + 1];
      nodes_[k] = {std::min(l.minX, r.minX), std::max(l.maxX, r.maxX), std::min(l.minY, r.minY),
                   std::max(l.maxY, r.maxY)};
    }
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
  template <bool Reverse, class Touches, class Visit>
  bool walk(std::size_t node, std::size_t lo, std::size_t hi, std::size_t first, Touches& touches, Visit& visit) const {
    if (hi <= first || lo >= count_ || !touches(nodes_[node])) return false;
    if (hi - lo == 1) return visit(lo);
    const std::size_t mid = (lo + hi) / 2;
    if constexpr (Reverse)
      return walk<Reverse>(2 * node + 1, mid, hi, first, touches, visit) ||
             walk<Reverse>(2 * node, lo, mid, first, touches, visit);
    else
      return walk<Reverse>(2 * node, lo, mid, first, touches, visit) ||
             walk<Reverse>(2 * node + 1, mid, hi, first, touches, visit);
  }

  std::size_t count_ = 0, leaves_ = 1;
  std::vector<SegmentBox> nodes_;  // 1 is the root; node k has children 2k and 2k + 1
};

}  // namespace vl
