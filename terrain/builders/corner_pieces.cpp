/*
 * Places a rectangular piece at each kink of a curve where the band turns, then batches such
 * pieces into mesh arrays. buildCornerPieces takes the directions into and out of a kink, uses the
 * sign of their cross product to choose the kind, and sizes the rectangle from the thickness and
 * that kind's aspect. cornerMesh runs on its result once per kind, relying on the corner order
 * fixed there.
 */
#include "terrain/builders/corner_pieces.h"

#include <cmath>
#include <optional>

#include "geometry/builders/point2d.h"
#include "terrain/builders/caps.h"
#include "terrain/builders/outline.h"

namespace vl {
namespace {

using D2 = Point2d;

// Nullopt for a zero or non-finite length, so callers never divide by it.
std::optional<D2> unit(D2 v) {
  const double len = v.length();
  if (!(len > 0) || !std::isfinite(len)) return std::nullopt;
  return v * (1 / len);
}

/// The nearest point before / after point k that differs from it (a ring wraps, its closing
/// copy of the first point left out).
std::optional<D2> neighbour(std::span<const Vec3> pts, std::size_t k, bool closed, int step) {
  const std::size_t n = closed && pts.size() > 2 ? pts.size() - 1 : pts.size();
  const D2 here = D2::of(pts[k]);
  std::size_t j = k;
  // At most n − 1 steps, so a ring whose points all coincide ends in nullopt instead of circling
  // forever.
  for (std::size_t tries = 1; tries < n; ++tries) {
    if (step < 0) {
      if (j == 0 && !closed) return std::nullopt;
      j = j == 0 ? n - 1 : j - 1;
    } else {
      if (j + 1 >= n && !closed) return std::nullopt;
      j = j + 1 >= n ? 0 : j + 1;
    }
    const D2 p = D2::of(pts[j]);
    if (p.x != here.x || p.y != here.y) return p;
  }
  return std::nullopt;
}

bool usableAspect(float a) { return std::isfinite(a) && a > 0; }

}  // namespace

std::vector<CornerPiece> buildCornerPieces(const CornerInput& in) {
  std::vector<CornerPiece> out;
  const bool inner = usableAspect(in.innerAspect), outer = usableAspect(in.outerAspect);
  if ((!inner && !outer) || !std::isfinite(in.thickness)) return out;
  const D2 offset = D2::of(planarOffset(in.offset));
  const double h = std::abs(double(in.thickness));
  for (const uint32_t k : in.kinks) {
    // Stopping here rather than skipping relies on ascending kinks: the later ones would be out of
    // range too.
    if (k >= in.segmentPoints.size()) break;
    const auto before = neighbour(in.segmentPoints, k, in.closed, -1);
    const auto after = neighbour(in.segmentPoints, k, in.closed, +1);
    if (!before || !after) continue;
    const D2 here = D2::of(in.segmentPoints[k]);
    const auto dIn = unit(here - *before), dOut = unit(*after - here);
    if (!dIn || !dOut) continue;
    // Negative is a clockwise turn: heading (1, 0) then (0, −1) gives −1, so Outer. Zero means
    // straight on or straight back, which has no side to put a piece on.
    const double turn = dIn->x * dOut->y - dIn->y * dOut->x;
    if (turn == 0) continue;
    const CornerKind kind = turn < 0 ? CornerKind::Outer : CornerKind::Inner;
    if (!(kind == CornerKind::Outer ? outer : inner)) continue;
    const double aspect = kind == CornerKind::Outer ? in.outerAspect : in.innerAspect;

    // Up across the band and along it; where the band lies from the curve.
    D2 up{0, 1}, centre = here + offset;
    if (in.mode == TerrainRenderMode::VERTICAL_MODE) {
      centre = centre - up * (h / 2);
    } else {
      const D2 leftIn{-dIn->y, dIn->x}, leftOut{-dOut->y, dOut->x};
      // The bisector of both left normals: (0, 1) and (1, 0) give about (0.71, 0.71). If they
      // cancel, the incoming normal stands in.
      up = unit(leftIn + leftOut).value_or(leftIn);
      if (in.mode == TerrainRenderMode::TANGENT_MODE) centre = centre - up * (h / 2);
    }
    const D2 along{up.y, -up.x};
    // Half extents: thickness 512 with aspect 0.5 gives 256 up and 128 along, a piece 256 wide and
    // 512 tall.
    const D2 u = up * (h / 2), r = along * (h * aspect / 2);
    // Corner order is upper left, lower left, upper right, lower right as seen along the band;
    // kUVs in cornerMesh pairs with it by index.
    CornerPiece piece{kind, {(centre + u - r).toVec3(), (centre - u - r).toVec3(), (centre + u + r).toVec3(),
                             (centre - u + r).toVec3()}};
    bool finite = true;
    for (const Vec3& p : piece.positions) finite = finite && p.isFinite();
    if (finite) out.push_back(piece);
  }
  return out;
}

CornerMeshData cornerMesh(std::span<const CornerPiece> pieces, CornerKind kind, bool mirrored) {
  CornerMeshData m;
  const std::array<uint32_t, 6> quad = capIndices(mirrored);
  constexpr std::array<float, 8> kUVs{0, 0, 0, 1, 1, 0, 1, 1};
  for (const CornerPiece& piece : pieces) {
    if (piece.kind != kind) continue;
    // Taken before the insert, as the quad's indices count from this piece's own first vertex: 0,
    // then 4, then 8.
    const auto first = static_cast<uint32_t>(m.positions.size() / 3);
    for (const Vec3& p : piece.positions) m.positions.insert(m.positions.end(), {p.x, p.y, p.z});
    m.uvs.insert(m.uvs.end(), kUVs.begin(), kUVs.end());
    for (uint32_t i : quad) m.indices.push_back(first + i);
  }
  return m;
}

}  // namespace vl
