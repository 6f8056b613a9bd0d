#include "terrain/builders/collider_points.h"

#include <algorithm>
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

/// Control segments [first, last).
struct SegmentRange {
  std::size_t first = 0, last = 0;
};

/// More crossings than this on one upper edge: the retry samples the whole curve again.
constexpr std::size_t kMostLocalCrossings = 1024;

/// Whether a retry may sample again only the segments its crossings stand on: an open curve,
/// sampled here with nothing skipped, without kinks or width scales (whose outlines have pairs
/// or widths of their own).
bool retriesLocally(const ColliderInput& in) {
  if (in.closed || !in.segmentStepCounts || !in.kinks.empty() || !in.widthScales.empty()) return false;
  for (const PointStyle& style : in.styles)
    if (style.sharp || style.widthScale != 1) return false;
  const std::vector<uint32_t>& counts = *in.segmentStepCounts;
  if (in.controlPoints.size() < 2 || counts.size() != in.controlPoints.size() - 1) return false;
  std::size_t samples = 1;
  for (uint32_t c : counts) samples += c;
  return samples == in.segmentPoints.size();
}

/// starts[g]: the sample segment g starts on (its samples follow it); starts.back(): the last.
std::vector<std::size_t> segmentStarts(const std::vector<uint32_t>& counts) {
  std::vector<std::size_t> starts(counts.size() + 1, 0);
  for (std::size_t g = 0; g < counts.size(); ++g) starts[g + 1] = starts[g] + counts[g];
  return starts;
}

/// The segment whose samples hold sample `s` (sample 0, the curve's start, is segment 0's).
std::size_t segmentOfSample(const std::vector<std::size_t>& starts, std::size_t s) {
  if (s == 0) return 0;
  const auto after = std::upper_bound(starts.begin(), starts.end(), s - 1);
  return std::min(static_cast<std::size_t>(after - starts.begin()) - 1, starts.size() - 2);
}

/// Adds to `ranges` (ascending, apart) the segments that the upper edge's crossings in the
/// tangent outline `v` stand on, one more on each side; `counts` lay out v's samples. False when
/// the crossings are too many or the ranges come to cover half the curve: then the whole curve
/// is sampled again, as a local retry would nearly do anyway.
bool addCrossingSegments(const PointList& v, const std::vector<uint32_t>& counts, std::vector<SegmentRange>& ranges) {
  const std::vector<UsefulTools::Crossing> crossings = UsefulTools::polylineCrossings(v, 2, kMostLocalCrossings + 1);
  if (crossings.size() > kMostLocalCrossings) return false;
  const std::vector<std::size_t> starts = segmentStarts(counts);
  const std::size_t segments = counts.size();
  // Upper edge e runs from pair (sample) e to e + 1.
  for (const UsefulTools::Crossing& c : crossings) {
    const std::size_t first = segmentOfSample(starts, c.lower), last = segmentOfSample(starts, c.upper + 1);
    ranges.push_back({first > 0 ? first - 1 : 0, std::min(last + 2, segments)});
  }
  std::sort(ranges.begin(), ranges.end(), [](const SegmentRange& a, const SegmentRange& b) { return a.first < b.first; });
  std::vector<SegmentRange> merged;
  std::size_t covered = 0;
  for (const SegmentRange& r : ranges) {
    if (!merged.empty() && r.first <= merged.back().last)
      merged.back().last = std::max(merged.back().last, r.last);
    else
      merged.push_back(r);
  }
  for (const SegmentRange& r : merged) covered += r.last - r.first;
  ranges.swap(merged);
  return 2 * covered <= segments;
}

/// The samples `fine` (laid out by `fineCounts`) with the segments of `ranges` sampled at
/// `steps` instead, and their counts; nullopt where those segments cannot be sampled on their own.
std::optional<SegmentRun> resampledIn(std::span<const Vec3> controlPoints, std::span<const Vec3> fine,
                                      const std::vector<uint32_t>& fineCounts, const std::vector<SegmentRange>& ranges,
                                      int steps) {
  const std::vector<std::size_t> starts = segmentStarts(fineCounts);
  SegmentRun out;
  out.points.reserve(fine.size());
  out.stepCounts.reserve(fineCounts.size());
  std::size_t at = 0;  // the next fine segment to take
  const auto takeFine = [&](std::size_t last) {
    // Segment 0 brings the curve's start with it.
    const std::size_t from = at == 0 ? 0 : starts[at] + 1;
    out.points.insert(out.points.end(), fine.begin() + static_cast<std::ptrdiff_t>(from),
                      fine.begin() + static_cast<std::ptrdiff_t>(starts[last] + 1));
    out.stepCounts.insert(out.stepCounts.end(), fineCounts.begin() + static_cast<std::ptrdiff_t>(at),
                          fineCounts.begin() + static_cast<std::ptrdiff_t>(last));
  };
  for (const SegmentRange& r : ranges) {
    if (r.first > at) takeFine(r.first);
    std::optional<SegmentRun> run = sampleSegmentRun(controlPoints, steps, false, r.first, r.last);
    if (!run) return std::nullopt;
    out.points.insert(out.points.end(), run->points.begin(), run->points.end());
    out.stepCounts.insert(out.stepCounts.end(), run->stepCounts.begin(), run->stepCounts.end());
    at = r.last;
  }
  if (at < fineCounts.size()) takeFine(fineCounts.size());
  return out;
}

}  // namespace

namespace {

ColliderTrace traceOf(const ColliderInput& in, ColliderPoints& out, bool sampledHere) {
  ColliderTrace t;
  if (in.spare) t = std::move(*in.spare);
  t.sampledHere = sampledHere;
  t.controlPoints.assign(in.controlPoints.begin(), in.controlPoints.end());
  t.steps = in.smoothness;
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
  // Kinks give the outline pairs of its own, and width scales move points no control point's
  // motion tells of: with either, no change is told.
  bool sampledHere = in.segmentStepCounts != nullptr && in.kinks.empty() && in.widthScales.empty();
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
    const auto sampleWholeAt = [&](int steps) {
      const SegmentSampling coarse = sampleSegmentPoints(in.controlPoints, steps, in.closed, in.styles);
      OutlineOptions coarseOptions{in.smoothness, in.closed, coarse.kinks};
      const std::vector<float> coarseWidths =
          in.widthScales.empty()
              ? std::vector<float>{}
              : segmentWidthScales(in.styles, in.controlPoints.size(), coarse.stepCounts, coarse.points.size());
      coarseOptions.widthScales = coarseWidths;
      built = tangentCenterOutline(coarse.points, in.thickness, coarseOptions).vertexes;
      v = &built;
    };
    // A retry on a long open curve samples again only the segments where the upper edge crosses
    // (and those its later crossings stand on): the rest of the collider keeps the outline it had,
    // so the physics world's pieces there stay, and a drag that folds the edge costs what it
    // folded. Anything else, or crossings over half the curve, is sampled again whole, and so is
    // a local retry that reaches 2 steps with the edge still crossing (the whole curve at fewer
    // steps may come out clean where a part of it does not).
    bool whole = !retriesLocally(in);
    std::vector<SegmentRange> ranges;
    std::vector<uint32_t> counts = whole ? std::vector<uint32_t>{} : *in.segmentStepCounts;  // of *v's samples
    bool local = false;  // *v is a local retry's
    while (k > 2 && upperCrosses(*v)) {  // the upper edge
      if (!whole) whole = !addCrossingSegments(*v, counts, ranges);
      k -= 2;
      out.retrySteps.push_back(k);
      local = false;
      if (!whole) {
        if (std::optional<SegmentRun> mixed =
                resampledIn(in.controlPoints, in.segmentPoints, *in.segmentStepCounts, ranges, k)) {
          built = tangentCenterOutline(mixed->points, in.thickness, {in.smoothness, false}).vertexes;
          counts = std::move(mixed->stepCounts);
          v = &built;
          local = true;
          continue;
        }
        whole = true;
      }
      sampleWholeAt(k);
    }
    if (local && k <= 2 && upperCrosses(*v)) {
      out.retrySteps.clear();
      k = in.smoothness;
      do {
        k -= 2;
        out.retrySteps.push_back(k);
        sampleWholeAt(k);
      } while (k > 2 && upperCrosses(*v));
    }
    out.points = ringFromPairs(*v, offset);
    if (kinked) dropRepeats(out.points);
    if (!in.outline && out.retrySteps.empty() && !built.empty() && !kinked && in.widthScales.empty())
      out.ownOutline = {OutlineStatus::Ok, std::move(built), first.parallelJoints, std::move(first.repairedRibs),
                        std::move(first.repairedFrom), std::move(first.bevelledKinks)};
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
    own = patchStripOutline({in.segmentPoints, in.offset, in.mode, in.thickness, {in.smoothness, in.closed}},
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
