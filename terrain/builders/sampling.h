// sampling.h — passing a uniform Catmull-Rom spline through the control points.
//
//   Vorlane::_catmullRom            → catmullRom
//   Vorlane::_generateSegmentVertex → sampleSegmentPoints (the component logs the counts)
//
// Each control segment gets `steps` subdivisions, fewer when it is short: under 40 units it is
// one straight step, otherwise the count is halved (integer division, 7 → 3) while a step would
// be shorter than 8 units. An open curve of n points yields 1 + Σk points; a closed one ends with
// a point on top of its first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "terrain/builders/point_style.h"
#include "terrain/builders/terrain_modes.h"

namespace vl {

/// Segments shorter than this are never subdivided (local units).
inline constexpr double kMinSubdividedSegmentLength = 40;
/// Least length of one subdivision step (`_minSegmentLength`).
inline constexpr double kMinSegmentStepLength = 8;

/// Uniform Catmull-Rom between p1 (t = 0) and p2 (t = 1); z = 0.
Vec3 catmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t);

/// Subdivisions of one control segment of `length` units for a requested `steps` (≥ 1).
int segmentStepCount(double length, int steps);

/// Most segment points one curve may give. The collider's outline takes two points per segment
/// point, so every list a strip gives out (the sampled curve, the collider's outline) stays within
/// 65,536 points (what the page's bridge takes back); the band, two or (VERTICAL_MODE) six per
/// pair of segment points, stays in the mesh, and a rebuild's memory stays in the megabytes.
inline constexpr std::size_t kMaxSegmentPoints = 32'768;

struct SegmentSampling {
  PointList points;
  /// When the curve would give more than kMaxSegmentPoints points: how many, and `points` is
  /// empty (nothing was sampled); the component refuses the curve.
  std::size_t tooMany = 0;
  /// Control points dropped because a coordinate was NaN, infinite or beyond the world bound
  /// (world_bound.h); the component warns.
  std::size_t skippedUnusable = 0;
  /// Samples dropped because the curve swung beyond the world bound between usable control
  /// points (a Catmull-Rom segment overshoots its points); the component warns.
  std::size_t droppedBeyondBound = 0;
  /// The subdivisions each control segment got, in order (segment i runs from usable control
  /// point i to the next): its samples follow 1 + Σ of those before it. Empty when the samples
  /// are the control points themselves (steps 0, two points or fewer) or none were made.
  std::vector<uint32_t> stepCounts;
  /// Where the curve has a kink, ascending: the index in `points` of each sharp control point
  /// (point_style.h) that has a neighbour on both sides (an open curve's ends are not kinks; a
  /// ring's first point is index 0, and its closing copy, the last index, is the same corner).
  /// Empty when none is sharp, and when samples were dropped beyond the bound.
  std::vector<uint32_t> kinks;
};

/// The segment points of the curve: the checked list every later builder reads as it is.
/// Negative steps count as 0. steps 0: the usable control points themselves, plus a copy of the
/// first when closed (two points closed give three). steps ≥ 1 with fewer than 3 usable points:
/// those points as they are; the closed flag has no effect. Never emits a non-finite point nor
/// one beyond the world bound, nor more than kMaxSegmentPoints points (counted before anything
/// is sampled).
///
/// A sharp point (styles[i].sharp, styles read in the control points' order, missing entries
/// plain) is passed with a kink: the segments on either side are sampled as every segment is (the
/// same step counts), but each takes the point as an end of its own, as an open curve takes its
/// ends (the neighbour across it mirrored through it), so the tangent there is not shared.
SegmentSampling sampleSegmentPoints(std::span<const Vec3> controlPoints, int steps, bool closed,
                                    std::span<const PointStyle> styles = {});

/// The samples control segments [first, last) give, bit for bit those sampleSegmentPoints gives
/// them (segment 0 with its start point first): what a strip samples again when a few control
/// points moved.
struct SegmentRun {
  PointList points;
  std::vector<uint32_t> stepCounts;  ///< of each segment of the run
};

/// The control points the run does not reach must be usable (as they were when the whole curve
/// was sampled); only those it reads are checked. Nullopt where sampleSegmentPoints would not lay
/// the samples out by segment: a control point it reads not usable, steps below 1, 2 points or fewer, a sample beyond the world bound (the whole
/// curve would drop it), or segments outside the curve's.
std::optional<SegmentRun> sampleSegmentRun(std::span<const Vec3> controlPoints, int steps, bool closed,
                                           std::size_t first, std::size_t last,
                                           std::span<const PointStyle> styles = {});

/// SegmentSampling::kinks of a curve whose control points are all usable, sampled by segments
/// with `stepCounts` (none dropped beyond the bound): what a strip's kinks become after a run.
std::vector<uint32_t> kinksAlong(std::span<const PointStyle> styles, bool closed, std::span<const uint32_t> stepCounts);

}  // namespace vl
