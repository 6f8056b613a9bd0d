// convex_decomposition.h — splits a simple polygon (concave allowed) into convex pieces that a
// Box2D polygon shape accepts.
//
//   outline ──clean──▶ earcut triangles ──merge across diagonals──▶ convex pieces (≤ 8 vertices)
//                                                                        │
//                                      drop slivers / weld close points ◀┘
//
// Merging follows Hertel and Mehlhorn: a diagonal between two pieces is removed whenever the
// union stays convex and within the vertex cap. Every piece that comes out is counter-clockwise
// (y up), strictly convex, has no two vertices closer than minVertexDistance and an area of at
// least minPieceArea, so Box2D's hull builder keeps all of its vertices.
//
// Bad input never fails: non-finite points are dropped, close points welded; fewer than three
// usable points or a zero area give no pieces; a self-crossing outline is triangulated as well as
// it goes. Each such repair is described in `problems`. Units are whatever the caller's are (the
// world passes design pixels).
#pragma once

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
  /// Box2D's b2_maxPolygonVertices.
  int maxVertices = 8;
};

struct ConvexDecomposition {
  std::vector<std::vector<Vec2>> pieces;  ///< each convex, counter-clockwise, 3..maxVertices points
  std::vector<std::string> problems;      ///< repairs made to the input; empty when it was clean
};

/// Splits `outline` (either winding, closing point optional) into convex pieces.
ConvexDecomposition decomposeConvex(std::span<const Vec2> outline, const ConvexDecompositionOptions& options = {});

/// Twice the signed area: positive for a counter-clockwise outline (y up).
double signedDoubleArea(std::span<const Vec2> outline);

/// True when two edges of the closed outline that are not neighbours touch or cross.
bool outlineCrossesItself(std::span<const Vec2> outline);

}  // namespace vl
