#include "terrain/builders/strip_mesh.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/invariant.h"
#include "geometry/builders/mesh_sprite_builder.h"

namespace vl {
namespace {

bool usableSize(float d) { return std::isfinite(d) && d > 0; }

}  // namespace

bool isMirroredScale(Vec3 scale) { return !(scale.x * scale.y > 0); }

void gridUVsInto(std::span<const Vec3> vertexes, float frameWidth, float frameHeight, bool updownFix, float* out) {
  for (std::size_t i = 0; i < vertexes.size(); ++i) {
    const float v = vertexes[i].y / frameHeight;
    out[i * 2] = vertexes[i].x / frameWidth;
    out[i * 2 + 1] = updownFix ? v : 1 - v;
  }
}

std::vector<float> gridUVs(const PointList& vertexes, float frameWidth, float frameHeight, bool updownFix) {
  if (vertexes.empty() || !usableSize(frameWidth) || !usableSize(frameHeight)) return {};
  std::vector<float> uvs(vertexes.size() * 2);
  gridUVsInto(vertexes, frameWidth, frameHeight, updownFix, uvs.data());
  return uvs;
}

namespace {

/// The v of upper and lower vertices for length UVs.
std::pair<float, float> lengthAcross(float frameHeight, float thickness, bool updownFix) {
  const double across = std::isfinite(thickness) ? double(thickness) / frameHeight : 1.0;
  return {static_cast<float>(updownFix ? across : 0.0), static_cast<float>(updownFix ? 0.0 : across)};
}

/// The length from `previous` to `p` in fixed-point units (LengthRun).
int64_t stepBetween(const Vec3& p, const Vec3& previous) {
  const double px = std::hypot(double(p.x) - previous.x, double(p.y) - previous.y);
  // Non-negative; a length beyond any strip's (not finite included) counts as none.
  return px < 1e9 ? static_cast<int64_t>(px * kLengthUnitsPerPx + 0.5) : 0;
}

/// Step k of the length run: between the upper vertices of pairs k − 1 and k; with kinks, where
/// those repeat (a bevel's, or an inner corner cut to one point), between the lower ones.
int64_t pairStep(const PointList& v, std::size_t k, bool kinked) {
  int64_t step = stepBetween(v[2 * k], v[2 * k - 2]);
  if (kinked && step == 0 && 2 * k + 1 < v.size()) step = stepBetween(v[2 * k + 1], v[2 * k - 1]);
  return step;
}

/// u of a running length: the sum times `perWidth`, 1 / (frame width in fixed-point units). The
/// units are a power of two apart from pixels, and the component takes only frames a power of two
/// wide, so the product is the quotient exactly (and a multiply costs a fraction of a divide).
float lengthU(int64_t running, double perWidth) { return static_cast<float>(static_cast<double>(running) * perWidth); }

}  // namespace

std::vector<float> lengthUVs(const PointList& vertexes, float frameWidth, float frameHeight, float thickness,
                             bool updownFix, LengthRun& run, bool kinked) {
  run.step.clear();
  run.running.clear();
  if (vertexes.empty() || !usableSize(frameWidth) || !usableSize(frameHeight)) return {};
  const auto [vUpper, vLower] = lengthAcross(frameHeight, thickness, updownFix);
  std::vector<float> uvs;
  uvs.reserve(vertexes.size() * 2);
  run.step.reserve((vertexes.size() + 1) / 2);
  run.running.reserve((vertexes.size() + 1) / 2);
  const double perWidth = 1 / (double(frameWidth) * kLengthUnitsPerPx);
  int64_t running = 0;
  float lastU = 0;
  const Vec3* prevUpper = nullptr;
  for (std::size_t i = 0; i < vertexes.size(); ++i) {
    const Vec3& p = vertexes[i];
    if (i % 2 == 0) {
      const int64_t step = prevUpper ? pairStep(vertexes, i / 2, kinked) : 0;
      if (prevUpper) running += step;
      run.step.push_back(step);
      run.running.push_back(running);
      lastU = lengthU(running, perWidth);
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

std::vector<float> lengthUVs(const PointList& vertexes, float frameWidth, float frameHeight, float thickness,
                             bool updownFix) {
  LengthRun run;
  return lengthUVs(vertexes, frameWidth, frameHeight, thickness, updownFix, run);
}

std::vector<float> patchLengthUVs(const PointList& vertexes, const OutlinePatch& patch, float frameWidth,
                                  float frameHeight, float thickness, bool updownFix, LengthRun& run,
                                  uint32_t* uvFirst, bool kinked) {
  const std::size_t pairs = (vertexes.size() + 1) / 2;
  *uvFirst = static_cast<uint32_t>(vertexes.size());
  // The run's pairs of the stretch given again.
  const std::size_t p0 = patch.firstVertex / 2, removed = patch.removedVertices / 2, added = patch.addedVertices / 2;
  for (std::vector<int64_t>* list : {&run.step, &run.running}) {
    const auto at = list->begin() + static_cast<std::ptrdiff_t>(p0);
    if (removed > added)
      list->erase(at, at + static_cast<std::ptrdiff_t>(removed - added));
    else
      list->insert(at, added - removed, 0);
  }
  VL_ASSERT(run.step.size() == pairs && run.running.size() == pairs, "the run has one sum per pair of the outline");
  if (patch.changed.spans.empty() || pairs == 0) return {};
  // Step k stands on the even vertices of pairs k − 1 and k.
  for (const IndexSpan& s : patch.changed.spans)
    for (std::size_t k = std::max<std::size_t>(s.first / 2, 1); k <= (s.last + 1) / 2 && k < pairs; ++k)
      run.step[k] = pairStep(vertexes, k, kinked);
  const std::size_t first = patch.changed.spans.front().first / 2;
  const auto [vUpper, vLower] = lengthAcross(frameHeight, thickness, updownFix);
  // Every coordinate from the first change on moves: the sums are taken on in one pass.
  std::vector<float> uvs((vertexes.size() - 2 * first) * 2);
  float* out = uvs.data();
  const int64_t* step = run.step.data();
  int64_t* sums = run.running.data();
  // The first pair's sum is 0 (after a splice at the start its slot may hold a later pair's).
  if (first == 0) sums[0] = 0;
  int64_t running = sums[first];
  const double perWidth = 1 / (double(frameWidth) * kLengthUnitsPerPx);
  for (std::size_t k = first; k < pairs; ++k, out += 4) {
    if (k > 0) sums[k] = running = sums[k - 1] + step[k];
    const float u = lengthU(running, perWidth);
    out[0] = u;
    out[1] = vUpper;
    if (2 * k + 1 < vertexes.size()) {
      out[2] = u;
      out[3] = vLower;
    }
  }
  *uvFirst = static_cast<uint32_t>(2 * first);
  return uvs;
}

std::vector<uint32_t> stripIndices(std::size_t vertexCount, bool mirrored) {
  return stripIndicesFrom(0, vertexCount, mirrored);
}

void stripIndicesInto(std::size_t firstTriangle, std::size_t vertexCount, bool mirrored, uint32_t base, uint32_t* out) {
  if (vertexCount < 3) return;
  for (auto i = static_cast<uint32_t>(firstTriangle); i + 2 < vertexCount; ++i, out += 3) {
    const bool straight = (i % 2 == 0) != mirrored;
    out[0] = base + i;
    out[1] = base + (straight ? i + 1 : i + 2);
    out[2] = base + (straight ? i + 2 : i + 1);
  }
}

std::vector<uint32_t> stripIndicesFrom(std::size_t firstTriangle, std::size_t vertexCount, bool mirrored) {
  if (vertexCount < 3 || firstTriangle >= vertexCount - 2) return {};
  std::vector<uint32_t> idx((vertexCount - 2 - firstTriangle) * 3);
  stripIndicesInto(firstTriangle, vertexCount, mirrored, 0, idx.data());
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
  out.parallelPoints = outline.parallelPoints;
  out.foldSearches = outline.foldSearches;
  if (outline.status != OutlineStatus::Ok) {
    out.status = outline.status == OutlineStatus::TooFewSegmentPoints ? StripMeshStatus::TooFewSegmentPoints
                                                                      : StripMeshStatus::NonFinite;
    return out;
  }
  out.vertexes = std::move(outline.vertexes);
  out.repairedRibs = std::move(outline.repairedRibs);
  out.repairedFrom = std::move(outline.repairedFrom);
  out.bevelledKinks = std::move(outline.bevelledKinks);
  if (input.arrays) addStripArrays(out, input);
  return out;
}

void addStripArrays(StripMesh& out, const StripMeshInput& input) {
  if (out.status != StripMeshStatus::Ok) return;
  out.positions = flattenPositions(out.vertexes);
  out.uvs = input.uvMode == TerrainUVRenderMode::UV_REPEAT_LENGTH
                ? lengthUVs(out.vertexes, input.frameWidth, input.frameHeight, input.outline.thickness, input.updownFix,
                            out.lengthRun, !input.outline.options.kinks.empty())
                : gridUVs(out.vertexes, input.frameWidth, input.frameHeight, input.updownFix);
  out.indices = stripIndices(out.vertexes.size(), isMirroredScale(input.nodeScale));
  VL_ASSERT(out.positions.size() == 3 * out.vertexes.size() && out.uvs.size() == 2 * out.vertexes.size(),
            "a usable outline and frame give one position and one texture coordinate per vertex");
}

}  // namespace vl
