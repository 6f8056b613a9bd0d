#include "terrain/builders/edge_frames.h"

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

std::vector<uint32_t> segmentGroups(std::span<const Vec3> points, std::span<const AngleRange> ranges,
                                    std::span<const uint32_t> rangeGroups) {
  if (points.size() < 2) return {};
  const std::size_t segments = points.size() - 1;
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> direction(segments, kNone);
  for (std::size_t i = 0; i < segments; ++i) {
    const Vec2 step = toVec2(points[i + 1] - points[i]);
    if (step.isFinite() && (step.x != 0 || step.y != 0)) direction[i] = vectorAngle(step);
  }
  // Zero-length segments: the next direction ahead, else the last one behind, else +x.
  double ahead = kNone;
  for (std::size_t i = segments; i-- > 0;) {
    if (std::isnan(direction[i])) direction[i] = ahead;
    else ahead = direction[i];
  }
  double behind = 0;
  for (double& d : direction) {
    if (std::isnan(d)) d = behind;
    else behind = d;
  }

  std::vector<uint32_t> groups(segments, 0);
  for (std::size_t i = 0; i < segments; ++i)
    for (std::size_t k = 0; k < ranges.size() && k < rangeGroups.size(); ++k)
      if (directionInRange(direction[i], ranges[k])) {
        groups[i] = rangeGroups[k];
        break;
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
  StretchMesh out;
  PointList slice;
  LengthRun run;
  for (const FrameStretch& s : stretches) {
    if (s.group != group || s.count == 0) continue;
    // Tangent modes: from the first point's last pair to the end point's last one; vertical: six
    // vertices per segment.
    const std::size_t begin =
        isTangentMode(mode) ? (s.first == 0 ? 0 : 2 * pairEnd(s.first)) : 6 * std::size_t(s.first);
    const std::size_t end =
        isTangentMode(mode) ? 2 * pairEnd(std::size_t(s.first) + s.count) + 2 : 6 * (std::size_t(s.first) + s.count);
    if (end > vertexes.size()) break;  // not this outline's segments (outlineFitsSegments)
    slice.assign(vertexes.begin() + std::ptrdiff_t(begin), vertexes.begin() + std::ptrdiff_t(end));

    const auto base = static_cast<uint32_t>(out.positions.size() / 3);
    for (const Vec3& p : slice) out.positions.insert(out.positions.end(), {p.x, p.y, p.z});
    const std::vector<float> uvs =
        texture.uvMode == TerrainUVRenderMode::UV_REPEAT_LENGTH
            ? lengthUVs(slice, texture.frameWidth, texture.frameHeight, texture.thickness, texture.updownFix, run,
                        texture.kinked)
            : gridUVs(slice, texture.frameWidth, texture.frameHeight, texture.updownFix);
    if (uvs.size() == 2 * slice.size()) out.uvs.insert(out.uvs.end(), uvs.begin(), uvs.end());
    else out.uvs.resize(out.positions.size() / 3 * 2, 0.0f);
    // The slice starts on an even vertex, so its triangles wind as the whole strip's there.
    for (uint32_t i : stripIndices(slice.size(), texture.mirrored)) out.indices.push_back(base + i);
  }
  return out;
}

}  // namespace vl
