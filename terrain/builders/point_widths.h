// point_widths.h — the band's width scale at every segment point, from the control points'
// width scales (point_style.h), interpolated along the curve.
//
// A segment point of control segment i (from control point i to i + 1, the ring's last one back
// to point 0) at t = j / k of its k steps takes (1 − t)·w(i) + t·w(i + 1): linear in the curve's
// parameter, exactly w at every control point. The outline (outline.h) scales the band's offset
// at each point by it, the collider its own thickness.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "terrain/builders/point_style.h"

namespace vl {

/// The width scale of each of `segmentPointCount` samples of `controlPointCount` control points
/// sampled with `stepCounts` (SegmentSampling::stepCounts; empty: the samples are the control
/// points themselves, a ring's closing copy taking the first's). Empty — 1 everywhere — when no
/// point has a width scale other than 1, or when the counts do not fit that sampling.
std::vector<float> segmentWidthScales(std::span<const PointStyle> styles, std::size_t controlPointCount,
                                      std::span<const uint32_t> stepCounts, std::size_t segmentPointCount);

/// What segmentWidthScales gives the samples of control segments [firstSegment, lastSegment)
/// (segment 0 with its start point) of that sampling, without the rest: the widths of a stretch
/// sampled again. Empty when no point has a width scale other than 1 or the segments are not
/// the sampling's.
std::vector<float> segmentRunWidthScales(std::span<const PointStyle> styles, std::size_t controlPointCount,
                                         std::span<const uint32_t> stepCounts, std::size_t firstSegment,
                                         std::size_t lastSegment);

}  // namespace vl
