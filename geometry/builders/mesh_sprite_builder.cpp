/*
 * Turns an outline and a frame size into the flat arrays of a textured mesh.
 * buildMeshSpriteGeometry checks the frame size and then each vertex before it fills anything, so
 * a failed status comes with empty arrays. It flattens before it triangulates, because the ear
 * clipping reads the flattened positions. The other functions check their own input, as they can
 * also be called alone.
 */
#include "geometry/builders/mesh_sprite_builder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <mapbox/earcut.hpp>

#include "engine/core/invariant.h"

namespace vl {
namespace {

bool usableSize(float d) { return std::isfinite(d) && d > 0; }

}  // namespace

bool isPowerOfTwoSize(float dimension) {
  // The range test comes before the cast because converting NaN or an out-of-range float to an
  // integer is undefined. The upper bound is 2^30.
  if (!std::isfinite(dimension) || dimension < 1 || dimension > 1073741824.0f) return false;
  // The cast drops any fraction, so 256.5 passes as 256: 256 & 255 is 0, while 300 & 299 is 296
  // and fails.
  const auto d = static_cast<int64_t>(dimension);
  return (d & (d - 1)) == 0;
}

std::vector<float> flattenPositions(const std::vector<Vec3>& points) {
  std::vector<float> flat(points.size() * 3);
  for (std::size_t i = 0; i < points.size(); ++i) {
    flat[i * 3] = points[i].x;
    flat[i * 3 + 1] = points[i].y;
    flat[i * 3 + 2] = points[i].z;
  }
  return flat;
}

std::vector<uint32_t> triangulatePolygon(const std::vector<float>& flatXYZ) {
  const std::size_t count = flatXYZ.size() / 3;
  if (count < 3) return {};
  std::vector<std::vector<std::array<double, 2>>> polygon(1);
  polygon[0].reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double x = flatXYZ[i * 3], y = flatXYZ[i * 3 + 1];
    if (!std::isfinite(x) || !std::isfinite(y)) return {};
    polygon[0].push_back({x, y});
  }
  std::vector<uint32_t> triangles = mapbox::earcut<uint32_t>(polygon);
  VL_ASSERT(triangles.size() % 3 == 0 &&
                std::all_of(triangles.begin(), triangles.end(), [count](uint32_t i) { return i < count; }),
            "earcut names whole triangles of the ring's own vertices");
  return triangles;
}

std::vector<float> meshSpriteUVs(const std::vector<Vec3>& vertexes, float frameWidth, float frameHeight,
                                 bool updownFix) {
  if (vertexes.empty() || !usableSize(frameWidth) || !usableSize(frameHeight)) return {};
  std::vector<float> uvs;
  uvs.reserve(vertexes.size() * 2);
  for (const Vec3& p : vertexes) {
    uvs.push_back(p.x / frameWidth);
    // With a height of 256, y = 64 gives v = 0.75, or 0.25 with updownFix. Values outside 0 to 1
    // are kept, since they make the texture tile.
    uvs.push_back(updownFix ? p.y / frameHeight : 1 - p.y / frameHeight);
  }
  return uvs;
}

MeshSpriteGeometry buildMeshSpriteGeometry(const std::vector<Vec3>& vertexes, float frameWidth,
                                           float frameHeight, bool updownFix) {
  MeshSpriteGeometry out;
  if (!usableSize(frameWidth) || !usableSize(frameHeight)) {
    out.status = MeshSpriteStatus::BadFrameSize;
    return out;
  }
  for (const Vec3& p : vertexes)
    if (!p.isFinite()) {
      out.status = MeshSpriteStatus::NonFiniteVertex;
      return out;
    }
  out.positions = flattenPositions(vertexes);
  out.uvs = meshSpriteUVs(vertexes, frameWidth, frameHeight, updownFix);
  // Fewer than three vertices leave the indices empty while the status stays Ok.
  out.indices = triangulatePolygon(out.positions);
  return out;
}

}  // namespace vl
