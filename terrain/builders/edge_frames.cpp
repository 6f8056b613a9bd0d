#include "terrain/builders/edge_frames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "terrain/builders/edit_math.h"
#include "terrain/builders/strip_mesh.h"

namespace vl {
namespace {

/// Directions this close to a range's end count as on it: atan2 of an exact 45° step gives
/// 45.00000000000001.
constexpr double kEndSlack = 1e-6;

bool isTangentMode(TerrainRenderMode mode) { return mode != TerrainRenderMode::VERTICAL_MODE; }

}  // namespace

bool directionInRange(double degrees, AngleRange range) {
  if (!std::isfinite(degrees) || !std::isfinite(range.from) || !std::isfinite(range.to)) return false;
  const double span = double(range.to) - double(range.from);
  if (span >= 360 - kEndSlack) return true;
  const double width = normalizeAngle(span);
  double along = normalizeAngle(degrees - double(range.from));
  if (along > 360 - kEndSlack) along = 0;  // just before `from`, by rounding
  return along <= width + kEndSlack;
}

namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

/// A direction's place on a square instead of a circle, [0, 4): 0 along +x, 1 along +y, 2 along
/// −x, 3 along −y. It grows with the direction's angle (as atan2's, turned into [0, 360)) and
/// moves by at most as much as the angle does in radians, without a call to atan2.
double squareAngle(double x, double y) {
  // In the first quadrant |y| / (|x| + |y|); the other quadrants mirror it, summed without a
  // branch (the signs change from segment to segment along a hilly strip).
  // The quadrant's flags as 0 or 1 in doubles, so that a pass over many steps runs two at a time.
  const double ax = std::abs(x), ay = std::abs(y);
  const double r = ay / (ax + ay);
  const double left = x < 0 ? 1.0 : 0.0, below = y < 0 ? 1.0 : 0.0;
  const double base = 2.0 * left + 4.0 * (below * (1 - left));  // 0, 2 (x < 0), 4 (below, x ≥ 0)
  return base + r * (1 - 2 * (left + below - 2 * left * below));
}

double squareAngleOfDegrees(double degrees) {
  const double radians = degrees / kDegreesPerRadian;
  return squareAngle(std::cos(radians), std::sin(radians));
}

/// `a − b` turned into [0, 4).
double squareTurn(double a, double b) {
  const double d = a - b;
  return d + 4.0 * (d < 0);
}

/// A square angle this close to a range's end might fall either side of it (or within the end's
/// slack) when measured in degrees: such a direction is measured with atan2. Farther, the angle
/// is more than 1e-6 radians (far beyond the slack and any rounding) from the end, and the
/// square angle places it on the same side.
constexpr double kNearEnd = 1e-6;

/// A range as the loop below reads it: where it starts in [0, 360) and how far it runs, and its
/// ends as square angles.
struct PreparedRange {
  bool usable = false, everything = false;
  bool bounded = false;  ///< usable and not everything: it has ends
  double from = 0, width = 0;
  double squareFrom = 0, squareTo = 0, squareWidth = 0;
};

PreparedRange prepared(AngleRange r) {
  if (!std::isfinite(r.from) || !std::isfinite(r.to)) return {};
  const double span = double(r.to) - double(r.from);
  const bool everything = span >= 360 - kEndSlack;
  PreparedRange out{true, everything, !everything, normalizeAngle(r.from), normalizeAngle(span)};
  out.squareFrom = squareAngleOfDegrees(out.from);
  out.squareTo = squareAngleOfDegrees(out.from + out.width);
  out.squareWidth = squareTurn(out.squareTo, out.squareFrom);
  return out;
}

/// directionInRange for a direction already in [0, 360), without a division per segment.
bool holds(const PreparedRange& r, double degrees) {
  if (!r.usable) return false;
  if (r.everything) return true;
  double along = degrees - r.from;
  if (along < 0) along += 360;
  if (along > 360 - kEndSlack) along = 0;  // just before `from`, by rounding
  return along <= r.width + kEndSlack;
}

/// holds, for a direction given as a square angle not within kNearEnd of the range's ends.
bool holdsSquare(const PreparedRange& r, double square) {
  return r.everything || (r.bounded && squareTurn(square, r.squareFrom) <= r.squareWidth);
}

/// The ranges' ends cut the square circle into arcs; away from the ends every direction on one
/// arc is held by the same ranges, so each arc's group is found once, at its middle. The circle
/// is also cut into kBuckets equal buckets: one with no end within kNearEnd of it lies on one arc
/// and gives its group at one look-up; a direction in another is placed among the ends and, when
/// within kNearEnd of one, measured with atan2.
class ArcTable {
 public:
  static constexpr std::size_t kBuckets = 256;  ///< a power of two: square · kBuckets / 4 is exact
  static constexpr uint32_t kMixed = UINT32_MAX;

  ArcTable(std::span<const PreparedRange> table, std::span<const uint32_t> rangeGroups)
      : table_(table), rangeGroups_(rangeGroups) {
    std::vector<double> ends;
    for (const PreparedRange& r : table)
      if (r.bounded)
        for (double end : {r.squareFrom, r.squareTo}) ends.push_back(end >= 4 ? end - 4 : end);
    std::sort(ends.begin(), ends.end());
    const std::size_t k = ends.size();
    // The ends with the last one a turn before the first and the first a turn after the last, so
    // that the arc across 4 ≡ 0 is bounded like the others: arc a (0 … k) runs from bounds_[a] to
    // bounds_[a + 1]; arcs 0 and k are the two halves of that one. Without ends, one arc bounded
    // by ends no direction comes near.
    if (k == 0) {
      bounds_ = {-8, 8};
    } else {
      bounds_.reserve(k + 2);
      bounds_.push_back(ends.back() - 4);
      bounds_.insert(bounds_.end(), ends.begin(), ends.end());
      bounds_.push_back(ends.front() + 4);
    }
    arcGroups_.resize(k + 1);
    for (std::size_t a = 0; a <= k; ++a) {
      double middle = k == 0 ? 0 : (bounds_[a] + bounds_[a + 1]) / 2;
      middle += 4.0 * (middle < 0) - 4.0 * (middle >= 4);
      arcGroups_[a] = firstHolding(middle);
    }
    // Each bucket's arc, found at its middle, walking both in order; then the buckets near an end
    // (twice kNearEnd, round the circle) marked as mixed. The last entry is for a square angle of
    // exactly 4 (≡ 0, by rounding), which lies where bucket 0 does.
    constexpr double kWidth = 4.0 / kBuckets;
    std::size_t arc = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) {
      const double middle = (double(b) + 0.5) * kWidth;
      while (arc < k && bounds_[arc + 1] <= middle) ++arc;
      buckets_[b] = arcGroups_[arc];
    }
    for (const double end : ends) {
      const auto first = static_cast<long>(std::floor((end - 2 * kNearEnd) / kWidth));
      const auto last = static_cast<long>(std::floor((end + 2 * kNearEnd) / kWidth));
      for (long b = first; b <= last; ++b) buckets_[static_cast<std::size_t>(b) % kBuckets] = kMixed;
    }
    buckets_[kBuckets] = buckets_[0];
  }

  /// The group of every direction whose square angle is `square`, or kMixed when its bucket lies
  /// near an end.
  uint32_t bucketGroup(double square) const { return buckets_[static_cast<std::size_t>(square * (kBuckets / 4))]; }

  /// The group of the direction (x, y) whose square angle is `square`.
  uint32_t groupOf(double square, double x, double y) const {
    const uint32_t bucket = bucketGroup(square);
    return bucket != kMixed ? bucket : nearAnEnd(square, x, y);
  }

 private:
  uint32_t firstHolding(double square) const {
    for (std::size_t r = 0; r < table_.size(); ++r)
      if (holdsSquare(table_[r], square)) return rangeGroups_[r];
    return 0;
  }

  /// groupOf in a bucket near an end: the direction's arc, unless it is within kNearEnd of one of
  /// the arc's ends.
  uint32_t nearAnEnd(double square, double x, double y) const {
    std::size_t arc = 0;  // the ends at or before the direction
    for (std::size_t e = 1; e + 1 < bounds_.size(); ++e) arc += bounds_[e] <= square;
    // The nearest ends are the two that bound its arc.
    if (std::min(square - bounds_[arc], bounds_[arc + 1] - square) > kNearEnd) return arcGroups_[arc];
    // vectorAngle's direction, [0, 360): atan2's (−180, 180] turned once where it is negative.
    const double d = std::atan2(y, x) * kDegreesPerRadian;
    const double degrees = d < 0 ? d + 360 : d;
    uint32_t group = 0;
    for (std::size_t r = table_.size(); r-- > 0;)  // from the last, so that the first holding range wins
      if (holds(table_[r], degrees)) group = rangeGroups_[r];
    return group;
  }

  std::span<const PreparedRange> table_;
  std::span<const uint32_t> rangeGroups_;
  std::vector<double> bounds_;       ///< the bounded ranges' ends (square angles, ascending), a turn either side
  std::vector<uint32_t> arcGroups_;  ///< per arc between consecutive bounds
  std::array<uint32_t, kBuckets + 1> buckets_{};  ///< each bucket's arc group, or kMixed
};

}  // namespace

std::vector<uint32_t> segmentGroups(std::span<const Vec3> points, std::span<const AngleRange> ranges,
                                    std::span<const uint32_t> rangeGroups) {
  if (points.size() < 2) return {};
  const std::size_t segments = points.size() - 1;
  std::vector<PreparedRange> table;
  const std::size_t count = std::min(ranges.size(), rangeGroups.size());
  table.reserve(count);
  for (std::size_t k = 0; k < count; ++k) table.push_back(prepared(ranges[k]));
  const ArcTable arcs(table, rangeGroups.first(count));
  const auto stepOf = [&](std::size_t i) { return toVec2(points[i + 1] - points[i]); };

  // Every step's square angle in a pass of its own; the look-ups follow in a second pass
  // (together in one loop they take twice as long).
  std::vector<double> square(segments);
  std::size_t unusable = 0;
  for (std::size_t i = 0; i < segments; ++i) {
    const Vec2 s = stepOf(i);
    const double x = s.x, y = s.y;
    const double across = std::abs(x) + std::abs(y);
    unusable += across > 0 && across <= std::numeric_limits<double>::max() ? 0 : 1;
    square[i] = squareAngle(x, y);
  }
  std::vector<uint32_t> groups(segments, 0);
  if (unusable == 0) {
    for (std::size_t i = 0; i < segments; ++i) {
      const uint32_t bucket = arcs.bucketGroup(square[i]);
      if (bucket != ArcTable::kMixed) {
        groups[i] = bucket;
      } else {
        const Vec2 s = stepOf(i);
        groups[i] = arcs.groupOf(square[i], s.x, s.y);
      }
    }
    return groups;
  }

  // A zero-length (or not finite) step takes the next usable step ahead, else the last one
  // behind, else +x.
  constexpr Vec2 kNone{std::numeric_limits<float>::quiet_NaN(), 0};
  std::vector<Vec2> step(segments, kNone);
  for (std::size_t i = 0; i < segments; ++i) {
    const Vec2 s = stepOf(i);
    if (s.isFinite() && (s.x != 0 || s.y != 0)) step[i] = s;
  }
  Vec2 ahead = kNone;
  for (std::size_t i = segments; i-- > 0;) {
    if (std::isnan(step[i].x)) step[i] = ahead;
    else ahead = step[i];
  }
  Vec2 behind{1, 0};
  for (Vec2& s : step) {
    if (std::isnan(s.x)) s = behind;
    else behind = s;
  }
  for (std::size_t i = 0; i < segments; ++i)
    groups[i] = arcs.groupOf(squareAngle(step[i].x, step[i].y), step[i].x, step[i].y);
  return groups;
}

std::vector<FrameStretch> stretchesOf(std::span<const uint32_t> groups) {
  std::vector<FrameStretch> out;
  // Each run measured in a loop of its own: no count kept in the list while it grows.
  for (std::size_t first = 0; first < groups.size();) {
    std::size_t end = first + 1;
    while (end < groups.size() && groups[end] == groups[first]) ++end;
    out.push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(end - first), groups[first]});
    first = end;
  }
  return out;
}

bool outlineFitsSegments(std::size_t vertexCount, std::size_t segmentCount, TerrainRenderMode mode,
                         PointPairs lastPair) {
  if (segmentCount == 0) return false;
  if (!isTangentMode(mode)) return vertexCount == 6 * segmentCount;
  if (lastPair.empty()) return vertexCount == 2 * (segmentCount + 1);
  if (lastPair.size() != segmentCount + 1) return false;
  for (std::size_t i = 0; i < lastPair.size(); ++i)
    if (lastPair[i] < (i ? lastPair[i - 1] + 1 : 0)) return false;  // ascending, at least one pair each
  return vertexCount == 2 * (std::size_t(lastPair.back()) + 1);
}

StretchMesh stretchMesh(const PointList& vertexes, TerrainRenderMode mode, std::span<const FrameStretch> stretches,
                        uint32_t group, const StretchTexture& texture, PointPairs lastPair) {
  const auto pairEnd = [&](std::size_t point) { return lastPair.empty() ? point : std::size_t(lastPair[point]); };
  // Tangent modes: from the first point's last pair to the end point's last one; vertical: six
  // vertices per segment.
  const auto span = [&](const FrameStretch& s) -> std::pair<std::size_t, std::size_t> {
    const std::size_t end = std::size_t(s.first) + s.count;
    if (!isTangentMode(mode)) return {6 * std::size_t(s.first), 6 * end};
    return {s.first == 0 ? 0 : 2 * pairEnd(s.first), 2 * pairEnd(end) + 2};
  };
  std::size_t total = 0;
  for (const FrameStretch& s : stretches)
    if (s.group == group && s.count > 0) total += span(s).second - span(s).first;
  StretchMesh out;
  out.positions.reserve(3 * total);
  out.uvs.reserve(2 * total);
  out.indices.reserve(3 * total);
  const bool byLength = texture.uvMode == TerrainUVRenderMode::UV_REPEAT_LENGTH;
  const bool usableFrame = std::isfinite(texture.frameWidth) && texture.frameWidth > 0 &&
                           std::isfinite(texture.frameHeight) && texture.frameHeight > 0;
  PointList slice;  // length coordinates are summed over a list of their own
  LengthRun run;
  for (const FrameStretch& s : stretches) {
    if (s.group != group || s.count == 0) continue;
    const auto [begin, end] = span(s);
    if (end > vertexes.size()) break;  // not this outline's segments (outlineFitsSegments)
    const std::span<const Vec3> part(vertexes.data() + begin, end - begin);

    const auto base = static_cast<uint32_t>(out.positions.size() / 3);
    out.positions.resize(3 * (base + part.size()));
    float* position = out.positions.data() + 3 * base;
    for (const Vec3& p : part) *position++ = p.x, *position++ = p.y, *position++ = p.z;
    out.uvs.resize(2 * (base + part.size()), 0.0f);
    if (usableFrame && byLength) {
      slice.assign(part.begin(), part.end());
      const std::vector<float> uvs = lengthUVs(slice, texture.frameWidth, texture.frameHeight, texture.thickness,
                                               texture.updownFix, run, texture.kinked);
      if (uvs.size() == 2 * part.size()) std::copy(uvs.begin(), uvs.end(), out.uvs.begin() + 2 * base);
    } else if (usableFrame) {
      gridUVsInto(part, texture.frameWidth, texture.frameHeight, texture.updownFix, out.uvs.data() + 2 * base);
    }
    // The part starts on an even vertex, so its triangles wind as the whole strip's there.
    if (part.size() >= 3) {
      const std::size_t first = out.indices.size();
      out.indices.resize(first + 3 * (part.size() - 2));
      stripIndicesInto(0, part.size(), texture.mirrored, base, out.indices.data() + first);
    }
  }
  return out;
}

}  // namespace vl
