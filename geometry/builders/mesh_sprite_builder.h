// mesh_sprite_builder.h — the geometry of a MeshSprite rebuild: a simple polygon (either
// winding, no holes) filled by ear clipping, with texture coordinates that tile the frame at its
// natural pixel size, anchored at the node's origin.
//
//   MeshSprite::_refreshAll   → buildMeshSpriteGeometry (steps 9 to 11 of the rebuild)
//   MeshSprite::_calculateUVs → meshSpriteUVs
//   spriteFrame setter        → isPowerOfTwoSize
//
// Units: node-local design pixels, y up. Frame sizes in pixels. Never yields NaN: a bad frame
// size or a non-finite vertex gives an empty result and a status the component logs.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace vl {

enum class MeshSpriteStatus {
  Ok,
  BadFrameSize,      ///< width or height is 0, negative or not finite: u/v would divide by it
  NonFiniteVertex,   ///< a vertex holds NaN or infinity
};

struct MeshSpriteGeometry {
  MeshSpriteStatus status = MeshSpriteStatus::Ok;
  std::vector<float> positions;   ///< x, y, z per vertex, in list order
  std::vector<float> uvs;         ///< u, v per vertex
  std::vector<uint32_t> indices;  ///< three per triangle, every triangle counter-clockwise (y up)
};

/// A frame dimension passes when its integer value d has d AND (d − 1) = 0 — and is not 0.
bool isPowerOfTwoSize(float dimension);

/// x0, y0, z0, x1, … in list order.
std::vector<float> flattenPositions(const std::vector<Vec3>& points);

/// Ear-clipping triangulation of one ring given as x, y, z triples (only x and y take part).
/// A last point equal to the first is left unreferenced. Fewer than 3 vertices → empty.
std::vector<uint32_t> triangulatePolygon(const std::vector<float>& flatXYZ);

/// u = x / width; v = 1 − y / height, or y / height with updownFix. Empty when the list is empty
/// or the size cannot be divided by.
std::vector<float> meshSpriteUVs(const std::vector<Vec3>& vertexes, float frameWidth, float frameHeight,
                                 bool updownFix);

/// Positions, UVs and indices for one rebuild.
MeshSpriteGeometry buildMeshSpriteGeometry(const std::vector<Vec3>& vertexes, float frameWidth,
                                           float frameHeight, bool updownFix);

}  // namespace vl
