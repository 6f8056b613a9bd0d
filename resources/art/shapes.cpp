/*
 * Measures how far a point lies from a shape and turns that distance into blended pixels. A caller
 * gives paint or paintSoft a box, a distance function and a colour; paintWith samples the pixel
 * centres around the box and calls the shader only where coverage is above zero. The builders at
 * the end produce point lists for the polygon, polyline and stroke distances. Shapes are blended
 * in call order, so later ones lie over earlier ones.
 */
#include "shapes.hpp"

#include <algorithm>
#include <cmath>

namespace art {

float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

Vec2 rotated(Vec2 v, float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// An empty list leaves the box inverted, from 1e9 to -1e9, and paintWith then visits no pixel.
Bounds boundsOf(const std::vector<Vec2>& points) {
  Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
  for (Vec2 p : points) {
    b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

float circleDistance(Vec2 p, Vec2 centre, float radius) { return length(p - centre) - radius; }

float ellipseDistance(Vec2 p, Vec2 centre, float rx, float ry) {
  Vec2 q{(p.x - centre.x) / rx, (p.y - centre.y) / ry};
  float k = length(q);
  // At the centre the gradient would be 0 / 0; the nearest edge is the shorter radius away.
  if (k < 1e-6f) return -std::min(rx, ry);
  // First-order correction: the implicit value over its gradient length.
  Vec2 grad{q.x / (k * rx), q.y / (k * ry)};
  // With rx = 4, ry = 2 and p 6 pixels right of the centre, k is 1.5 and the gradient 0.25, giving
  // 0.5 / 0.25 = 2 pixels.
  return (k - 1) / std::max(length(grad), 1e-6f);
}

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a, ap = p - a;
  float len2 = dot(ab, ab);
  // Clamping keeps the nearest point between a and b; a segment of zero length is treated as the
  // point a.
  float t = len2 > 0 ? std::clamp(dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return length(ap - ab * t);
}

float polylineDistance(Vec2 p, const std::vector<Vec2>& points) {
  float best = 1e9f;
  for (size_t i = 0; i + 1 < points.size(); ++i) best = std::min(best, segmentDistance(p, points[i], points[i + 1]));
  // A single point has no segment, so it is measured as a dot; an empty list stays at 1e9.
  if (points.size() == 1) best = length(p - points[0]);
  return best;
}

float polygonDistance(Vec2 p, const std::vector<Vec2>& polygon) {
  float best = 1e9f;
  bool inside = false;
  // Starting j at the last point includes the closing edge, so callers need not repeat the first
  // point.
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    Vec2 a = polygon[j], b = polygon[i];
    best = std::min(best, segmentDistance(p, a, b));
    // Flips for each edge crossed by a ray going right from p. Comparing both ends with the same >
    // counts a shared vertex consistently and skips horizontal edges, which would divide by zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside ? -best : best;
}

float taperedStrokeDistance(Vec2 p, const std::vector<Vec2>& points, float startHalfWidth, float endHalfWidth) {
  if (points.size() < 2) return 1e9f;
  const float last = static_cast<float>(points.size() - 1);
  float best = 1e9f;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    Vec2 a = points[i], ab = points[i + 1] - a;
    float len2 = dot(ab, ab);
    float t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    // Progress counts segments, not length, so unevenly spaced points taper unevenly. Halfway
    // along the second of two segments it is (1 + 0.5) / 2 = 0.75.
    float along = (static_cast<float>(i) + t) / last;
    float half = startHalfWidth + (endHalfWidth - startHalfWidth) * along;
    best = std::min(best, length(p - a - ab * t) - half);
  }
  return best;
}

// Measures to an inner box shrunk by radius, then takes radius off again, which rounds the
// corners. The radius must not exceed either half size. For half size 40 x 15 and radius 15, the
// centre gives -15 and the middle of the right end 15 - 15 = 0.
float roundedBoxDistance(Vec2 p, Vec2 centre, Vec2 halfSize, float radius) {
  Vec2 d{std::abs(p.x - centre.x) - halfSize.x + radius, std::abs(p.y - centre.y) - halfSize.y + radius};
  Vec2 outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
  return length(outside) + std::min(std::max(d.x, d.y), 0.0f) - radius;
}

namespace {

// Draws up to nine shifted copies of the shape. Each blends separately, so a shape longer than the
// canvas is blended twice where its copies overlap.
template <typename Coverage>
void paintWith(Canvas& canvas, Bounds bounds, const Coverage& coverageAt, const Shader& shade, bool wrapX,
               bool wrapY) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  for (int sy = -1; sy <= 1; ++sy) {
    if (sy != 0 && !wrapY) continue;
    for (int sx = -1; sx <= 1; ++sx) {
      if (sx != 0 && !wrapX) continue;
      // The copy shifted by (sx * w, sy * h); skip it when it misses the image.
      Vec2 shift{sx * w, sy * h};
      // The extra pixel leaves room for the soft edge outside the box. On a 512-wide canvas, a box
      // from x = 505 to 520 shifted by -512 covers columns 0 to 9.
      int x0 = std::max(0, static_cast<int>(std::floor(bounds.x0 + shift.x)) - 1);
      int y0 = std::max(0, static_cast<int>(std::floor(bounds.y0 + shift.y)) - 1);
      int x1 = std::min(canvas.width() - 1, static_cast<int>(std::ceil(bounds.x1 + shift.x)) + 1);
      int y1 = std::min(canvas.height() - 1, static_cast<int>(std::ceil(bounds.y1 + shift.y)) + 1);
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
          Vec2 p{x + 0.5f - shift.x, y + 0.5f - shift.y};  // in the shape's own, unshifted frame
          float coverage = coverageAt(p);
          if (coverage > 0) canvas.blend(x, y, shade(p), coverage);
        }
      }
    }
  }
}

}  // namespace

void paint(Canvas& canvas, Bounds bounds, const Distance& distance, const Shader& shade, bool wrapX, bool wrapY) {
  paintWith(
      canvas, bounds, [&](Vec2 p) { return std::clamp(0.5f - distance(p), 0.0f, 1.0f); }, shade, wrapX, wrapY);
}

void paint(Canvas& canvas, Bounds bounds, const Distance& distance, Rgba colour, bool wrapX, bool wrapY) {
  paint(canvas, bounds, distance, [colour](Vec2) { return colour; }, wrapX, wrapY);
}

// Coverage is already full at the edge, where paint gives half, and is 0.5 at half the softness.
// The box must grow by softness or the falloff would be cut; softness must be above zero because
// it divides.
void paintSoft(Canvas& canvas, Bounds bounds, const Distance& distance, Rgba colour, float softness, bool wrapX,
               bool wrapY) {
  paintWith(
      canvas, bounds.grown(softness),
      [&](Vec2 p) {
        float t = std::clamp(1.0f - distance(p) / softness, 0.0f, 1.0f);
        return t * t * (3 - 2 * t);
      },
      [colour](Vec2) { return colour; }, wrapX, wrapY);
}

// Outer and inner corners alternate, beginning with an outer one at startRadians. Five points give
// ten corners 36 degrees apart, and a start of -pi / 2 points up because y grows downwards.
std::vector<Vec2> regularStar(Vec2 centre, float outer, float inner, int points, float startRadians) {
  std::vector<Vec2> out;
  for (int i = 0; i < points * 2; ++i) {
    float r = i % 2 == 0 ? outer : inner;
    float a = startRadians + static_cast<float>(i) * 3.14159265f / points;
    out.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
  return out;
}

// Returns steps + 1 points, both ends included; steps must be positive.
std::vector<Vec2> arc(Vec2 centre, float rx, float ry, float a0, float a1, int steps) {
  std::vector<Vec2> out;
  for (int i = 0; i <= steps; ++i) {
    float a = a0 + (a1 - a0) * static_cast<float>(i) / steps;
    out.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
  }
  return out;
}

// The curve starts at a, ends at b and is only pulled towards control: its middle is a quarter a,
// half control and a quarter b.
std::vector<Vec2> quadratic(Vec2 a, Vec2 control, Vec2 b, int steps) {
  std::vector<Vec2> out;
  for (int i = 0; i <= steps; ++i) {
    float t = static_cast<float>(i) / steps, u = 1 - t;
    out.push_back(a * (u * u) + control * (2 * u * t) + b * (t * t));
  }
  return out;
}

std::vector<Vec2> leafShape(Vec2 base, float heading, float length, float width) {
  // Two arcs meeting at base and tip; widest a little before the middle, like a real leaf.
  std::vector<Vec2> out;
  const int steps = 10;
  for (int side = 0; side < 2; ++side) {
    for (int i = 0; i <= steps; ++i) {
      // Side 0 runs from base to tip and side 1 back again, so the points follow the outline in
      // the order polygonDistance needs.
      float t = side == 0 ? static_cast<float>(i) / steps : 1 - static_cast<float>(i) / steps;
      // The last factor falls from 1.15 to 0.85, moving the widest place towards the base; at t =
      // 0.5 it is 1 and half equals width / 2.
      float half = 0.5f * width * std::pow(std::sin(3.14159265f * t), 0.8f) * (1.15f - 0.3f * t);
      Vec2 local{t * length, side == 0 ? half : -half};
      out.push_back(base + rotated(local, heading));
    }
  }
  return out;
}

}  // namespace art
