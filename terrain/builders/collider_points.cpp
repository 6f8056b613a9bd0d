#include "terrain/builders/collider_points.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/splice.h"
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

/// Every crossing of the upper edge of the tangent outline `v`, or more than kMostLocalCrossings.
std::vector<UsefulTools::Crossing> upperCrossings(const PointList& v) {
  return UsefulTools::polylineCrossings(v, 2, kMostLocalCrossings + 1);
}

/// Adds to `ranges` (ascending, apart) the segments that `crossings` of an upper edge stand on,
/// one more on each side; `counts` lay out the edge's samples. False when the crossings are too
/// many or the ranges come to cover half the curve: then the whole curve is sampled again, as a
/// local retry would nearly do anyway.
bool addCrossingSegments(const std::vector<UsefulTools::Crossing>& crossings, const std::vector<uint32_t>& counts,
                         std::vector<SegmentRange>& ranges) {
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
    std::vector<UsefulTools::Crossing> firstPassCrossings;
    SegmentRun localSamples;
    StripOutline localOutline;
    // While the retry is local the upper edge's crossings are listed, which also tells whether
    // it crosses (no kinks there, so both read the same edge).
    std::vector<UsefulTools::Crossing> crossings;
    const auto crosses = [&] {
      if (whole) return upperCrosses(*v);
      crossings = upperCrossings(*v);
      return !crossings.empty();
    };
    while (k > 2 && crosses()) {  // the upper edge
      if (!whole) {
        whole = !addCrossingSegments(crossings, counts, ranges);
        if (out.retrySteps.empty()) firstPassCrossings = std::move(crossings);
      }
      k -= 2;
      out.retrySteps.push_back(k);
      local = false;
      if (!whole) {
        if (std::optional<SegmentRun> mixed =
                resampledIn(in.controlPoints, in.segmentPoints, *in.segmentStepCounts, ranges, k)) {
          localSamples = std::move(*mixed);
          // Outlined as a strip would outline them, so that a patch (patchStripOutline) keeps it.
          localOutline = buildStripOutline({localSamples.points, {}, TerrainRenderMode::TANGENT_MODE_CENTER,
                                            in.thickness, {in.smoothness, false}});
          counts = localSamples.stepCounts;
          v = &localOutline.vertexes;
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
    if (local && out.retrySteps.size() == 1 && k > 2 && in.outline && localOutline.status == OutlineStatus::Ok)
      out.localRetry = LocalRetry{std::move(ranges),
                                  k,
                                  std::move(localSamples.points),
                                  std::move(localSamples.stepCounts),
                                  std::move(localOutline),
                                  {},
                                  std::move(firstPassCrossings)};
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

/// Whether an upper edge of the tangent outline `v` that `changed` touches meets another one
/// (searched through `edges`, v's upper edges).
bool changedEdgesMeet(const PointList& v, const OutlineChange& changed, const BoxTree& edges) {
  const std::size_t pairs = v.size() / 2;
  for (const IndexSpan& s : changed.spans) {
    const std::size_t firstPair = s.first / 2, lastPair = (s.last + 1) / 2;
    for (std::size_t e = firstPair > 0 ? firstPair - 1 : 0; e < lastPair && e + 1 < pairs; ++e)
      if (UsefulTools::polylineSegmentMeetsAnother(v, 2, e, edges)) return true;
  }
  return false;
}

/// out.points (and out.changed) for the tangent outline `v`, patched where `changed` says, moved
/// by `offset`: with as many pairs as the previous polygon, only the changed ones are written, and
/// they are where the polygon changed; otherwise all of them. False when a point is not finite.
bool polygonFromPatchedPairs(const PointList& v, const OutlineChange& changed, Vec2 offset, const ColliderPatch& patch,
                             ColliderPoints& out) {
  // Pair p is polygon point p (upper) and 2·pairs − 1 − p (lower).
  const std::size_t pairs = v.size() / 2;
  const auto count = static_cast<uint32_t>(2 * pairs);
  if (patch.previousPoints.size() != count) {
    out.points = ringFromPairs(v, offset);
    return allFinite(out.points);
  }
  if (patch.spare) out.points = std::move(*patch.spare);
  out.points.assign(patch.previousPoints.begin(), patch.previousPoints.end());
  OutlineChange polygon{count, {}};
  for (const IndexSpan& s : changed.spans) {
    for (std::size_t i = s.first; i < s.last; ++i) {
      Vec2& at = out.points[i % 2 == 0 ? i / 2 : 2 * pairs - 1 - i / 2];
      at = toVec2(v[i]) + offset;
      if (!at.isFinite()) return false;
    }
    const uint32_t firstPair = s.first / 2, lastPair = (s.last + 1) / 2;
    polygon.add(firstPair, lastPair);
    polygon.add(count - lastPair, count - firstPair);
  }
  out.changed = std::move(polygon);
  return true;
}

bool sameSettings(const ColliderInput& in, const ColliderPatch& patch) {
  const ColliderTrace& previous = *in.previous;
  const Vec3 planar = planarOffset(in.offset);
  return previous.mode == in.mode && sameBits(previous.thickness, in.thickness) && sameBits(previous.offset.x, planar.x) &&
         sameBits(previous.offset.y, planar.y) && previous.smoothness == in.smoothness && previous.closed == in.closed &&
         previous.pointCount == patch.previousPoints.size();
}

/// The upper edges (first pass: the strip's outline) that `changed` touches, ascending: edge e
/// runs from pair e to e + 1, so a changed upper vertex of pair p touches edges p − 1 and p.
std::vector<uint32_t> touchedEdges(const OutlineChange& changed, std::size_t pairs) {
  std::vector<uint32_t> edges;
  for (const IndexSpan& s : changed.spans) {
    const std::size_t firstPair = (s.first + 1) / 2, lastPair = (s.last + 1) / 2;  // pairs of its even vertices
    for (std::size_t e = firstPair > 0 ? firstPair - 1 : 0; e < lastPair && e + 1 < pairs; ++e)
      if (edges.empty() || edges.back() < e) edges.push_back(static_cast<uint32_t>(e));  // ascending, once each
  }
  return edges;
}

/// Adds to `crossings` those of the upper edge of `outline` (a tangent outline, its edges searched
/// by `edges`) that stand on the edges `touched`, then sorts them (by lower, then upper edge) and
/// keeps each once.
void addEdgeCrossings(const PointList& outline, std::span<const uint32_t> touched, const BoxTree& edges,
                      std::vector<UsefulTools::Crossing>& crossings) {
  for (uint32_t e : touched)
    for (uint32_t j : UsefulTools::polylineSegmentPartners(outline, 2, e, edges))
      crossings.push_back({std::min(e, j), std::max(e, j)});
  std::sort(crossings.begin(), crossings.end(), [](const UsefulTools::Crossing& a, const UsefulTools::Crossing& b) {
    return a.lower != b.lower ? a.lower < b.lower : a.upper < b.upper;
  });
  crossings.erase(std::unique(crossings.begin(), crossings.end()), crossings.end());
}

/// The previous build was a local retry of one level (patch.localRetry): its first pass's
/// crossings followed where the strip's outline changed; while they ask for the same ranges, its
/// samples are spliced where the control points moved, its outline patched, and the outline's
/// changed upper edges tested (it met itself nowhere before).
std::optional<ColliderPoints> patchLocalRetry(const ColliderInput& in, const ColliderPatch& patch) {
  LocalRetry& retry = *patch.localRetry;
  const ColliderTrace& previous = *in.previous;
  if (!retriesLocally(in) || !in.outline || !patch.outlinePatch || !patch.outlineEdges || retry.steps <= 2 ||
      retry.steps != in.smoothness - 2 || !sameSettings(in, patch) ||
      previous.controlPoints.size() != in.controlPoints.size() ||
      retry.stepCounts.size() != in.segmentStepCounts->size())
    return std::nullopt;

  // The first pass's crossings: those between edges that stayed, moved along the splice, and
  // those the changed edges make now.
  const PointList& first = *in.outline;
  const OutlinePatch& stripPatch = *patch.outlinePatch;
  const std::size_t pairs = first.size() / 2;
  if (stripPatch.changed.count != first.size() || stripPatch.firstVertex % 2 || stripPatch.removedVertices % 2 ||
      stripPatch.addedVertices % 2 || patch.outlineEdges->size() + 1 != pairs)
    return std::nullopt;
  const std::size_t p0 = stripPatch.firstVertex / 2, removed = stripPatch.removedVertices / 2,
                    added = stripPatch.addedVertices / 2;
  const std::vector<uint32_t> touched = touchedEdges(stripPatch.changed, pairs);
  const auto isTouched = [&](uint32_t e) { return std::binary_search(touched.begin(), touched.end(), e); };
  // Old edge e stands on old pairs e and e + 1.
  const auto moved = [&](uint32_t e) -> std::optional<uint32_t> {
    if (e + 1 < p0) return e;
    if (e >= p0 + removed) return static_cast<uint32_t>(e + added - removed);
    return std::nullopt;
  };
  std::vector<UsefulTools::Crossing> crossings;
  crossings.reserve(retry.firstPassCrossings.size());
  for (const UsefulTools::Crossing& c : retry.firstPassCrossings) {
    const std::optional<uint32_t> lower = moved(c.lower), upper = moved(c.upper);
    if (lower && upper && !isTouched(*lower) && !isTouched(*upper)) crossings.push_back({*lower, *upper});
  }
  addEdgeCrossings(first, touched, *patch.outlineEdges, crossings);
  // No crossing: no retry now, the collider is the first pass as the whole build makes it (and
  // tells no change against a retry); other ranges: another retry, which the whole build makes.
  if (crossings.empty()) {
    ColliderPoints out;
    out.points = ringFromPairs(first, toVec2(planarOffset(in.offset)));
    if (!allFinite(out.points)) return std::nullopt;
    bool sampledHere = true;
    if (in.outlineRepairedRibs)
      out.trace.repairedRibs = *in.outlineRepairedRibs;
    else if (in.mode == TerrainRenderMode::TANGENT_MODE)
      sampledHere = false;  // where the bend repair cut is not known
    out.trace = traceOf(in, out, sampledHere);
    return out;
  }
  std::vector<SegmentRange> ranges;
  if (!addCrossingSegments(crossings, *in.segmentStepCounts, ranges) || ranges != retry.ranges) return std::nullopt;

  // The segments standing on moved control points (j − 2 … j + 1), sampled as the retry samples
  // them: at its steps in its ranges, the strip's samples elsewhere.
  const std::size_t n = in.controlPoints.size(), segments = n - 1;
  std::size_t firstMoved = n, lastMoved = 0;
  for (std::size_t j = 0; j < n; ++j) {
    const Vec3 &a = previous.controlPoints[j], &b = in.controlPoints[j];
    if (!sameBits(a.x, b.x) || !sameBits(a.y, b.y) || !sameBits(a.z, b.z)) {
      firstMoved = std::min(firstMoved, j);
      lastMoved = j + 1;
    }
  }
  if (firstMoved == n) return std::nullopt;
  const std::size_t a = firstMoved >= 2 ? firstMoved - 2 : 0, b = std::min(lastMoved + 1, segments);
  const std::vector<std::size_t> fineStarts = segmentStarts(*in.segmentStepCounts);
  const std::vector<std::size_t> starts = segmentStarts(retry.stepCounts);
  if (fineStarts.back() + 1 != in.segmentPoints.size() || starts.back() + 1 != retry.samples.size()) return std::nullopt;
  PointList samples;
  std::vector<uint32_t> counts;
  for (std::size_t g = a; g < b;) {
    const auto range = std::find_if(ranges.begin(), ranges.end(), [&](const SegmentRange& r) { return g < r.last; });
    const bool inRange = range != ranges.end() && g >= range->first;
    const std::size_t end = std::min(b, inRange ? range->last : range != ranges.end() ? range->first : b);
    if (inRange) {
      std::optional<SegmentRun> run = sampleSegmentRun(in.controlPoints, retry.steps, false, g, end);
      if (!run) return std::nullopt;
      samples.insert(samples.end(), run->points.begin(), run->points.end());
      counts.insert(counts.end(), run->stepCounts.begin(), run->stepCounts.end());
    } else {
      const std::size_t from = g == 0 ? 0 : fineStarts[g] + 1;  // segment 0 brings the curve's start
      samples.insert(samples.end(), in.segmentPoints.begin() + static_cast<std::ptrdiff_t>(from),
                     in.segmentPoints.begin() + static_cast<std::ptrdiff_t>(fineStarts[end] + 1));
      counts.insert(counts.end(), in.segmentStepCounts->begin() + static_cast<std::ptrdiff_t>(g),
                    in.segmentStepCounts->begin() + static_cast<std::ptrdiff_t>(end));
    }
    g = end;
  }
  const std::size_t spliceFirst = a == 0 ? 0 : starts[a] + 1;
  const std::size_t spliceRemoved = starts[b] + 1 - spliceFirst;
  if (spliceFirst + spliceRemoved > retry.samples.size()) return std::nullopt;
  spliceRange<Vec3>(retry.samples, spliceFirst, spliceRemoved, samples);
  std::copy(counts.begin(), counts.end(), retry.stepCounts.begin() + static_cast<std::ptrdiff_t>(a));
  const SampleSplice splice{static_cast<uint32_t>(spliceFirst), static_cast<uint32_t>(spliceRemoved),
                            static_cast<uint32_t>(samples.size())};
  const std::optional<OutlinePatch> outlinePatch = patchStripOutline(
      {retry.samples, {}, TerrainRenderMode::TANGENT_MODE_CENTER, in.thickness, {in.smoothness, false}}, splice,
      retry.outline, &retry.index);
  if (!outlinePatch || !retry.index.edges || retry.index.edges->size() + 1 != retry.outline.vertexes.size() / 2)
    return std::nullopt;
  // Still clean where it changed: the loop stops at this level, as it did.
  if (changedEdgesMeet(retry.outline.vertexes, outlinePatch->changed, *retry.index.edges)) return std::nullopt;

  ColliderPoints out;
  if (!polygonFromPatchedPairs(retry.outline.vertexes, outlinePatch->changed, toVec2(planarOffset(in.offset)), patch, out))
    return std::nullopt;
  out.retrySteps = {retry.steps};
  if (in.outlineRepairedRibs) out.trace.repairedRibs = *in.outlineRepairedRibs;
  out.trace = traceOf(in, out, true);
  retry.firstPassCrossings = std::move(crossings);
  return out;
}

/// The previous build was clean and this first pass (the strip's outline) crosses where it
/// changed: a local retry of one level made from the first pass itself, when it is what the
/// retry outlines elsewhere (the centred outline of the strip's samples without an offset). Its
/// crossings are those of its changed edges; the retry's samples are the strip's with the one
/// range they ask for at fewer steps, its outline the first pass with that range's pairs made
/// again, tested where they changed. Nullopt (the whole build) otherwise.
std::optional<ColliderPoints> startLocalRetry(const ColliderInput& in, const ColliderPatch& patch,
                                              const OutlineChange& changed) {
  const Vec3 planar = planarOffset(in.offset);
  const int steps = in.smoothness - 2;
  if (!patch.localRetry || !in.outline || !patch.outlineEdges || in.mode != TerrainRenderMode::TANGENT_MODE_CENTER ||
      planar.x != 0 || planar.y != 0 || steps <= 2 || !retriesLocally(in))
    return std::nullopt;
  const PointList& first = *in.outline;
  const std::size_t pairs = first.size() / 2;
  if (patch.outlineEdges->size() + 1 != pairs) return std::nullopt;
  std::vector<UsefulTools::Crossing> crossings;
  addEdgeCrossings(first, touchedEdges(changed, pairs), *patch.outlineEdges, crossings);
  std::vector<SegmentRange> ranges;
  if (crossings.empty() || !addCrossingSegments(crossings, *in.segmentStepCounts, ranges) || ranges.size() != 1)
    return std::nullopt;
  std::optional<SegmentRun> samples = resampledIn(in.controlPoints, in.segmentPoints, *in.segmentStepCounts, ranges, steps);
  if (!samples) return std::nullopt;
  const std::vector<std::size_t> fineStarts = segmentStarts(*in.segmentStepCounts);
  const SegmentRange range = ranges.front();
  const std::size_t spliceFirst = range.first == 0 ? 0 : fineStarts[range.first] + 1;
  const std::size_t removed = fineStarts[range.last] + 1 - spliceFirst;
  const std::size_t added = samples->points.size() + removed - in.segmentPoints.size();
  if (samples->points.size() + removed < in.segmentPoints.size()) return std::nullopt;

  LocalRetry& retry = *patch.localRetry;
  retry.ranges = std::move(ranges);
  retry.steps = steps;
  retry.samples = std::move(samples->points);
  retry.stepCounts = std::move(samples->stepCounts);
  retry.outline = {OutlineStatus::Ok, first, 0, {}, {}, {}, {}, {}};
  retry.index = {*patch.outlineEdges, std::nullopt};
  const std::optional<OutlinePatch> outlinePatch = patchStripOutline(
      {retry.samples, {}, TerrainRenderMode::TANGENT_MODE_CENTER, in.thickness, {in.smoothness, false}},
      {static_cast<uint32_t>(spliceFirst), static_cast<uint32_t>(removed), static_cast<uint32_t>(added)}, retry.outline,
      &retry.index);
  if (!outlinePatch || !retry.index.edges || retry.index.edges->size() + 1 != retry.outline.vertexes.size() / 2)
    return std::nullopt;
  // Clean where it changed (elsewhere it is the first pass, which met itself nowhere but there):
  // the loop stops at this level.
  if (changedEdgesMeet(retry.outline.vertexes, outlinePatch->changed, *retry.index.edges)) return std::nullopt;

  ColliderPoints out;
  out.points = ringFromPairs(retry.outline.vertexes, toVec2(planar));
  if (!allFinite(out.points)) return std::nullopt;
  out.retrySteps = {steps};
  if (in.outlineRepairedRibs) out.trace.repairedRibs = *in.outlineRepairedRibs;
  out.trace = traceOf(in, out, true);
  retry.firstPassCrossings = std::move(crossings);
  out.localRetry = std::move(retry);
  return out;
}

}  // namespace

std::optional<ColliderPoints> patchColliderPoints(const ColliderInput& in, const ColliderPatch& patch) {
  if (in.mode != TerrainRenderMode::TANGENT_MODE && in.mode != TerrainRenderMode::TANGENT_MODE_CENTER)
    return std::nullopt;
  if (in.previous && in.previous->retried && patch.localRetry && in.segmentStepCounts)
    return patchLocalRetry(in, patch);
  if (!in.previous || in.previous->retried || !in.segmentStepCounts || !in.kinks.empty()) return std::nullopt;
  const Vec3 planar = planarOffset(in.offset);
  if (!sameSettings(in, patch)) return std::nullopt;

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
  if (in.smoothness > 2 && changedEdgesMeet(*v, *changed, *edges)) return startLocalRetry(in, patch, *changed);
  if (!polygonFromPatchedPairs(*v, *changed, toVec2(planar), patch, out)) return std::nullopt;
  out.trace = traceOf(in, out, true);
  return out;
}

}  // namespace vl
