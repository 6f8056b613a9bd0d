// collider_points.h — the polygon of the terrain's static collider.
//
//   Vorlane::_calculateColliderPoints → buildColliderPoints
//
// The polygon is the upper edge from the first to the last segment point followed by the lower
// edge from the last back to the first: 2 points per segment point (per point of the coarser
// sampling after a retry). Thickness is `_curve_collider_thickness`, offset `_offsetCollider`.
//
//   VERTICAL_MODE: upper = segment point + offset, lower = upper − (0, T × the point's width scale).
//   Tangent modes: the outline of (segment points + offset), then the offset is added once more
//     — a first-pass collider carries the offset twice. While that upper edge crosses itself and
//     k > 2, k drops by 2 and the control points are sampled again with k steps and outlined
//     centred (also for TANGENT_MODE), without the offset; the offset is then added once. The
//     loop stops at k = 2 whether or not the outline is clean.
//   On a long open curve sampled here (segmentStepCounts) the retry is local: only the control
//     segments the crossings stand on (one more each side, gathered over the loop) are sampled
//     again with k steps, the rest keeps the strip's samples:
//
//       samples   · · · · · · · ·|·   ·   ·   ·|· · · · · · ·     k steps only in the crossing's
//       segments  ───────────────[   range    )──────────────     segments; outlined centred whole
//
//     Crossings over half the curve, a ring, kinks, widths, or a local retry still crossing at
//     k = 2 sample the whole curve again as above.
//
// With the previous build's trace, the result also says which of its points may differ from
// that build's (collider_change.h), so the physics world compares only those.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "geometry/builders/useful_tools.h"
#include "terrain/builders/collider_change.h"
#include "terrain/builders/outline.h"
#include "terrain/builders/point_style.h"

namespace vl {

enum class ColliderStatus {
  Ok,
  TooFewSegmentPoints,  ///< fewer than 2 usable points: no polygon (the component leaves none)
  NonFinite,            ///< the outline would not be finite
};

struct ColliderInput {
  std::span<const Vec3> controlPoints;  ///< `_controlPoints`, sampled again on a retry
  std::span<const Vec3> segmentPoints;  ///< `_vertexesSegment`
  TerrainRenderMode mode = TerrainRenderMode::VERTICAL_MODE;
  float thickness = 512;           ///< `_curve_collider_thickness`
  Vec3 offset;                     ///< `_offsetCollider` (z ignored; not finite → 0)
  int smoothness = 16;             ///< `_smoothness`: first retry count and the mitre limit
  bool closed = false;             ///< `_headTailCloseOnoff`
  /// The outline of these segment points with this mode, thickness and offset when the caller
  /// has built it already (the strip's own), taken instead of outlining them again.
  const PointList* outline = nullptr;
  /// That outline's ribs the bend repair cut (StripOutline::repairedRibs); none known: no change
  /// can be told for a TANGENT_MODE collider made from it.
  const std::vector<uint32_t>* outlineRepairedRibs = nullptr;
  /// When the segment points are sampleSegmentPoints (controlPoints, smoothness, closed), just
  /// made with nothing skipped or dropped: its step counts. Null (a followed strip's points): no
  /// change can be told.
  const std::vector<uint32_t>* segmentStepCounts = nullptr;
  /// The control points' styles (point_style.h), for a retry's sampling, and the kinks of the
  /// segment points (SegmentSampling::kinks). With kinks the outline has pairs of its own (a
  /// bevel adds one), so no change can be told; the polygon leaves out a point that repeats the
  /// one before it (where a bevel or a cut inner corner meets itself).
  std::span<const PointStyle> styles = {};
  std::span<const uint32_t> kinks = {};
  /// The band's width scale at each segment point (point_widths.h), applied to the collider's
  /// thickness alike; empty: 1 everywhere. With width scales no change is told.
  std::span<const float> widthScales = {};
  /// The build the collider holds, to tell where this one differs from it (collider_change.h).
  const ColliderTrace* previous = nullptr;
  /// A trace no longer needed, whose storage this build's trace takes over (fewer allocations
  /// per refresh); left empty.
  ColliderTrace* spare = nullptr;
};

/// Control segments [first, last) (segment i runs from control point i to i + 1).
struct SegmentRange {
  std::size_t first = 0, last = 0;
  bool operator==(const SegmentRange&) const = default;
};

/// What a local retry of one level made (the first pass crossed, the curve sampled at
/// smoothness − 2 in the crossings' segments came out clean), kept so that the next build of the
/// curve with a few control points moved is patched from it (patchColliderPoints) instead of
/// retried again whole.
struct LocalRetry {
  std::vector<SegmentRange> ranges;  ///< ascending, apart: the segments sampled at `steps`
  int steps = 0;
  PointList samples;                 ///< the curve so sampled: `steps` in the ranges, the strip's elsewhere
  std::vector<uint32_t> stepCounts;  ///< of `samples`, per segment
  StripOutline outline;              ///< their centred outline without the offset (buildStripOutline)
  RepairIndex index;                 ///< its upper edges' search (made by the first patch)
  /// Every crossing of the first pass's upper edge (the strip's outline given as `outline`).
  std::vector<UsefulTools::Crossing> firstPassCrossings;
};

struct ColliderPoints {
  ColliderStatus status = ColliderStatus::Ok;
  std::vector<Vec2> points;
  /// A tangent-mode collider outlined on its own (no `outline` given) and not retried: that
  /// outline, for the next build to patch (patchColliderPoints). Empty otherwise.
  StripOutline ownOutline;
  std::vector<int> retrySteps;  ///< the step counts tried after the first pass, in order
  ColliderTrace trace;          ///< what this build was made from
  /// Where `points` may differ from the previous build's; nullopt: anywhere (or none given).
  std::optional<OutlineChange> changed;
  /// A local retry of one level from the strip's outline: what patching it needs.
  std::optional<LocalRetry> localRetry;
};

ColliderPoints buildColliderPoints(const ColliderInput& input);

/// What a tangent-mode collider needs to be patched instead of built whole, when its segment
/// points are the previous build's with `samples` spliced in.
struct ColliderPatch {
  SampleSplice samples;
  /// When the input's `outline` is given (the strip's): how the strip patched it since the
  /// previous build, and the search over its upper edges (RepairIndex::edges).
  const OutlinePatch* outlinePatch = nullptr;
  const BoxTree* outlineEdges = nullptr;
  /// Otherwise: the collider's own outline as the previous build left it (ownOutline) with its
  /// searches, patched here in place.
  StripOutline* ownOutline = nullptr;
  RepairIndex* ownIndex = nullptr;
  /// The previous build's polygon.
  std::span<const Vec2> previousPoints;
  /// Storage for the new polygon, taken when given (a long one is not allocated anew each time).
  std::vector<Vec2>* spare = nullptr;
  /// What the previous build's local retry kept (ColliderPoints::localRetry), patched here in
  /// place; after a clean build, room for a retry this patch starts (moved to the answer's
  /// localRetry). Unspecified after a nullopt answer: the whole build gives a new one.
  LocalRetry* localRetry = nullptr;
};

/// buildColliderPoints(input), bit for bit, from the previous build (input.previous, which must
/// be given) and `patch`: only the changed pairs' polygon points are made again, and the upper
/// edge is tested for a crossing only where it changed. After a local retry of one level the
/// first pass's crossings are followed where it changed, and while they ask for the same ranges
/// the retry's samples and outline are patched alike; a centred first pass without an offset
/// that starts to cross in one place starts such a retry from itself. Nullopt where the whole build must run:
/// a retry in the previous build other than that, one this build would make otherwise (or one it
/// no longer makes), other settings, a patch that does not fit (the own outline is then
/// unspecified; the whole build gives a new one). The change it tells is the changed pairs'
/// points themselves (none when the number of points changed).
std::optional<ColliderPoints> patchColliderPoints(const ColliderInput& input, const ColliderPatch& patch);

}  // namespace vl
