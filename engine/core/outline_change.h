// outline_change.h — which points of a polygon outline, given again, may differ from the outline
// given before: a few spans of indices. Whoever made the outline knows where it changed it (a
// terrain, from the control points it moved); whoever follows the outline (ConvexCover) then
// compares only those points instead of every one.
//
//   indices   0    4        9         14   16
//   outline   ······▓▓▓▓▓▓·······▓▓▓··       spans {[4, 9), [14, 16)}: every point outside them
//                                            is the same value as before; those inside may be
//
// No change known at all is told by giving none (a null pointer, an empty optional): then every
// point may differ. A change of the number of points is never told this way.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vl {

/// The half-open index range [first, last).
struct IndexSpan {
  uint32_t first = 0;
  uint32_t last = 0;
  bool operator==(const IndexSpan&) const = default;
};

struct OutlineChange {
  uint32_t count = 0;            ///< points of the outline, before and after
  std::vector<IndexSpan> spans;  ///< ascending, disjoint, not touching, none empty, within count

  /// Adds [first, last), clipped to the outline; keeps the spans in their form.
  void add(uint32_t first, uint32_t last) {
    last = std::min(last, count);
    if (first >= last) return;
    auto at = std::lower_bound(spans.begin(), spans.end(), first,
                               [](const IndexSpan& s, uint32_t v) { return s.last < v; });
    // `at` is the first span that ends at or after `first`: it and those after it that start
    // no later than `last` join the new one.
    auto end = at;
    while (end != spans.end() && end->first <= last) {
      first = std::min(first, end->first);
      last = std::max(last, end->last);
      ++end;
    }
    at = spans.erase(at, end);
    spans.insert(at, {first, last});
  }
  /// Everything `other` (of the same count) may have changed as well: what may differ after the
  /// one change and then the other.
  void merge(const OutlineChange& other) {
    for (const IndexSpan& s : other.spans) add(s.first, s.last);
  }
  bool contains(uint32_t index) const {
    auto it = std::upper_bound(spans.begin(), spans.end(), index,
                               [](uint32_t v, const IndexSpan& s) { return v < s.last; });
    return it != spans.end() && it->first <= index;
  }
  /// The points the spans hold.
  uint32_t size() const {
    uint32_t n = 0;
    for (const IndexSpan& s : spans) n += s.last - s.first;
    return n;
  }
  /// Whether the spans are in the form above (a change from outside is checked before use).
  bool wellFormed() const {
    for (size_t k = 0; k < spans.size(); ++k) {
      if (spans[k].first >= spans[k].last || spans[k].last > count) return false;
      if (k > 0 && spans[k].first <= spans[k - 1].last) return false;
    }
    return true;
  }
};

}  // namespace vl
