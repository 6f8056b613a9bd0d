/*
 * Builds the four corners, uvs and triangle indices of the quad that closes each end of an open
 * strip. Both builders take the end segment from endPair, reject non-finite sizes, extend a
 * parallelogram past the end and pass it through finished. Nothing is kept between calls.
 */
#include "terrain/builders/caps.h"

#include <cmath>

#include "terrain/builders/outline.h"

namespace vl {
namespace {

inline constexpr float kHalfPi = kPi / 2;

/// The end point and its neighbour along the curve: the nearest finite point that differs, so
/// that a repeated end point still gives the end segment a direction.
struct EndPair {
  Vec3 end, neighbour;
};

// Walks inward from the chosen end and compares x and y only, so points differing just in z count
// as repeats. From the head, (0,0), (0,0), (3,0) gives end (0,0) and neighbour (3,0).
std::optional<EndPair> endPair(const PointList& pts, bool head) {
  const std::size_t n = pts.size();
  std::optional<Vec3> end;
  for (std::size_t k = 0; k < n; ++k) {
    const Vec3& p = pts[head ? k : n - 1 - k];
    if (!p.isFinite()) continue;
    if (!end)
      end = p;
    else if (p.x != end->x || p.y != end->y)
      return EndPair{{end->x, end->y, 0}, {p.x, p.y, 0}};
  }
  return std::nullopt;
}

Vec3 unitFrom(Vec3 from, Vec3 to) {
  const Vec2 d = toVec2(to - from).normalized();
  return {d.x, d.y, 0};
}

bool allFinite(const CapQuad& q) {
  for (const Vec3& p : q.positions)
    if (!p.isFinite()) return false;
  return true;
}

// Checked on the result because finite inputs can still overflow to infinity in the corner
// arithmetic.
std::optional<CapQuad> finished(CapQuad q) {
  if (!allFinite(q)) return std::nullopt;
  return q;
}

}  // namespace

std::array<uint32_t, 6> capIndices(bool mirrored) {
  // Swapping two corners in each triangle reverses its winding while covering the same quad.
  if (mirrored) return {0, 2, 1, 1, 2, 3};
  return {0, 1, 2, 1, 3, 2};
}

std::optional<CapQuad> buildHeadCap(const CapInput& in) {
  const auto ends = endPair(in.segmentPoints, true);
  if (!ends || !std::isfinite(in.capWidth) || !std::isfinite(in.thickness)) return std::nullopt;
  const Vec3 s0 = ends->end, s1 = ends->neighbour;
  Vec3 a = s0;
  Vec3 b = tangentPos(a, s1, -kHalfPi, in.thickness);
  Vec3 c = s0 + unitFrom(s1, s0) * in.capWidth;
  Vec3 d = c + (b - a);
  if (in.mode == TerrainRenderMode::TANGENT_MODE_CENTER) {
    // Taken before any corner moves; c - d equals a - b, the thickness vector.
    const Vec3 shift = (c - d) * 0.5f;
    a += shift, b += shift, c += shift, d += shift;
  }
  // A zero or NaN node scale product counts as mirrored, whereas the cap's own product must be
  // negative.
  const bool mirrored = !(in.nodeScale.x * in.nodeScale.y > 0) || in.capNodeScale.x * in.capNodeScale.y < 0;
  return finished({{c, d, a, b}, {0, 0, 0, 1, 1, 0, 1, 1}, capIndices(mirrored)});
}

std::optional<CapQuad> buildTailCap(const CapInput& in) {
  const auto ends = endPair(in.segmentPoints, false);
  if (!ends || !std::isfinite(in.capWidth) || !std::isfinite(in.thickness)) return std::nullopt;
  const Vec3 e = ends->end, f = ends->neighbour;
  Vec3 b = tangentPos(e, f, kHalfPi, in.thickness);
  Vec3 c = e + unitFrom(f, e) * in.capWidth;
  Vec3 d = b + (c - e);
  // The shift goes to a copy, since e is const.
  Vec3 e2 = e;
  if (in.mode == TerrainRenderMode::TANGENT_MODE_CENTER) {
    const Vec3 shift = (e - b) * 0.5f;
    e2 += shift, b += shift, c += shift, d += shift;
  }
  const bool mirrored = !(in.nodeScale.x * in.nodeScale.y > 0);
  return finished({{e2, b, c, d}, {1, 0, 1, 1, 0, 0, 0, 1}, capIndices(mirrored)});
}

}  // namespace vl
