#include "terrain/builders/sampling.h"

#include <cmath>

#include "engine/core/world_bound.h"

namespace vl {
namespace {

struct D2 {
  double x, y;
};

D2 d2(Vec3 v) { return {v.x, v.y}; }

double catmull(double p0, double p1, double p2, double p3, double t) {
  const double t2 = t * t, t3 = t2 * t;
  return 0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
}

Vec3 catmullPoint(D2 p0, D2 p1, D2 p2, D2 p3, double t) {
  return {static_cast<float>(catmull(p0.x, p1.x, p2.x, p3.x, t)),
          static_cast<float>(catmull(p0.y, p1.y, p2.y, p3.y, t)), 0};
}

}  // namespace

Vec3 catmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
  return catmullPoint(d2(p0), d2(p1), d2(p2), d2(p3), t);
}

int segmentStepCount(double length, int steps) {
  if (!(length >= kMinSubdividedSegmentLength)) return 1;  // also NaN
  int k = steps;
  while (k > 1 && length / k < kMinSegmentStepLength) k /= 2;
  return k < 1 ? 1 : k;
}

SegmentSampling sampleSegmentPoints(const PointList& controlPoints, int steps, bool closed) {
  SegmentSampling out;
  PointList cps;
  cps.reserve(controlPoints.size());
  for (const Vec3& p : controlPoints) {
    if (withinWorldBound(Vec2{p.x, p.y}) && std::isfinite(p.z))
      cps.push_back(p);
    else
      ++out.skippedUnusable;
  }
  if (steps < 0) steps = 0;

  if (steps == 0) {
    out.points = cps;
    if (closed && !cps.empty()) out.points.push_back(cps.front());
    return out;
  }
  const std::size_t n = cps.size();
  if (n <= 2) {
    out.points = cps;
    return out;
  }

  std::vector<D2> ext;
  std::size_t segments;
  ext.reserve(n + 3);
  if (closed) {
    ext.push_back(d2(cps[n - 1]));
    for (const Vec3& p : cps) ext.push_back(d2(p));
    ext.push_back(d2(cps[0]));
    ext.push_back(d2(cps[1]));
    segments = n;
  } else {
    // Each end mirrored through its neighbour, so the curve leaves the end point straight.
    const D2 a = d2(cps[0]), b = d2(cps[1]);
    ext.push_back({2 * a.x - b.x, 2 * a.y - b.y});
    for (const Vec3& p : cps) ext.push_back(d2(p));
    const D2 y = d2(cps[n - 1]), z = d2(cps[n - 2]);
    ext.push_back({2 * y.x - z.x, 2 * y.y - z.y});
    segments = n - 1;
  }

  out.points.reserve(1 + segments * static_cast<std::size_t>(steps));
  for (std::size_t i = 0; i < segments; ++i) {
    const D2 p0 = ext[i], p1 = ext[i + 1], p2 = ext[i + 2], p3 = ext[i + 3];
    if (i == 0) out.points.push_back({static_cast<float>(p1.x), static_cast<float>(p1.y), 0});
    const int k = segmentStepCount(std::hypot(p2.x - p1.x, p2.y - p1.y), steps);
    for (int j = 1; j <= k; ++j) out.points.push_back(catmullPoint(p0, p1, p2, p3, double(j) / k));
  }
  // A segment swings past its control points, so usable points near the bound can still give
  // samples beyond it (or, far apart, beyond float range); every later builder trusts this list.
  out.droppedBeyondBound = std::erase_if(out.points, [](const Vec3& p) { return !withinWorldBound(Vec2{p.x, p.y}); });
  return out;
}

}  // namespace vl
