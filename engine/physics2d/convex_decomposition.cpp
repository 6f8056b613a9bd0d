#include "engine/physics2d/convex_decomposition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/core/world_bound.h"
#include "engine/physics2d/convex_pieces.h"
#include "engine/physics2d/outline_union.h"
#include "engine/physics2d/physics_log.h"
#include "engine/physics2d/plane_ring.h"
#include "engine/physics2d/ring_crossing.h"

namespace vl {
namespace {

using Point = PlanePoint;

// Long outlines are triangulated in slabs of about this many points (see unionOfOutline): large
// enough that the cuts add few pieces, small enough that ear clipping stays quick. Outlines
// under twice this many points that do not cross themselves need no Clipper at all.
constexpr size_t kPointsPerSlab = 512;

/// Drops non-finite points and welds each point into its predecessor when they are too close
/// (the closing point included). Reports what it changed. Empty, with the reason, when a point
/// lies beyond the world bound: no part of such an outline is built. `from` gets the outline
/// index of each ring point.
std::vector<Point> cleanOutline(std::span<const Vec2> outline, double minDistance, std::vector<std::string>& problems,
                                std::vector<uint32_t>& from) {
  std::vector<Point> ring;
  ring.reserve(outline.size());
  from.clear();
  from.reserve(outline.size());
  size_t nonFinite = 0, welded = 0;
  const double minD2 = minDistance * minDistance;
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vec2 v = outline[i];
    if (!v.isFinite()) {
      ++nonFinite;
      continue;
    }
    if (!withinWorldBound(v)) {
      problems.push_back("point " + std::to_string(i) + " " + quoted(v) + " is beyond the world bound of ±" +
                         quoted(kWorldBound) + "; no shape built");
      return {};
    }
    Point p{v.x, v.y};
    if (!ring.empty() && distanceSquared(ring.back(), p) < minD2) {
      ++welded;
      continue;
    }
    ring.push_back(p);
    from.push_back(static_cast<uint32_t>(i));
  }
  while (ring.size() > 1 && distanceSquared(ring.front(), ring.back()) < minD2) {
    ring.pop_back();
    from.pop_back();
    ++welded;
  }
  if (nonFinite > 0) problems.push_back(std::to_string(nonFinite) + " non-finite point(s) dropped");
  // A closing point equal to the first is the usual way to write a ring; only report real doubles.
  bool closedRing = outline.size() > 1 && outline.front() == outline.back();
  if (welded > (closedRing ? 1u : 0u)) problems.push_back(std::to_string(welded) + " duplicate or too close point(s) merged");
  if (ring.size() < 3) problems.push_back("fewer than 3 usable points; no shape built");
  return ring;
}

}  // namespace

double signedDoubleArea(std::span<const Vec2> outline) {
  double a = 0;
  for (size_t i = 0, n = outline.size(); i < n; ++i) {
    Vec2 p = outline[i], q = outline[(i + 1) % n];
    a += double{p.x} * q.y - double{q.x} * p.y;
  }
  return a;
}

bool outlineCrossesItself(std::span<const Vec2> outline) {
  std::vector<Point> ring;
  ring.reserve(outline.size());
  for (Vec2 v : outline) ring.push_back({v.x, v.y});
  return ringsCross({&ring, 1}, SIZE_MAX) == Crossing::Yes;
}

ConvexDecomposition decomposeConvex(std::span<const Vec2> outline, const ConvexDecompositionOptions& options) {
  ConvexDecomposition result;
  PieceLimits limits;
  limits.minVertexDistance = std::max(0.0, double{options.minVertexDistance});
  limits.minArea = std::max(0.0, double{options.minPieceArea});
  limits.maxCorners = static_cast<size_t>(std::clamp(options.maxVertices, 3, static_cast<int>(kMaxPieceCorners)));

  std::vector<uint32_t> from;  // outline index of each ring point
  std::vector<Point> ring = cleanOutline(outline, limits.minVertexDistance, result.problems, from);
  if (ring.size() < 3) return result;
  OutlineUnion covered;
  bool simple = false;
  if (ring.size() < 2 * kPointsPerSlab && ringsCross({&ring, 1}, 16 * ring.size()) == Crossing::No) {
    // Simple already, and short enough to triangulate in one piece: Clipper would give it back.
    simple = true;
    if (doubleArea(ring) < 0) {
      std::reverse(ring.begin(), ring.end());
      std::reverse(from.begin(), from.end());
    }
    if (doubleArea(ring) > 0) covered.polygons.push_back({std::move(ring), {}});
  } else {
    covered = unionOfOutline(ring, kPointsPerSlab);
  }
  if (covered.polygons.empty()) {
    result.problems.push_back("outline encloses no area; no shape built");
    return result;
  }
  // An outline that only touches itself (a ring's seam) covers what it encloses; not a repair.
  if (covered.crossingPoints > 0)
    result.problems.push_back("outline crosses itself at " + std::to_string(covered.crossingPoints) +
                              " point(s); the loops it makes there are solid");

  // Corners the splitter must keep: where polygons meet, and where they run a hair apart.
  std::vector<PlanePoint> fixedCorners = std::move(covered.newCorners);
  if (covered.polygons.size() > 1) {
    const std::vector<PlanePoint> near = cornersNearOtherPolygons(covered.polygons, 2 * limits.minVertexDistance);
    if (!near.empty()) {
      fixedCorners.insert(fixedCorners.end(), near.begin(), near.end());
      std::sort(fixedCorners.begin(), fixedCorners.end());
      fixedCorners.erase(std::unique(fixedCorners.begin(), fixedCorners.end()), fixedCorners.end());
    }
  }
  size_t slivers = 0, untriangulated = 0;
  double sliverArea = 0, untriangulatedArea = 0;
  for (const PolygonWithHoles& polygon : covered.polygons) {
    ConvexPieces made = convexPieces(polygon, limits, fixedCorners);
    slivers += made.slivers;
    sliverArea += made.sliverArea;
    untriangulated += made.untriangulatedArea > 0 ? 1 : 0;
    untriangulatedArea += made.untriangulatedArea;
    for (size_t i = 0; i < made.pieces.size(); ++i) {
      const Ring& piece = made.pieces[i];
      std::vector<Vec2>& out = result.pieces.emplace_back();
      out.reserve(piece.size());
      // Exact: every ring coordinate already holds a float value.
      for (const Point& p : piece) out.push_back({static_cast<float>(p[0]), static_cast<float>(p[1])});
      if (!simple) continue;
      std::array<uint32_t, kMaxPieceCorners>& corners = result.corners.emplace_back();
      for (size_t k = 0; k < piece.size(); ++k) corners[k] = from[made.sources[i][k]];
    }
  }
  result.droppedArea = sliverArea + untriangulatedArea;
  if (untriangulated > 0)
    result.problems.push_back(std::to_string(untriangulated) + " part(s) of the outline (area " +
                              quoted(static_cast<float>(untriangulatedArea)) +
                              " in all) touch themselves in a way that cannot be triangulated; dropped");
  if (slivers > 0)
    result.problems.push_back(std::to_string(slivers) + " sliver piece(s) dropped (area " +
                              quoted(static_cast<float>(sliverArea)) + " in all), thinner than Box2D can resolve");
  else if (result.pieces.empty() && untriangulated == 0)
    result.problems.push_back("outline encloses no area; no shape built");
  return result;
}

}  // namespace vl
