// marker_insertion.h — where a new control point goes when a strip is clicked near its curve.
//
// The sampled curve (sampling.h) is walked interval by interval: control interval i contributes
// the segment points between control points i and i + 1. The point of the curve nearest to the
// click names the interval, and the new control point is put there, on the curve, so that the
// curve through the points keeps close to the shape it had.
#pragma once

#include <cstddef>
#include <optional>

#include <span>

#include "terrain/builders/point_style.h"
#include "terrain/builders/terrain_modes.h"

namespace vl {

struct MarkerInsertion {
  std::size_t index = 0;  ///< where the new control point goes in the list (after interval index - 1)
  Vec3 point{};           ///< the nearest point of the sampled curve (z = 0)
  double distance = 0;    ///< from the given point to `point`
};

/// A new control point keeps at least this distance from the two it goes between (local units).
inline constexpr double kLeastMarkerGap = 1;

/// The insertion nearest to `near` on the curve that sampleSegmentPoints(controlPoints, steps,
/// closed) draws. None for fewer than two control points or unusable ones (NaN, beyond the world
/// bound), a non-finite `near`, or a nearest curve point within kLeastMarkerGap of a control
/// point (the click is on a marker, not between two). On a ring the interval from the last point back to the first
/// inserts at the end of the list.
/// `styles` are the points' (point_style.h): the curve is the one they make, kinks included.
std::optional<MarkerInsertion> markerInsertionNear(const PointList& controlPoints, int steps, bool closed, Vec2 near,
                                                   std::span<const PointStyle> styles = {});

/// The largest distance from any point of `curve` to the polyline `reference` (one-sided
/// Hausdorff distance), for checking that a change kept a curve's shape.
double farthestDeviation(const PointList& curve, const PointList& reference);

}  // namespace vl
