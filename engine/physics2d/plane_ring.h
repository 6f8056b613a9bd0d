// plane_ring.h — the double-precision rings the polygon splitter works on, and the few sums it
// needs on them. Units are the caller's (the physics world passes design pixels, y up).
//
// Every coordinate that reaches a ring holds a float value (an input point, or a crossing point
// rounded to float), so the pieces made from rings are exactly what Box2D will be given.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace vl {

using PlanePoint = std::array<double, 2>;
/// A closed ring of points, the last one joined back to the first (no closing point stored).
using Ring = std::vector<PlanePoint>;

/// A simple polygon: the outer ring counter-clockwise, holes clockwise, none crossing another.
struct PolygonWithHoles {
  Ring outer;
  std::vector<Ring> holes;
};

/// Width and height of a ring's bounding box: which way a sweep runs along it.
struct RingExtent {
  double width = 0, height = 0;
};

/// The extent of a ring of at least one point.
inline RingExtent extentOf(const Ring& ring) {
  double minX = ring[0][0], maxX = minX, minY = ring[0][1], maxY = minY;
  for (const PlanePoint& p : ring) {
    minX = std::min(minX, p[0]);
    maxX = std::max(maxX, p[0]);
    minY = std::min(minY, p[1]);
    maxY = std::max(maxY, p[1]);
  }
  return {maxX - minX, maxY - minY};
}

/// Twice the signed area of triangle o, a, b: positive when o → a → b turns counter-clockwise.
inline double cross(const PlanePoint& o, const PlanePoint& a, const PlanePoint& b) {
  return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

inline double distanceSquared(const PlanePoint& a, const PlanePoint& b) {
  const double dx = a[0] - b[0], dy = a[1] - b[1];
  return dx * dx + dy * dy;
}

/// Twice the signed area of a ring: positive when it runs counter-clockwise.
inline double doubleArea(const PlanePoint* ring, size_t count) {
  double a = 0;
  for (size_t i = 0; i < count; ++i) {
    const PlanePoint& p = ring[i];
    const PlanePoint& q = ring[i + 1 < count ? i + 1 : 0];
    a += p[0] * q[1] - q[0] * p[1];
  }
  return a;
}
inline double doubleArea(const Ring& ring) { return doubleArea(ring.data(), ring.size()); }

/// True when segments a–b and c–d cross or touch (an end on the other segment counts).
inline bool segmentsTouch(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c, const PlanePoint& d) {
  auto sign = [](double v) { return (v > 0) - (v < 0); };
  auto within = [](const PlanePoint& s, const PlanePoint& t, const PlanePoint& p) {
    return std::min(s[0], t[0]) <= p[0] && p[0] <= std::max(s[0], t[0]) && std::min(s[1], t[1]) <= p[1] &&
           p[1] <= std::max(s[1], t[1]);
  };
  const int d1 = sign(cross(c, d, a)), d2 = sign(cross(c, d, b));
  const int d3 = sign(cross(a, b, c)), d4 = sign(cross(a, b, d));
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  return (d1 == 0 && within(c, d, a)) || (d2 == 0 && within(c, d, b)) || (d3 == 0 && within(a, b, c)) ||
         (d4 == 0 && within(a, b, d));
}

}  // namespace vl
