// strip_mesh.h — texture coordinates and triangle indices of the strip, and the whole mesh
// data of one refresh: Vorlane::_updateMesh calls buildStripMesh, which takes the outline
// (outline.h), the UVs of the strip's UV mode (gridUVs or lengthUVs) and stripIndices, and hands
// back the arrays for the mesh factory.
//
// Index pattern over m vertices, one triangle per i in 0 … m − 3:
//   scale x·y > 0:  even i (i, i+1, i+2), odd i (i, i+2, i+1)  — counter-clockwise for a strip
//                                                                running in +x
//   otherwise:      the two swapped, so a mirrored node still faces the viewer.
// Length UVs count even vertices as upper and odd ones as lower in every layout (in the
// six-vertex vertical groups that pairing does not hold; the texture still runs along x).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "terrain/builders/outline.h"

namespace vl {

/// The node is mirrored when the product of its scale x and y is not positive.
bool isMirroredScale(Vec3 scale);

/// u = x / W; v = 1 − y / H, or y / H with updownFix. Empty for an empty list or a frame size
/// that cannot be divided by (0, negative, not finite).
std::vector<float> gridUVs(const PointList& vertexes, float frameWidth, float frameHeight, bool updownFix);

/// u = length along the upper edge / W; v = 0 on upper vertices, h / H on lower ones (swapped
/// with updownFix). h is the band thickness `_curve_height_result`. Same empty cases as gridUVs.
std::vector<float> lengthUVs(const PointList& vertexes, float frameWidth, float frameHeight, float thickness,
                             bool updownFix);

/// The lengths lengthUVs sums, kept beside a mesh so that a patched outline's texture coordinates
/// are summed on from its first change instead of from the start: per pair of vertices (2k,
/// 2k + 1), the step from the previous even vertex and the running length (0 for the first).
/// Lengths are fixed point, kLengthUnitsPerPx units to the pixel: integer sums come out the same
/// whatever stretch they are summed on from, and cost one integer add a pair (a float sum's order
/// would have to be kept, and its adds wait on each other four times as long).
struct LengthRun {
  std::vector<int64_t> step;
  std::vector<int64_t> running;
};

/// 2^24 units to the pixel: a step is rounded by at most 3e-8 px, a strip of a million steps
/// drifts by at most 0.03 px, and sums stay exact up to 2^39 px.
inline constexpr double kLengthUnitsPerPx = 16777216.0;

/// lengthUVs, keeping its sums in `run`. With `kinked` (an outline with kinks), a pair whose
/// upper vertex repeats the one before (a bevel's, or an inner corner cut to one point, on the
/// upper side) steps by its lower edge instead, so that the texture runs on round the outer side
/// of the corner rather than being drawn out across it.
std::vector<float> lengthUVs(const PointList& vertexes, float frameWidth, float frameHeight, float thickness,
                             bool updownFix, LengthRun& run, bool kinked = false);

/// Texture coordinates of `vertexes` (gridUVs, 2 floats each) written to `out`.
void gridUVsInto(std::span<const Vec3> vertexes, float frameWidth, float frameHeight, bool updownFix, float* out);

/// After `patch` brought `vertexes` to a new outline: lengthUVs of the new outline from vertex
/// `*uvFirst` on (set here: the first vertex whose coordinate can differ), bit for bit, with
/// `run` (the previous outline's) brought along. Only the steps that stand on changed vertices
/// are measured again; the sums after them are taken on. `kinked` as lengthUVs takes it.
std::vector<float> patchLengthUVs(const PointList& vertexes, const OutlinePatch& patch, float frameWidth,
                                  float frameHeight, float thickness, bool updownFix, LengthRun& run,
                                  uint32_t* uvFirst, bool kinked = false);

std::vector<uint32_t> stripIndices(std::size_t vertexCount, bool mirrored);
/// The indices of stripIndices(vertexCount, mirrored) from triangle `firstTriangle` on.
std::vector<uint32_t> stripIndicesFrom(std::size_t firstTriangle, std::size_t vertexCount, bool mirrored);
/// stripIndicesFrom's indices, each plus `base`, written to `out` (room for all of them).
void stripIndicesInto(std::size_t firstTriangle, std::size_t vertexCount, bool mirrored, uint32_t base, uint32_t* out);

enum class StripMeshStatus {
  Ok,
  TooFewSegmentPoints,  ///< fewer than 2 usable segment points: the strip shows nothing
  BadFrameSize,         ///< texture coordinates would divide by 0 or a non-finite size
  NonFinite,            ///< the outline would not be finite
};

struct StripMeshInput {
  StripOutlineInput outline;
  TerrainUVRenderMode uvMode = TerrainUVRenderMode::UV_REPEAT_GRID;
  float frameWidth = 512;    ///< `_curve_width`, untrimmed
  float frameHeight = 512;   ///< `_curve_height`, untrimmed
  bool updownFix = false;
  Vec3 nodeScale{1, 1, 1};   ///< the node's local scale; decides the winding
  bool arrays = true;        ///< false: the outline only, the arrays left to addStripArrays
};

struct StripMesh {
  StripMeshStatus status = StripMeshStatus::Ok;
  PointList vertexes;             ///< `_vertexes`
  std::vector<float> positions;   ///< 3 per vertex
  std::vector<float> uvs;         ///< 2 per vertex
  std::vector<uint32_t> indices;  ///< 3 per triangle
  int parallelJoints = 0;
  std::vector<uint32_t> repairedRibs;  ///< of `vertexes`, as StripOutline's
  std::vector<Vec3> repairedFrom;      ///< as StripOutline's
  LengthRun lengthRun;                 ///< UV_REPEAT_LENGTH: the sums of its texture coordinates
  std::vector<uint32_t> bevelledKinks;  ///< as StripOutline's
  std::vector<uint32_t> parallelPoints;  ///< as StripOutline's
  std::vector<PairRange> foldSearches;   ///< as StripOutline's
};

/// Everything `_updateMesh` needs; on any status but Ok the arrays are empty and the component
/// warns and leaves the renderer's previous mesh in place.
StripMesh buildStripMesh(const StripMeshInput& input);

/// The positions, texture coordinates (and their length sums) and indices of a mesh that
/// buildStripMesh made from `input` without its arrays (a strip whose edge frames turn out to draw
/// it in parts needs none of them); as buildStripMesh with arrays would have made them.
void addStripArrays(StripMesh& mesh, const StripMeshInput& input);

}  // namespace vl
