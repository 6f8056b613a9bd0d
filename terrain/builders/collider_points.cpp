#include "terrain/builders/collider_points.h"

#include <cmath>

#include "geometry/builders/useful_tools.h"
#include "terrain/builders/sampling.h"

namespace vl {
namespace {

PointList evenVertices(const PointList& v) {
  PointList upper;
  upper.reserve(v.size() / 2 + 1);
  for (std::size_t i = 0; i < v.size(); i += 2) upper.push_back(v[i]);
  return upper;
}

/// Upper edge (even vertices) forward, then the lower edge (odd vertices) backward, each moved
/// by `offset`.
std::vector<Vec2> ringFromPairs(const PointList& v, Vec2 offset) {
  std::vector<Vec2> out;
  out.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); i += 2) out.push_back(toVec2(v[i]) + offset);
  for (std::size_t i = v.size(); i-- > 0;)
    if (i % 2 == 1) out.push_back(toVec2(v[i]) + offset);
  return out;
}

bool allFinite(const std::vector<Vec2>& pts) {
  for (const Vec2& p : pts)
    if (!p.isFinite()) return false;
  return true;
}

}  // namespace

ColliderPoints buildColliderPoints(const ColliderInput& in) {
  ColliderPoints out;
  const Vec2 offset = toVec2(planarOffset(in.offset));
  PointList shifted;
  shifted.reserve(in.segmentPoints.size());
  for (const Vec3& p : in.segmentPoints)
    if (p.isFinite()) shifted.push_back({p.x + offset.x, p.y + offset.y, 0});
  if (shifted.size() < 2) {
    out.status = ColliderStatus::TooFewSegmentPoints;
    return out;
  }

  if (in.mode == TerrainRenderMode::TANGENT_MODE || in.mode == TerrainRenderMode::TANGENT_MODE_CENTER) {
    const OutlineOptions options{in.smoothness, in.closed};
    PointList v = in.outline                                  ? *in.outline
                  : in.mode == TerrainRenderMode::TANGENT_MODE ? tangentOutline(shifted, in.thickness, options).vertexes
                                                               : tangentCenterOutline(shifted, in.thickness, options).vertexes;
    int k = in.smoothness;
    while (k > 2 && UsefulTools::isPolygonSelfIntersect(evenVertices(v)).result) {
      k -= 2;
      out.retrySteps.push_back(k);
      const PointList coarse = sampleSegmentPoints(in.controlPoints, k, in.closed).points;
      v = tangentCenterOutline(coarse, in.thickness, options).vertexes;
    }
    out.points = ringFromPairs(v, offset);
  } else {
    const float t = std::isfinite(in.thickness) ? in.thickness : 0.0f;
    out.points.reserve(shifted.size() * 2);
    for (const Vec3& p : shifted) out.points.push_back(toVec2(p));
    for (std::size_t i = shifted.size(); i-- > 0;) out.points.push_back(toVec2(shifted[i]) - Vec2{0, t});
  }

  if (out.points.size() < 2 || !allFinite(out.points)) {
    out.status = out.points.empty() ? ColliderStatus::TooFewSegmentPoints : ColliderStatus::NonFinite;
    out.points.clear();
  }
  return out;
}

}  // namespace vl
