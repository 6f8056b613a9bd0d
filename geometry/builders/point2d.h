// point2d.h — the one double-precision 2D point of the geometry code.
//
// Point lists are stored as floats (Vec3, node-local px); the spline, the outline and the
// polyline tests read them into doubles as they go, as the page's numbers are doubles, and
// store their results as floats again.
#pragma once

#include <cmath>

#include "engine/core/math.h"

namespace vl {

struct Point2d {
  double x = 0, y = 0;

  static Point2d of(Vec2 v) { return {v.x, v.y}; }
  static Point2d of(const Vec3& v) { return {v.x, v.y}; }

  Point2d operator+(Point2d o) const { return {x + o.x, y + o.y}; }
  Point2d operator-(Point2d o) const { return {x - o.x, y - o.y}; }
  Point2d operator*(double s) const { return {x * s, y * s}; }
  double length() const { return std::sqrt(x * x + y * y); }
  /// Stored as a float point again, z = 0.
  Vec3 toVec3() const { return {static_cast<float>(x), static_cast<float>(y), 0}; }
};

}  // namespace vl
