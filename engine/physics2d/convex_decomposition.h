// convex_decomposition.h — splits a polygon outline (concave, crossing itself or not) into convex
// pieces that a Box2D polygon shape keeps whole.
//
//   outline ──clean──▶ what it covers, as simple polygons (outline_union.h: Clipper, non-zero)
//           ──▶ each polygon: earcut triangles merged into convex pieces (convex_pieces.h)
//
// An outline under 1024 points that a sweep finds does not touch or cross itself skips Clipper:
// it is its own simple polygon. Corners within 0.08 px (half of minVertexDistance) of the line
// through their neighbours are not kept as corners, so the pieces' boundary may lie that far
// from the outline's; nowhere else do they differ from it.
//
// Every piece that comes out is counter-clockwise (y up), strictly convex, has 3 to maxVertices
// corners no two closer than minVertexDistance and an area of at least minPieceArea, and Box2D's
// b2PolygonShape::Set keeps each of its corners. Together the pieces cover what the outline
// encloses exactly once: where the outline crosses itself, the loops it makes are solid.
//
// Bad input never fails: non-finite points are dropped, close points welded; a point beyond the
// world bound (engine/core/world_bound.h) refuses the whole outline; fewer than three usable
// points or a zero area give no pieces; parts thinner than Box2D can resolve are dropped, and so
// (never seen, but checked) is a part earcut cannot triangulate. Each such repair is described in
// `problems`, and what was dropped is summed in `droppedArea`. Units are whatever the caller's
// are (the world passes design pixels).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace vl {

struct ConvexDecompositionOptions {
  /// Points closer than this are one point (Box2D welds at 0.5 × linear slop = 0.08 px).
  float minVertexDistance = 0.16f;
  /// Pieces smaller than this are slivers and are dropped.
  float minPieceArea = 0.0256f;
  /// Box2D's b2_maxPolygonVertices, and the most there can be; fewer is allowed (at least 3).
  int maxVertices = 8;
};

struct ConvexDecomposition {
  std::vector<std::vector<Vec2>> pieces;  ///< each convex, counter-clockwise, 3..maxVertices points
  std::vector<std::string> problems;      ///< repairs made to the input; empty when it was clean
  /// Area of what was dropped: slivers thinner than Box2D resolves, parts earcut cannot take.
  double droppedArea = 0;
  /// When the outline needed no Clipper (under 1024 points, not touching itself): for each piece,
  /// its corners as indices into the outline (the first pieces[i].size() entries). Else empty.
  std::vector<std::array<uint32_t, 8>> corners;
};

/// Splits `outline` (either winding, closing point optional) into convex pieces. Takes time close
/// to linear in the number of points, whether or not the outline crosses itself.
ConvexDecomposition decomposeConvex(std::span<const Vec2> outline, const ConvexDecompositionOptions& options = {});

/// Twice the signed area: positive for a counter-clockwise outline (y up).
double signedDoubleArea(std::span<const Vec2> outline);

/// True when two edges of the closed outline that are not neighbours touch or cross.
bool outlineCrossesItself(std::span<const Vec2> outline);

}  // namespace vl
