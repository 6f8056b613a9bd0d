// plane_ring.h — the double-precision rings the polygon splitter works on, and the few sums it
// needs on them. Units are the caller's (the physics world passes design pixels, y up).
//
// Every coordinate that reaches a ring holds a float value (an input point, or a crossing point
// rounded to float), so the pieces made from rings are exactly what Box2D will be given.
#pragma once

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

}  // namespace vl
