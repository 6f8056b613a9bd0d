#include "terrain/builders/collider_change.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vl {
namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(const Vec3& a, const Vec3& b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z); }

bool sameSettings(const ColliderTrace& a, const ColliderTrace& b) {
  return a.sampledHere && b.sampledHere && a.steps == b.steps && a.mode == b.mode && sameBits(a.thickness, b.thickness) &&
         sameBits(a.offset, b.offset) && a.smoothness == b.smoothness && a.closed == b.closed && !a.retried &&
         !b.retried && a.controlPoints.size() == b.controlPoints.size() &&
         a.segmentPointCount == b.segmentPointCount && a.pointCount == b.pointCount &&
         a.stepCounts.size() == b.stepCounts.size() && a.widthScales == b.widthScales;
}

/// Where sample i of segment-laid samples starts: 1 + Σ counts before it would follow it.
std::vector<uint32_t> startsOf(const std::vector<uint32_t>& counts) {
  std::vector<uint32_t> starts(counts.size() + 1, 0);
  for (size_t i = 0; i < counts.size(); ++i) starts[i + 1] = starts[i] + counts[i];
  return starts;
}

/// Whether `counts` lay `samples` out by `controlPoints` as the sampling does: a segment per
/// control point (a ring) or per pair of neighbours, each of one step or more, that many samples
/// after the first, and each segment starting on its control point (a Catmull-Rom curve passes
/// through them; the samples are its points rounded to float). Counts from anywhere else (another
/// sampling's, or wrong ones) would tell spans that miss what moved, and everything that follows
/// the polygon by those spans would stand on points that are no longer there.
bool laysOut(const std::vector<uint32_t>& counts, const PointList& controlPoints, bool closed,
             std::span<const Vec3> samples) {
  const size_t n = controlPoints.size();
  if (n < 3 || counts.size() != (closed ? n : n - 1)) return false;
  size_t at = 0;
  for (size_t i = 0; i <= counts.size(); ++i) {
    if (at >= samples.size()) return false;
    const Vec3& control = controlPoints[i < n ? i : 0];
    const Vec3& sample = samples[at];
    const float tolerance = 1e-3f + 1e-6f * std::max(std::abs(control.x), std::abs(control.y));
    if (!(std::abs(sample.x - control.x) <= tolerance && std::abs(sample.y - control.y) <= tolerance)) return false;
    if (i == counts.size()) break;
    if (counts[i] == 0 || counts[i] > samples.size()) return false;
    at += counts[i];
  }
  return at + 1 == samples.size();
}

/// The samples the moved control points can change; nullopt when the two samplings do not line up.
std::optional<OutlineChange> changedSamples(const ColliderTrace& previous, const ColliderTrace& current,
                                            const std::vector<uint8_t>& moved, std::span<const Vec3> segmentPoints) {
  const size_t n = current.controlPoints.size();
  OutlineChange samples{current.segmentPointCount, {}};
  if (current.stepCounts.empty()) {
    // The samples are the control points themselves (and, at steps 0 on a ring, the first again).
    const bool closing = current.steps <= 0 && current.closed && n > 0;
    if (current.segmentPointCount != n + (closing ? 1 : 0)) return std::nullopt;
    for (size_t j = 0; j < n; ++j)
      if (moved[j]) samples.add(static_cast<uint32_t>(j), static_cast<uint32_t>(j + 1));
    if (closing && moved[0]) samples.add(static_cast<uint32_t>(n), static_cast<uint32_t>(n + 1));
    return samples;
  }
  if (!laysOut(current.stepCounts, current.controlPoints, current.closed, segmentPoints)) return std::nullopt;
  const size_t segments = current.stepCounts.size();
  std::vector<uint8_t> affected(segments, 0);
  for (size_t j = 0; j < n; ++j) {
    if (!moved[j]) continue;
    for (long d = -2; d <= 1; ++d) {
      long i = static_cast<long>(j) + d;
      if (current.closed) i = (i % static_cast<long>(segments) + static_cast<long>(segments)) % static_cast<long>(segments);
      if (i >= 0 && i < static_cast<long>(segments)) affected[static_cast<size_t>(i)] = 1;
    }
  }
  const std::vector<uint32_t> before = startsOf(previous.stepCounts), now = startsOf(current.stepCounts);
  // No sample dropped beyond the world bound (they would shift every index after them).
  if (now[segments] + 1 != current.segmentPointCount || before[segments] + 1 != previous.segmentPointCount)
    return std::nullopt;
  for (size_t i = 0; i < segments; ++i) {
    if (!affected[i]) {
      if (before[i] != now[i] || before[i + 1] != now[i + 1]) return std::nullopt;
      continue;
    }
    samples.add(now[i], now[i + 1] + 1);  // from the point it starts on to its last sample
  }
  return samples;
}

/// The tangent outline's pairs that a change of `samples` can change, in the outline's own
/// indices after a ring's wrap; nullopt next to a zero-length step.
std::optional<OutlineChange> changedPairs(const OutlineChange& samples, std::span<const Vec3> points, Vec3 offset,
                                          bool closed) {
  // The points as the outline reads them (outline.cpp's Path): plus the offset in float, and a
  // ring with the second point once more across its seam.
  const size_t m = points.size();
  const bool ring = closed && m >= 3;
  const size_t count = m + (ring ? 1 : 0);
  auto same = [&](size_t i, size_t j) {
    const Vec3& p = points[i < m ? i : 1];
    const Vec3& q = points[j < m ? j : 1];
    return p.x + offset.x == q.x + offset.x && p.y + offset.y == q.y + offset.y;
  };
  OutlineChange path = samples;
  path.count = static_cast<uint32_t>(count);
  if (ring && samples.contains(1)) path.add(static_cast<uint32_t>(m), static_cast<uint32_t>(m + 1));
  // The last run of equal points: their directions look back past it.
  size_t tail = count - 1;
  while (tail > 0 && same(tail - 1, tail)) --tail;
  OutlineChange pairs{static_cast<uint32_t>(count), {}};
  for (const IndexSpan& s : path.spans) {
    if (s.first >= 2 && same(s.first - 2, s.first - 1)) return std::nullopt;
    if (s.last < count && tail <= s.last) return std::nullopt;
    pairs.add(s.first == 0 ? 0 : s.first - 1, s.last + 1);
  }
  if (!ring) return pairs;
  // The wrap drops the pair across the seam and starts the ring on the pair at m − 1.
  OutlineChange wrapped{static_cast<uint32_t>(m), {}};
  for (const IndexSpan& s : pairs.spans) wrapped.add(std::max<uint32_t>(s.first, 1), std::min<uint32_t>(s.last, m));
  if (pairs.contains(static_cast<uint32_t>(m - 1))) wrapped.add(0, 1);
  return wrapped;
}

}  // namespace

std::optional<OutlineChange> colliderChange(const ColliderTrace& previous, const ColliderTrace& current,
                                            std::span<const Vec3> segmentPoints) {
  if (!sameSettings(previous, current) || segmentPoints.size() != current.segmentPointCount) return std::nullopt;
  const size_t n = current.controlPoints.size();
  const uint32_t m = current.segmentPointCount;
  if (current.pointCount != 2 * m) return std::nullopt;  // a point was left out of the polygon
  size_t first = 0;
  while (first < n && sameBits(previous.controlPoints[first], current.controlPoints[first])) ++first;
  // The same control points sampled and outlined the same way: the same polygon.
  if (first == n) return OutlineChange{2 * m, {}};
  std::vector<uint8_t> moved(n, 0);
  for (size_t j = first; j < n; ++j) moved[j] = !sameBits(previous.controlPoints[j], current.controlPoints[j]);

  const std::optional<OutlineChange> samples = changedSamples(previous, current, moved, segmentPoints);
  if (!samples) return std::nullopt;

  OutlineChange pairs = *samples;
  if (current.mode != TerrainRenderMode::VERTICAL_MODE) {
    const std::optional<OutlineChange> widened = changedPairs(*samples, segmentPoints, current.offset, current.closed);
    if (!widened || widened->count != m) return std::nullopt;
    pairs = *widened;
  }
  // Pair p: upper point p, lower point 2m − 1 − p.
  OutlineChange polygon{2 * m, {}};
  for (const IndexSpan& s : pairs.spans) {
    polygon.add(s.first, s.last);
    polygon.add(2 * m - s.last, 2 * m - s.first);
  }
  for (const std::vector<uint32_t>* ribs : {&previous.repairedRibs, &current.repairedRibs})
    for (uint32_t p : *ribs)
      if (p < m) polygon.add(2 * m - 1 - p, 2 * m - p);
  return polygon;
}

}  // namespace vl
