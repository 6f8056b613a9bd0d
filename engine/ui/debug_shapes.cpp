/*
 * Collects outlines and fills as point lists and turns them into coloured triangles on request.
 * Circles become polygons, so tessellateDebugShapes handles one kind of shape. It goes through the
 * list twice, which puts strokes over fills even across different shapes.
 */
#include "engine/ui/debug_shapes.h"

#include <cmath>

namespace vl {

void DebugShapes::addPolyline(std::vector<Vec2> points, Color stroke, bool closed) {
  Shape s;
  s.points = std::move(points);
  s.closed = closed;
  s.stroke = stroke;
  shapes_.push_back(std::move(s));
}

void DebugShapes::addPolygon(std::vector<Vec2> points, Color fill, Color stroke) {
  Shape s;
  s.points = std::move(points);
  s.closed = true;
  s.stroke = stroke;
  s.filled = true;
  s.fill = fill;
  shapes_.push_back(std::move(s));
}

void DebugShapes::addCircle(Vec2 centre, float radius, Color fill, Color stroke, int segments) {
  if (segments < 3) segments = 3;
  std::vector<Vec2> pts;
  pts.reserve(size_t(segments));
  for (int i = 0; i < segments; ++i) {
    // The last point stops one step short of the first, as the closed outline joins them: 4
    // segments give 0, 90, 180 and 270 degrees.
    const float a = 2 * kPi * float(i) / float(segments);
    pts.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
  addPolygon(std::move(pts), fill, stroke);
}

std::vector<DebugVertex> tessellateDebugShapes(const std::vector<DebugShapes::Shape>& shapes, float lineWidth) {
  std::vector<DebugVertex> out;
  const float half = (std::isfinite(lineWidth) && lineWidth > 0 ? lineWidth : 1) / 2;
  for (const auto& s : shapes) {
    // Five points give the triangles 0-1-2, 0-2-3 and 0-3-4.
    if (s.filled && s.points.size() >= 3)
      for (size_t i = 1; i + 1 < s.points.size(); ++i)
        out.insert(out.end(), {{s.points[0], s.fill}, {s.points[i], s.fill}, {s.points[i + 1], s.fill}});
  }
  for (const auto& s : shapes) {
    const size_t n = s.points.size();
    // Four points make 3 segments open and 4 closed; two closed points make 1, since the way back
    // would cover the same line.
    const size_t segments = n < 2 ? 0 : (s.closed && n > 2 ? n : n - 1);
    for (size_t i = 0; i < segments; ++i) {
      const Vec2 a = s.points[i], b = s.points[(i + 1) % n];
      const Vec2 dir = (b - a).normalized();
      // Coinciding points give no direction to widen the line along, so the segment is skipped.
      if (!a.isFinite() || !b.isFinite() || dir == Vec2{}) continue;
      const Vec2 nrm = Vec2{-dir.y, dir.x} * half;
      const Vec2 p0 = a - nrm, p1 = b - nrm, p2 = a + nrm, p3 = b + nrm;
      out.insert(out.end(), {{p0, s.stroke}, {p1, s.stroke}, {p2, s.stroke}, {p2, s.stroke}, {p1, s.stroke}, {p3, s.stroke}});
    }
  }
  return out;
}

}  // namespace vl
