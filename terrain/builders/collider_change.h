// collider_change.h — which points of the collider polygon (collider_points.h) may differ from
// the previous build's, told from the control points that moved instead of by comparing points.
//
//   control point j moved ──▶ control segments j−2 … j+1 (the Catmull-Rom samples of a segment
//   stand on four control points; the step count of a segment on its two ends)
//     ──▶ their samples (the segment points between the segments' first and last)
//     ──▶ VERTICAL_MODE: those indices on the upper edge and the mirrored ones on the lower
//         tangent modes: the pairs standing on those samples, one further each side (a pair is
//         the joint of the two steps around its point), and for TANGENT_MODE every rib the bend
//         repair cut in this build or the previous one (it cuts anywhere along the outline)
//     ──▶ the polygon: pair p is point p (upper) and point 2m − 1 − p (lower)
//
// A ring's samples and pairs wrap round its seam, so a change there comes as spans at both ends.
// Nothing is told (nullopt: compare every point) when the two builds cannot be lined up: another
// mode, thickness, offset, smoothness or ring flag; another number of control points, samples or
// polygon points; samples that were not this sampling of these control points (a followed
// strip's), or step counts that do not lay them out (each segment must start on its control
// point); a retry at fewer steps in either build; a zero-length step next to a change (its
// direction comes from further along).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/outline_change.h"
#include "terrain/builders/terrain_modes.h"

namespace vl {

/// What one collider build was made from, kept for telling the next build's change.
struct ColliderTrace {
  /// The segment points were sampleSegmentPoints (controlPoints, steps, closed), unless this is
  /// false (then no change can be told against this build).
  bool sampledHere = false;
  PointList controlPoints;
  int steps = 0;
  std::vector<uint32_t> stepCounts;  ///< SegmentSampling::stepCounts of that sampling
  uint32_t segmentPointCount = 0;
  TerrainRenderMode mode = TerrainRenderMode::VERTICAL_MODE;
  float thickness = 0;
  Vec3 offset;  ///< planar
  int smoothness = 0;
  bool closed = false;
  bool retried = false;
  std::vector<uint32_t> repairedRibs;  ///< pairs the bend repair cut (TANGENT_MODE)
  uint32_t pointCount = 0;             ///< of the polygon
  /// The band's width scale at each sample (empty: 1): they change with the point styles, which
  /// no control point's motion tells of, so two builds line up only with the same ones.
  std::vector<float> widthScales;
};

/// Where the polygon of `current` may differ from that of `previous`; `segmentPoints` are
/// current's. Nullopt: no change can be told (see above).
std::optional<OutlineChange> colliderChange(const ColliderTrace& previous, const ColliderTrace& current,
                                            std::span<const Vec3> segmentPoints);

}  // namespace vl
