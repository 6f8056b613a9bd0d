// Anti-aliased shapes as signed distance functions (negative inside, in pixels) and the painter
// that turns a distance into pixel coverage. A shape is drawn by evaluating its distance at each
// pixel centre of its bounding box: coverage = clamp(0.5 - distance), a one-pixel soft edge.
#pragma once

#include <functional>
#include <vector>

#include "canvas.hpp"

namespace art {

struct Vec2 {
  float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
float length(Vec2 v);
float dot(Vec2 a, Vec2 b);
Vec2 rotated(Vec2 v, float radians);  // turns clockwise on screen (y down) for positive angles

/// Axis-aligned bounds in pixels.
struct Bounds {
  float x0, y0, x1, y1;
  Bounds grown(float by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
};
Bounds boundsOf(const std::vector<Vec2>& points);

using Distance = std::function<float(Vec2)>;
using Shader = std::function<Rgba(Vec2)>;

// Distance functions.
float circleDistance(Vec2 p, Vec2 centre, float radius);
float ellipseDistance(Vec2 p, Vec2 centre, float rx, float ry);  // approximate, good near the edge
float segmentDistance(Vec2 p, Vec2 a, Vec2 b);                   // unsigned, to the segment
float polylineDistance(Vec2 p, const std::vector<Vec2>& points);  // unsigned, open polyline
float polygonDistance(Vec2 p, const std::vector<Vec2>& polygon);  // signed, even-odd inside
/// Signed distance to a stroke along `points` whose half width runs linearly from `startHalfWidth`
/// at the first point to `endHalfWidth` at the last (blades of grass, stems, tails).
float taperedStrokeDistance(Vec2 p, const std::vector<Vec2>& points, float startHalfWidth, float endHalfWidth);
float roundedBoxDistance(Vec2 p, Vec2 centre, Vec2 halfSize, float radius);

/// Paints `shade` over the pixels of `bounds` with the coverage given by `distance`.
/// With `wrap` the shape is also painted shifted by the image size, so that shapes crossing an
/// edge continue on the opposite edge (seamless tiles); `wrapY` limits the shift to x when false.
void paint(Canvas& canvas, Bounds bounds, const Distance& distance, const Shader& shade,
           bool wrapX = false, bool wrapY = false);
void paint(Canvas& canvas, Bounds bounds, const Distance& distance, Rgba colour, bool wrapX = false,
           bool wrapY = false);

/// Soft shape: coverage falls off over `softness` pixels outside the edge (drop shadows, glows).
void paintSoft(Canvas& canvas, Bounds bounds, const Distance& distance, Rgba colour, float softness,
               bool wrapX = false, bool wrapY = false);

// Small shape builders.
std::vector<Vec2> regularStar(Vec2 centre, float outer, float inner, int points, float startRadians);
/// Points of a quadratic Bezier curve, `steps` segments.
/// Points on an elliptic arc from angle a0 to a1 (radians, y down: positive turns clockwise).
std::vector<Vec2> arc(Vec2 centre, float rx, float ry, float a0, float a1, int steps);
std::vector<Vec2> quadratic(Vec2 a, Vec2 control, Vec2 b, int steps);
/// Leaf outline: pointed at both ends, `length` along `heading`, `width` at its widest.
std::vector<Vec2> leafShape(Vec2 base, float heading, float length, float width);

}  // namespace art
