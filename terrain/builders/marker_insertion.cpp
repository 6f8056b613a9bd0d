/*
 * Finds where a click would split a control-point curve, and measures how far one curve strays
 * from another. Both rest on the nearest point of a polyline, itself the best over its segments.
 * The insertion search cuts the sampled curve into one piece per control interval by recounting
 * the sampler's steps, so its counts must agree with sampleSegmentPoints or pieces land on the
 * wrong interval.
 */
#include "terrain/builders/marker_insertion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "terrain/builders/sampling.h"

namespace vl {
namespace {

struct Nearest {
  Vec2 point;
  double distance;
};

Nearest nearestOnSegment(Vec2 a, Vec2 b, Vec2 p) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double len2 = dx * dx + dy * dy;
  // A zero-length segment takes t = 0, its start, rather than dividing by zero.
  double t = len2 > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const Vec2 q{static_cast<float>(a.x + t * dx), static_cast<float>(a.y + t * dy)};
  return {q, std::hypot(double(p.x) - q.x, double(p.y) - q.y)};
}

Nearest nearestOnPolyline(const PointList& line, Vec2 p) {
  Nearest best{{}, std::numeric_limits<double>::infinity()};
  if (line.size() == 1) return {toVec2(line[0]), std::hypot(double(p.x) - line[0].x, double(p.y) - line[0].y)};
  for (std::size_t j = 0; j + 1 < line.size(); ++j) {
    const Nearest n = nearestOnSegment(toVec2(line[j]), toVec2(line[j + 1]), p);
    if (n.distance < best.distance) best = n;
  }
  return best;
}

}  // namespace

std::optional<MarkerInsertion> markerInsertionNear(const PointList& controlPoints, int steps, bool closed, Vec2 near,
                                                   std::span<const PointStyle> styles) {
  const std::size_t n = controlPoints.size();
  if (n < 2 || !std::isfinite(near.x) || !std::isfinite(near.y)) return std::nullopt;
  const SegmentSampling sampled = sampleSegmentPoints(controlPoints, steps, closed, styles);
  // Intervals below are counted over controlPoints, so a point left out of the samples would shift
  // the pieces.
  if (sampled.skippedUnusable > 0) return std::nullopt;
  const PointList& curve = sampled.points;
  if (steps < 0) steps = 0;

  // Which segment points each control interval drew (sampling's own counts: smoothing off and
  // two points draw straight intervals; a ring of three or more closes with one more interval).
  const bool straight = steps == 0 || n == 2;
  const bool ring = closed && (steps == 0 || n > 2);
  const std::size_t intervals = ring ? n : n - 1;
  std::optional<MarkerInsertion> best;
  std::size_t first = 0;  // the interval's first segment point
  for (std::size_t i = 0; i < intervals; ++i) {
    const Vec3 a = controlPoints[i], b = controlPoints[(i + 1) % n];
    const int k = straight ? 1 : segmentStepCount(std::hypot(double(b.x) - a.x, double(b.y) - a.y), steps);
    // Neighbouring pieces share their end sample: step counts of 3 and 2 give samples 0 to 3, then
    // 3 to 5.
    const std::size_t last = first + static_cast<std::size_t>(k);
    if (last >= curve.size()) return std::nullopt;  // not the curve sampling draws
    const PointList piece(curve.begin() + static_cast<std::ptrdiff_t>(first),
                          curve.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    const Nearest hit = nearestOnPolyline(piece, near);
    // The strict comparison leaves a tie with the earlier interval. On a ring of 4, i = 3 gives
    // index 4, the end of the list.
    if (!best || hit.distance < best->distance) best = MarkerInsertion{i + 1, toVec3(hit.point), hit.distance};
    first = last;
  }
  // On top of a control point the new one would make a segment of no length (no direction).
  const Vec3 a = controlPoints[best->index - 1], b = controlPoints[best->index % n];
  const auto apart = [&](Vec3 q) { return std::hypot(double(q.x) - best->point.x, double(q.y) - best->point.y); };
  if (apart(a) < kLeastMarkerGap || apart(b) < kLeastMarkerGap) return std::nullopt;
  return best;
}

// Only the vertices of curve are measured, not the stretches between them; an empty curve gives 0,
// an empty reference infinity.
double farthestDeviation(const PointList& curve, const PointList& reference) {
  double worst = 0;
  for (const Vec3& p : curve) worst = std::max(worst, nearestOnPolyline(reference, toVec2(p)).distance);
  return worst;
}

}  // namespace vl
