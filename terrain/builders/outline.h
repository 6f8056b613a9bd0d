// outline.h — extruding the segment points into the band's outline vertices.
//
//   Vorlane::_calculateVertexes            → buildStripOutline (+ flattenPositions for the numbers)
//   Vorlane::_calculateTangentPoints       → tangentOutline
//   Vorlane::_calclateTangentCenterPoints  → tangentCenterOutline
//   Vorlane::_lineIntersection             → lineIntersection
//   Vorlane::_getTangentPos                → tangentPos
//
// Layouts (k = segment point index; frames: node-local, y up):
//
//   VERTICAL_MODE, per consecutive pair a, b          TANGENT modes, pairs per point
//     a ───── b       vertices a, a′, b, a′, b′, b       0 ── 2 ── 4     upper: 2k
//     │       │       a′, b′ lie h straight below        │    │    │
//     a′───── b′                                         1 ── 3 ── 5     lower: 2k + 1
//
// In TANGENT_MODE the upper vertex is the curve point and the lower one lies on the right of the
// direction of travel; in TANGENT_MODE_CENTER the two straddle the curve. Inner joints are
// mitred (the intersection of the neighbouring edges); a mitre longer than 1.414 × the offset is
// pulled in, but only when smoothness > 6. Parallel neighbours keep the plain offset point.
// Kinks (OutlineOptions::kinks) are joined as corners instead: see there. A bevelled kink adds
// one pair, so the pairs are then more than the points.
//
// The points are read in place (spans); the sampler's list is finite and within the world bound,
// so that is the only pass over it. Degenerate input: a zero-length step (two equal consecutive
// points) takes its direction from the next distinct point ahead, else from the last distinct
// point behind, else +x. Non-finite points (only from other callers) are left out, from a copy.
// A result that is not finite everywhere is dropped (status NonFinite).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/outline_change.h"
#include "geometry/builders/box_tree.h"
#include "terrain/builders/terrain_modes.h"

namespace vl {

/// An offset as the outline builders apply it: x and y (z 0), or none at all when not finite.
inline Vec3 planarOffset(Vec3 offset) { return offset.isFinite() ? Vec3{offset.x, offset.y, 0} : Vec3{}; }

/// The mitre limit, as a factor of the offset distance.
inline constexpr double kMitreLimit = 1.414;
/// The mitre limit applies only above this smoothness.
inline constexpr int kMitreLimitMinSmoothness = 6;

/// Intersection of lines p1p2 and p3p4; none when parallel (determinant exactly 0) or, unless
/// unbounded, when it lies outside either segment.
std::optional<Vec2> lineIntersection(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, bool unbounded = false);

/// p + distance × (unit vector p→q rotated counter-clockwise by angle radians), z = 0. Equal p
/// and q give p.
Vec3 tangentPos(Vec3 p, Vec3 q, float angleRadians, float distance);

/// At a kink (a sharp point) the outer side is mitred while the mitre stays within this factor of
/// the offset distance, and bevelled beyond it (turns sharper than about 120°).
inline constexpr double kKinkMitreLimit = 2.0;
/// How many pairs on each side of a kink the inner side is searched for a fold.
inline constexpr std::size_t kKinkFoldWindow = 128;

struct OutlineOptions {
  int smoothness = 16;  ///< the component's `_smoothness`: decides the mitre limit
  bool closed = false;  ///< the points form a ring ending on its first point
  /// The points that are kinks (SegmentSampling::kinks), ascending; read in place. At a kink the
  /// outer side is mitred exactly, or bevelled with a second pair (the inner vertex shared) past
  /// kKinkMitreLimit, and the inner side is cut where its two stretches cross, so it does not
  /// fold back. Ignored for input that had to be copied (non-finite points).
  std::span<const uint32_t> kinks = {};
  /// A factor on the offset at each point (point_widths.h), one per point, read in place; empty
  /// (or of another length): 1 everywhere. The edge from point i to i + 1 runs from i's offset to
  /// i + 1's, and a joint's mitre limit is its own point's. Ignored for input that had to be
  /// copied (non-finite points).
  std::span<const float> widthScales = {};
};

/// Pairs first … last of an outline, both included.
struct PairRange {
  uint32_t first = 0, last = 0;
  bool operator==(const PairRange&) const = default;
};

struct TangentOutline {
  PointList vertexes;       ///< 2 per point, (upper, lower)
  /// Joints whose edges were parallel; the component logs one line each. Not counted with
  /// kinks: a segment between two sharp points is straight by design, all its joints parallel.
  int parallelJoints = 0;
  /// The pairs (ascending) whose lower vertex the bend repair moved: anywhere along the outline,
  /// so whoever follows the outline's changes must count them in.
  std::vector<uint32_t> repairedRibs;
  std::vector<Vec3> repairedFrom;  ///< the lower vertex each of those had before the cut, in that order
  /// The points (ascending) whose kink is bevelled, so that they have two pairs; a ring's seam
  /// corner counts as its closing copy, the last point.
  std::vector<uint32_t> bevelledKinks;
  /// The points (ascending) of those parallel joints, one entry per joint (TANGENT_MODE_CENTER
  /// may have two at a point): a patch that rebuilds none of them keeps the others.
  std::vector<uint32_t> parallelPoints;
  /// The pairs whose inner side a kink's fold search read (two ranges a kink, in the kinks'
  /// order): only where the inner side folds. A patch rebuilds none of them.
  std::vector<PairRange> foldSearches;
};

/// TANGENT_MODE pairs, bend repair included. Thickness below 0 (or not finite) counts as 1.
/// Fewer than 2 points → empty. A ring (≥ 3 points, closed) wraps its first pair over the seam.
TangentOutline tangentOutline(std::span<const Vec3> points, float thickness, OutlineOptions options);

/// TANGENT_MODE_CENTER pairs, half the thickness each side; no bend repair.
TangentOutline tangentCenterOutline(std::span<const Vec3> points, float thickness, OutlineOptions options);

/// The outline of `mode` (one of the two tangent modes) of the points each moved by the offset
/// (planarOffset) as the point lists store them, read in place: the same as outlining a moved
/// copy.
TangentOutline offsetOutline(TerrainRenderMode mode, std::span<const Vec3> points, Vec3 offset, float thickness,
                             OutlineOptions options);

enum class OutlineStatus {
  Ok,
  TooFewSegmentPoints,  ///< "count of subdivided points is less than 2"
  NonFinite,            ///< the vertices would not be finite (absurd coordinates)
};

struct StripOutline {
  OutlineStatus status = OutlineStatus::Ok;
  PointList vertexes;  ///< `_vertexes`, offset included
  int parallelJoints = 0;
  std::vector<uint32_t> repairedRibs;  ///< as TangentOutline's (tangent modes)
  std::vector<Vec3> repairedFrom;      ///< as TangentOutline's
  std::vector<uint32_t> bevelledKinks;  ///< as TangentOutline's
  std::vector<uint32_t> parallelPoints;  ///< as TangentOutline's
  std::vector<PairRange> foldSearches;   ///< as TangentOutline's
};

struct StripOutlineInput {
  std::span<const Vec3> segmentPoints;  ///< `_vertexesSegment`
  Vec3 offset;                          ///< `_offset` (z ignored; not finite → 0)
  TerrainRenderMode mode = TerrainRenderMode::VERTICAL_MODE;
  float thickness = 512;           ///< `_curve_height_result`
  OutlineOptions options;
};

/// The band's outline in mesh order: 6·(n − 1) vertices (vertical) or 2·n (tangent modes).
StripOutline buildStripOutline(const StripOutlineInput& input);

/// A stretch of the segment points given again: samples [first, first + removed) of the previous
/// list are [first, first + added) of the new one; every sample before the stretch is the same
/// value as before, and so is every one after it (at an index moved by added − removed).
struct SampleSplice {
  uint32_t first = 0;
  uint32_t removed = 0;
  uint32_t added = 0;
};

/// Where a patched outline changed: its vertices [firstVertex, firstVertex + removedVertices) of
/// before are [firstVertex, firstVertex + addedVertices) now (those after moved along), and every
/// vertex that may differ from the one now at its place lies in `changed` (new indices; the
/// stretch is among them, and so are ribs far off that the bend repair cuts differently).
struct OutlinePatch {
  uint32_t firstVertex = 0;
  uint32_t removedVertices = 0;
  uint32_t addedVertices = 0;
  OutlineChange changed;
};

/// Searches over a tangent outline, kept beside it so that a patch moves the few boxes it changes
/// instead of making them all again: its upper edges (what the bend repair and the collider's
/// test of a crossing upper edge search) and, in TANGENT_MODE, its ribs from the upper to the
/// uncut lower vertex. Empty: the next patch makes them.
struct RepairIndex {
  std::optional<BoxTree> edges;  ///< edge e: upper vertices e to e + 1
  std::optional<BoxTree> ribs;   ///< rib r (1 … pairs − 2) at r − 1, widened as the search widens it
};

/// Brings `outline`, what buildStripOutline gave for the previous segment points with the same
/// mode, thickness, offset and options (kinks and width scales: those of the new points, the
/// styles unchanged), to what buildStripOutline(input) gives now, bit for bit, rebuilding only the
/// vertices that stand on the spliced samples and their neighbours: a step's group
/// (VERTICAL_MODE) or a pair (the joint of the steps around its point), by the whole build's own
/// loop; with kinks the stretch grows over every kink whose corner reads a rebuilt pair (its
/// fold test, its fold search); in TANGENT_MODE also every rib whose cut the changed upper edges
/// may change, wherever it lies. Nullopt, with `outline` untouched, where that cannot be told
/// from the stretch: a zero-length step whose direction would be searched across the stretch's
/// ends, a parallel joint in the stretch (those elsewhere stay in StripOutline::parallelPoints),
/// kinks near a ring's seam, folds reaching on from kink to kink over a long way, vertices that
/// would not be finite, fewer than 8 samples before or after.
std::optional<OutlinePatch> patchStripOutline(const StripOutlineInput& input, const SampleSplice& splice,
                                              StripOutline& outline, RepairIndex* index = nullptr);

/// The numbers `_calculateVertexes` returns (x, y, z of every vertex in order) are
/// flattenPositions (geometry/builders/mesh_sprite_builder.h) of StripOutline::vertexes.

}  // namespace vl
