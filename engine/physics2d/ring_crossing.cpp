/*
 * Flattens the rings into edges with their bounds, sorts these by where they start on the longer
 * side of the common bounds, and sweeps, pairing an edge only with later ones that start before it
 * ends. Cheap bounds and neighbour checks come first; the segment test then reads the corners back
 * through the ring and point index.
 */
#include "engine/physics2d/ring_crossing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vl {
namespace {

struct Edge {
  double start, end, low, high;
  uint32_t ring, index;
};

/// Edges a → b and c → d share a corner and otherwise stay apart: not collinear and
/// overlapping beyond it.
bool onlyMeetAtCorner(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c, const PlanePoint& d) {
  auto apartFrom = [](const PlanePoint& shared, const PlanePoint& p, const PlanePoint& q) {
    if (cross(shared, p, q) != 0) return true;
    // Collinear edges are apart only if they leave the corner in opposite directions: from (0, 0),
    // ends (2, 0) and (-1, 0) give -2.
    return (p[0] - shared[0]) * (q[0] - shared[0]) + (p[1] - shared[1]) * (q[1] - shared[1]) < 0;
  };
  const int shared = int{a == c} + int{a == d} + int{b == c} + int{b == d};
  // Two matches or more mean the same edge twice or one without length; with none, segmentsTouch
  // decides.
  if (shared != 1) return false;
  if (a == c) return apartFrom(a, b, d);
  if (a == d) return apartFrom(a, b, c);
  if (b == c) return apartFrom(b, a, d);
  return apartFrom(b, a, c);
}

}  // namespace

Crossing ringsCross(std::span<const Ring> rings, size_t maxTests, bool cornersMayMeet) {
  size_t total = 0;
  for (const Ring& r : rings) total += r.size();
  if (total < 4) return Crossing::No;
  double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  for (const Ring& r : rings)
    for (const PlanePoint& p : r) {
      minX = std::min(minX, p[0]);
      maxX = std::max(maxX, p[0]);
      minY = std::min(minY, p[1]);
      maxY = std::max(maxY, p[1]);
    }
  const int along = maxX - minX >= maxY - minY ? 0 : 1, across = 1 - along;
  std::vector<Edge> edges;
  edges.reserve(total);
  for (uint32_t r = 0; r < rings.size(); ++r) {
    const Ring& ring = rings[r];
    for (uint32_t i = 0; i < ring.size(); ++i) {
      const PlanePoint& a = ring[i];
      const PlanePoint& b = ring[(i + 1) % ring.size()];
      edges.push_back({std::min(a[along], b[along]), std::max(a[along], b[along]), std::min(a[across], b[across]),
                       std::max(a[across], b[across]), r, i});
    }
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.start < r.start; });
  size_t tests = 0;
  for (size_t s = 0; s < edges.size(); ++s) {
    const Edge& e = edges[s];
    // Sorted by start, so the first edge beginning past e.end ends the scan; equality stays in
    // because touching counts.
    for (size_t t = s + 1; t < edges.size() && edges[t].start <= e.end; ++t) {
      // Counted before the bounds check, so maxTests limits the whole sweep and not just the
      // segment tests.
      if (++tests > maxTests) return Crossing::Unknown;
      const Edge& f = edges[t];
      if (f.low > e.high || f.high < e.low) continue;
      const Ring& re = rings[e.ring];
      const Ring& rf = rings[f.ring];
      if (e.ring == f.ring) {
        const size_t n = re.size(), i = std::min(e.index, f.index), j = std::max(e.index, f.index);
        // In a ring of five, edges 0 and 4 meet at the closing corner.
        if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a point
      }
      const PlanePoint& a = re[e.index];
      const PlanePoint& b = re[(e.index + 1) % re.size()];
      const PlanePoint& c = rf[f.index];
      const PlanePoint& d = rf[(f.index + 1) % rf.size()];
      if (cornersMayMeet && onlyMeetAtCorner(a, b, c, d)) continue;
      if (segmentsTouch(a, b, c, d)) return Crossing::Yes;
    }
  }
  return Crossing::No;
}

}  // namespace vl
