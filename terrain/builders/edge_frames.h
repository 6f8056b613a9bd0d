// edge_frames.h — which stretches of a strip are drawn with which frame, by the direction of the
// curve, and the part of the strip's mesh each frame draws.
//
// Segment i runs from segment point i to i + 1; its direction is vectorAngle (edit_math.h):
// degrees in [0, 360), counter-clockwise from +x, node-local. Each segment takes the group of
// the first range (in list order) that holds its direction, 0 (the strip's own frame) when none
// does. A run of segments of one group is a stretch:
//
//   segment groups   0 0 1 1 1 2 2 0          stretches  [0,2) g0  [2,5) g1  [5,7) g2  [7,8) g0
//
// A stretch's vertices are the outline's own (outline.h), so where two stretches meet both hold
// the same vertices at the same positions (no crack, no seam):
//   tangent modes: the pairs of points first … first + count (the boundary pair in both); where
//     a point has more than one pair (a bevelled corner), the stretch that ends there takes them
//     all and the next one starts at the last;
//   VERTICAL_MODE: the six-vertex groups of its segments.
// Texture coordinates are made per stretch with the group's frame size: the grid mode's are
// positions over the size (continuous anyway); the length mode's run from u = 0 at the
// stretch's start along its upper edge.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "terrain/builders/terrain_modes.h"

namespace vl {

/// A range of directions, degrees: counter-clockwise from `from` to `to`, both ends included;
/// `to − from` ≥ 360 is every direction. Ends may be given in any turn (−45 is 315).
struct AngleRange {
  float from = 0;
  float to = 0;
};

/// Whether the direction `degrees` lies in `range`. Not finite (direction or an end): false.
bool directionInRange(double degrees, AngleRange range);

/// Per segment of `segmentPoints`: `rangeGroups[k]` of the first range k holding the segment's
/// direction, 0 when none does. A segment of zero length takes the direction of the next segment
/// ahead that has one, else of the last one behind (as the outline does). n points → n − 1
/// groups; fewer than 2 points → none.
std::vector<uint32_t> segmentGroups(std::span<const Vec3> segmentPoints, std::span<const AngleRange> ranges,
                                    std::span<const uint32_t> rangeGroups);

/// A run of consecutive segments of one group.
struct FrameStretch {
  uint32_t first = 0;  ///< first segment
  uint32_t count = 0;  ///< segments
  uint32_t group = 0;
  bool operator==(const FrameStretch&) const = default;
};

/// The runs of equal groups, in order.
std::vector<FrameStretch> stretchesOf(std::span<const uint32_t> groups);

/// Where each point's pairs end in a tangent outline: `lastPair[i]` is the index of point i's
/// last pair. Empty: one pair per point (lastPair[i] = i).
using PointPairs = std::span<const uint32_t>;

/// Whether an outline of `vertexCount` vertices has the layout of `segmentCount` segments in
/// `mode` (2 per pair in the tangent modes, one pair per point unless `lastPair` says otherwise;
/// 6 per segment in VERTICAL_MODE).
bool outlineFitsSegments(std::size_t vertexCount, std::size_t segmentCount, TerrainRenderMode mode,
                         PointPairs lastPair = {});

struct StretchTexture {
  TerrainUVRenderMode uvMode = TerrainUVRenderMode::UV_REPEAT_GRID;
  float frameWidth = 512;   ///< the group's frame, untrimmed
  float frameHeight = 512;
  float thickness = 512;    ///< the band's, `_curve_height_result`
  bool updownFix = false;
  bool mirrored = false;    ///< the node's scale mirrors it (isMirroredScale)
  bool kinked = false;      ///< the outline has kinks: length coordinates run round their corners
};

struct StretchMesh {
  std::vector<float> positions;   ///< 3 per vertex
  std::vector<float> uvs;         ///< 2 per vertex
  std::vector<uint32_t> indices;  ///< 3 per triangle
};

/// The vertices, texture coordinates and triangles of the stretches of `group`, one after the
/// other, from the strip's outline `vertexes` (which must fit the segments:
/// outlineFitsSegments). Each stretch's triangles are those the whole strip has there.
StretchMesh stretchMesh(const PointList& vertexes, TerrainRenderMode mode, std::span<const FrameStretch> stretches,
                        uint32_t group, const StretchTexture& texture, PointPairs lastPair = {});

}  // namespace vl
