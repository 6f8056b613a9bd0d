#include "terrain/builders/collider_points.h"

#include <cmath>
#include <cstring>

#include "geometry/builders/useful_tools.h"
#include "terrain/builders/point_widths.h"
#include "terrain/builders/sampling.h"

namespace vl {
namespace {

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

/// Without a point equal to the one before it (the last compared with the first, as a ring).
void dropRepeats(std::vector<Vec2>& pts) {
  std::erase_if(pts, [prev = Vec2{std::nanf(""), 0}](const Vec2& p) mutable {
    const bool same = p.x == prev.x && p.y == prev.y;
    prev = p;
    return same;
  });
  while (pts.size() > 1 && pts.back().x == pts.front().x && pts.back().y == pts.front().y) pts.pop_back();
}

/// The upper edge (even vertices) without repeats: a bevel's pairs share their inner vertex,
/// which a self-crossing test would take for two segments meeting.
PointList upperEdgeOf(const PointList& v) {
  PointList out;
  out.reserve(v.size() / 2 + 1);
  for (std::size_t i = 0; i < v.size(); i += 2)
    if (out.empty() || out.back().x != v[i].x || out.back().y != v[i].y) out.push_back(v[i]);
  return out;
}

bool allFinite(const std::vector<Vec2>& pts) {
  for (const Vec2& p : pts)
    if (!p.isFinite()) return false;
  return true;
}

}  // namespace

namespace {

ColliderTrace traceOf(const ColliderInput& in, ColliderPoints& out, bool sampledHere) {
  ColliderTrace t;
  if (in.spare) t = std::move(*in.spare);
  t.sampledHere = sampledHere;
  t.controlPoints.assign(in.controlPoints.begin(), in.controlPoints.end());
  t.steps = in.smoothness;
  t.widthScales.assign(in.widthScales.begin(), in.widthScales.end());
  if (sampledHere)
    t.stepCounts.assign(in.segmentStepCounts->begin(), in.segmentStepCounts->end());
  else
    t.stepCounts.clear();
  t.segmentPointCount = static_cast<uint32_t>(in.segmentPoints.size());
  t.mode = in.mode;
  t.thickness = in.thickness;
  t.offset = planarOffset(in.offset);
  t.smoothness = in.smoothness;
  t.closed = in.closed;
  t.retried = !out.retrySteps.empty();
  t.repairedRibs.swap(out.trace.repairedRibs);
  t.pointCount = static_cast<uint32_t>(out.points.size());
  return t;
}

}  // namespace

ColliderPoints buildColliderPoints(const ColliderInput& in) {
  ColliderPoints out;
  // Kinks give the outline pairs of its own: with them no change is told. (Width scales change
  // only with the point styles, which the caller rebuilds whole.)
  bool sampledHere = in.segmentStepCounts != nullptr && in.kinks.empty();
  const Vec2 offset = toVec2(planarOffset(in.offset));
  std::size_t usable = 0;
  for (const Vec3& p : in.segmentPoints) usable += p.isFinite();
  if (usable < 2) {
    out.status = ColliderStatus::TooFewSegmentPoints;
    return out;
  }

  if (in.mode == TerrainRenderMode::TANGENT_MODE || in.mode == TerrainRenderMode::TANGENT_MODE_CENTER) {
    OutlineOptions options{in.smoothness, in.closed, in.kinks};
    options.widthScales = in.widthScales;
    const bool kinked = !in.kinks.empty();
    // The strip's own outline when the caller has it, else the segment points' (moved by the
    // offset), read in place; a retry's coarser outline replaces it.
    PointList built;
    TangentOutline first;
    if (!in.outline) {
      first = offsetOutline(in.mode, in.segmentPoints, in.offset, in.thickness, options);
      built = std::move(first.vertexes);
      out.trace.repairedRibs = first.repairedRibs;
    } else if (in.outlineRepairedRibs) {
      out.trace.repairedRibs = *in.outlineRepairedRibs;
    } else if (in.mode == TerrainRenderMode::TANGENT_MODE) {
      sampledHere = false;  // where the bend repair cut is not known
    }
    const PointList* v = in.outline ? in.outline : &built;
    int k = in.smoothness;
    const auto upperCrosses = [&](const PointList& outline) {
      return kinked ? UsefulTools::isPolylineSelfIntersect(upperEdgeOf(outline), 1).result
                    : UsefulTools::isPolylineSelfIntersect(outline, 2).result;
    };
    while (k > 2 && upperCrosses(*v)) {  // the upper edge
      k -= 2;
      out.retrySteps.push_back(k);
      const SegmentSampling coarse = sampleSegmentPoints(in.controlPoints, k, in.closed, in.styles);
      OutlineOptions coarseOptions{in.smoothness, in.closed, coarse.kinks};
      const std::vector<float> coarseWidths =
          in.widthScales.empty()
              ? std::vector<float>{}
              : segmentWidthScales(in.styles, in.controlPoints.size(), coarse.stepCounts, coarse.points.size());
      coarseOptions.widthScales = coarseWidths;
      built = tangentCenterOutline(coarse.points, in.thickness, coarseOptions).vertexes;
      v = &built;
    }
    out.points = ringFromPairs(*v, offset);
    if (kinked) dropRepeats(out.points);
    if (!in.outline && out.retrySteps.empty() && !built.empty() && !kinked)
      out.ownOutline = {OutlineStatus::Ok, std::move(built), first.parallelJoints, std::move(first.repairedRibs),
                        std::move(first.repairedFrom), std::move(first.bevelledKinks), std::move(first.parallelPoints),
                        std::move(first.foldSearches)};
  } else {
    const float t = std::isfinite(in.thickness) ? in.thickness : 0.0f;
    const bool widths = usable == in.segmentPoints.size() && in.widthScales.size() == in.segmentPoints.size();
    out.points.resize(usable * 2);
    std::size_t upper = 0, lower = out.points.size();
    for (std::size_t i = 0; i < in.segmentPoints.size(); ++i) {
      const Vec3& p = in.segmentPoints[i];
      if (!p.isFinite()) continue;
      const Vec2 shifted{p.x + offset.x, p.y + offset.y};
      out.points[upper++] = shifted;
      out.points[--lower] = shifted - Vec2{0, widths ? t * in.widthScales[i] : t};
    }
  }

  if (out.points.size() < 2 || !allFinite(out.points)) {
    out.status = out.points.empty() ? ColliderStatus::TooFewSegmentPoints : ColliderStatus::NonFinite;
    out.points.clear();
    return out;
  }
  out.trace = traceOf(in, out, sampledHere);
  if (in.previous) out.changed = colliderChange(*in.previous, out.trace, in.segmentPoints);
  return out;
}

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

std::optional<ColliderPoints> patchColliderPoints(const ColliderInput& in, const ColliderPatch& patch) {
  if (in.mode != TerrainRenderMode::TANGENT_MODE && in.mode != TerrainRenderMode::TANGENT_MODE_CENTER)
    return std::nullopt;
  if (!in.previous || in.previous->retried || !in.segmentStepCounts || !in.kinks.empty()) return std::nullopt;
  const ColliderTrace& previous = *in.previous;
  const Vec3 planar = planarOffset(in.offset);
  if (previous.mode != in.mode || !sameBits(previous.thickness, in.thickness) || !sameBits(previous.offset.x, planar.x) ||
      !sameBits(previous.offset.y, planar.y) || previous.smoothness != in.smoothness || previous.closed != in.closed ||
      previous.pointCount != patch.previousPoints.size())
    return std::nullopt;

  ColliderPoints out;
  const PointList* v = nullptr;
  const OutlineChange* changed = nullptr;
  const BoxTree* edges = nullptr;
  std::optional<OutlinePatch> own;
  if (in.outline) {
    if (!patch.outlinePatch || !patch.outlineEdges || !in.outlineRepairedRibs) return std::nullopt;
    v = in.outline;
    changed = &patch.outlinePatch->changed;
    edges = patch.outlineEdges;
    out.trace.repairedRibs = *in.outlineRepairedRibs;
  } else {
    if (!patch.ownOutline || !patch.ownIndex) return std::nullopt;
    own = patchStripOutline(
        {in.segmentPoints, in.offset, in.mode, in.thickness, {in.smoothness, in.closed, {}, in.widthScales}},
        patch.samples, *patch.ownOutline, patch.ownIndex);
    if (!own || !patch.ownIndex->edges) return std::nullopt;
    v = &patch.ownOutline->vertexes;
    changed = &own->changed;
    edges = &*patch.ownIndex->edges;
    out.trace.repairedRibs = patch.ownOutline->repairedRibs;
  }
  const std::size_t pairs = v->size() / 2;
  if (pairs < 2 || edges->size() + 1 != pairs || changed->count != v->size()) return std::nullopt;

  // The previous upper edge met itself nowhere (no retry), so this one does only where it changed.
  if (in.smoothness > 2)
    for (const IndexSpan& s : changed->spans) {
      const std::size_t firstPair = s.first / 2, lastPair = (s.last + 1) / 2;
      for (std::size_t e = firstPair > 0 ? firstPair - 1 : 0; e < lastPair && e + 1 < pairs; ++e)
        if (UsefulTools::polylineSegmentMeetsAnother(*v, 2, e, *edges))
          return std::nullopt;
    }

  // Pair p is polygon point p (upper) and 2·pairs − 1 − p (lower); with as many pairs as before,
  // only the changed ones are written, and they are where the polygon changed.
  const Vec2 offset = toVec2(planar);
  const auto count = static_cast<uint32_t>(2 * pairs);
  if (patch.previousPoints.size() == count) {
    if (patch.spare) out.points = std::move(*patch.spare);
    out.points.assign(patch.previousPoints.begin(), patch.previousPoints.end());
    OutlineChange polygon{count, {}};
    for (const IndexSpan& s : changed->spans) {
      for (std::size_t i = s.first; i < s.last; ++i) {
        Vec2& at = out.points[i % 2 == 0 ? i / 2 : 2 * pairs - 1 - i / 2];
        at = toVec2((*v)[i]) + offset;
        if (!at.isFinite()) return std::nullopt;
      }
      const uint32_t firstPair = s.first / 2, lastPair = (s.last + 1) / 2;
      polygon.add(firstPair, lastPair);
      polygon.add(count - lastPair, count - firstPair);
    }
    out.changed = std::move(polygon);
  } else {
    out.points = ringFromPairs(*v, offset);
    if (!allFinite(out.points)) return std::nullopt;
  }
  out.trace = traceOf(in, out, true);
  return out;
}

}  // namespace vl
