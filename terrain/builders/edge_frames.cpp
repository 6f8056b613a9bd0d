#include "terrain/builders/edge_frames.h"

#include <algorithm>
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
  const double ax = std::abs(x), ay = std::abs(y);
  const double r = ay / (ax + ay);
  const int left = x < 0, below = y < 0;
  const double base = 2.0 * left + 4.0 * (below & (1 - left));  // 0, 2 (x < 0), 4 (below, x ≥ 0)
  return base + r * (1 - 2 * (left ^ below));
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

/// How far apart two square angles are, the shorter way round.
double squareGap(double a, double b) {
  const double d = std::abs(a - b);
  return std::min(d, 4 - d);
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

bool nearAnEnd(const PreparedRange& r, double square) {
  return r.bounded && (squareGap(square, r.squareFrom) <= kNearEnd || squareGap(square, r.squareTo) <= kNearEnd);
}

/// holds, for a direction given as a square angle not nearAnEnd of the range.
bool holdsSquare(const PreparedRange& r, double square) {
  return r.everything || (r.bounded && squareTurn(square, r.squareFrom) <= r.squareWidth);
}

}  // namespace

std::vector<uint32_t> segmentGroups(std::span<const Vec3> points, std::span<const AngleRange> ranges,
                                    std::span<const uint32_t> rangeGroups) {
  if (points.size() < 2) return {};
  const std::size_t segments = points.size() - 1;
  // Each segment's step; a zero-length (or not finite) one takes the next usable step ahead,
  // else the last one behind, else +x.
  constexpr Vec2 kNone{std::numeric_limits<float>::quiet_NaN(), 0};
  std::vector<Vec2> step(segments, kNone);
  for (std::size_t i = 0; i < segments; ++i) {
    const Vec2 s = toVec2(points[i + 1] - points[i]);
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

  std::vector<PreparedRange> table;
  const std::size_t count = std::min(ranges.size(), rangeGroups.size());
  table.reserve(count);
  for (std::size_t k = 0; k < count; ++k) table.push_back(prepared(ranges[k]));
  std::vector<uint32_t> groups(segments, 0);
  for (std::size_t i = 0; i < segments; ++i) {
    const double x = double(step[i].x), y = double(step[i].y);
    const double square = squareAngle(x, y);
    bool measure = false;
    for (std::size_t k = 0; k < count; ++k) measure |= nearAnEnd(table[k], square);
    uint32_t group = 0;
    if (measure) {
      // vectorAngle's direction, [0, 360): atan2's (−180, 180] turned once where it is negative.
      const double d = std::atan2(y, x) * kDegreesPerRadian;
      const double degrees = d < 0 ? d + 360 : d;
      for (std::size_t k = count; k-- > 0;)  // from the last, so that the first holding range wins
        if (holds(table[k], degrees)) group = rangeGroups[k];
    } else {
      for (std::size_t k = count; k-- > 0;) group = holdsSquare(table[k], square) ? rangeGroups[k] : group;
    }
    groups[i] = group;
  }
  return groups;
}

std::vector<FrameStretch> stretchesOf(std::span<const uint32_t> groups) {
  std::vector<FrameStretch> out;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (!out.empty() && out.back().group == groups[i]) ++out.back().count;
    else out.push_back({static_cast<uint32_t>(i), 1, groups[i]});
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
