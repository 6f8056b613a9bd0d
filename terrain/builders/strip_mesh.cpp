#include "terrain/builders/strip_mesh.h"

#include <cmath>

#include "engine/core/invariant.h"
#include "geometry/builders/mesh_sprite_builder.h"

namespace vl {
namespace {

bool usableSize(float d) { return std::isfinite(d) && d > 0; }

}  // namespace

bool isMirroredScale(Vec3 scale) { return !(scale.x * scale.y > 0); }

std::vector<float> gridUVs(const PointList& vertexes, float frameWidth, float frameHeight, bool updownFix) {
  if (vertexes.empty() || !usableSize(frameWidth) || !usableSize(frameHeight)) return {};
  std::vector<float> uvs(vertexes.size() * 2);
  for (std::size_t i = 0; i < vertexes.size(); ++i) {
    const float v = vertexes[i].y / frameHeight;
    uvs[i * 2] = vertexes[i].x / frameWidth;
    uvs[i * 2 + 1] = updownFix ? v : 1 - v;
  }
  return uvs;
}

std::vector<float> lengthUVs(const PointList& vertexes, float frameWidth, float frameHeight, float thickness,
                             bool updownFix) {
  if (vertexes.empty() || !usableSize(frameWidth) || !usableSize(frameHeight)) return {};
  const double across = std::isfinite(thickness) ? double(thickness) / frameHeight : 1.0;
  const float vUpper = static_cast<float>(updownFix ? across : 0.0);
  const float vLower = static_cast<float>(updownFix ? 0.0 : across);
  std::vector<float> uvs;
  uvs.reserve(vertexes.size() * 2);
  double running = 0;
  float lastU = 0;
  const Vec3* prevUpper = nullptr;
  for (std::size_t i = 0; i < vertexes.size(); ++i) {
    const Vec3& p = vertexes[i];
    if (i % 2 == 0) {
      if (prevUpper) running += std::hypot(double(p.x) - prevUpper->x, double(p.y) - prevUpper->y);
      lastU = static_cast<float>(running / frameWidth);
      prevUpper = &p;
      uvs.push_back(lastU);
      uvs.push_back(vUpper);
    } else {
      uvs.push_back(lastU);
      uvs.push_back(vLower);
    }
  }
  return uvs;
}

std::vector<uint32_t> stripIndices(std::size_t vertexCount, bool mirrored) {
  if (vertexCount < 3) return {};
  std::vector<uint32_t> idx((vertexCount - 2) * 3);
  uint32_t* out = idx.data();
  for (uint32_t i = 0; i + 2 < vertexCount; ++i, out += 3) {
    const bool straight = (i % 2 == 0) != mirrored;
    out[0] = i;
    out[1] = straight ? i + 1 : i + 2;
    out[2] = straight ? i + 2 : i + 1;
  }
  return idx;
}

StripMesh buildStripMesh(const StripMeshInput& input) {
  StripMesh out;
  if (!usableSize(input.frameWidth) || !usableSize(input.frameHeight)) {
    out.status = StripMeshStatus::BadFrameSize;
    return out;
  }
  StripOutline outline = buildStripOutline(input.outline);
  out.parallelJoints = outline.parallelJoints;
  if (outline.status != OutlineStatus::Ok) {
    out.status = outline.status == OutlineStatus::TooFewSegmentPoints ? StripMeshStatus::TooFewSegmentPoints
                                                                      : StripMeshStatus::NonFinite;
    return out;
  }
  out.vertexes = std::move(outline.vertexes);
  out.repairedRibs = std::move(outline.repairedRibs);
  out.positions = flattenPositions(out.vertexes);
  out.uvs = input.uvMode == TerrainUVRenderMode::UV_REPEAT_LENGTH
                ? lengthUVs(out.vertexes, input.frameWidth, input.frameHeight, input.outline.thickness, input.updownFix)
                : gridUVs(out.vertexes, input.frameWidth, input.frameHeight, input.updownFix);
  out.indices = stripIndices(out.vertexes.size(), isMirroredScale(input.nodeScale));
  VL_ASSERT(out.positions.size() == 3 * out.vertexes.size() && out.uvs.size() == 2 * out.vertexes.size(),
            "a usable outline and frame give one position and one texture coordinate per vertex");
  return out;
}

}  // namespace vl
