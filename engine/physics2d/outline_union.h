// outline_union.h — an outline that may cross or touch itself, as the simple polygons it covers.
//
//     +           +          +           +
//     | \       / |          |#\       /#|
//     |   \   /   |          |###\   /###|
//     |     x     |   -->    |#####x#####|   a bow-tie: both lobes, meeting at the crossing x,
//     |   /   \   |          |###/   \###|   are solid, though they wind opposite ways
//     | /       \ |          |#/       \#|
//     +           +          +           +
//
// The outline is filled by the non-zero winding rule: a loop it makes where it crosses itself is
// solid ground whichever way that loop winds, and parts that overlap count once. Only a region
// the outline winds around zero times in total (the inside of a ring) stays a hole.
//
// Clipper 6 does the work on integer coordinates: design pixels times kClipperUnitsPerPixel.
// A thousandth of a pixel is 160 times finer than the smallest feature Box2D keeps (0.16 px), so
// the rounding never shows. Points within the world bound (±1e6 px) become at most ±1e9 units,
// inside Clipper's fast range (±2^30 − 1 = ±1,073,741,823): every product it forms fits in 64 bits
// and it never refuses a coordinate. Callers keep points within that bound.
//
// Clipper's rings may touch themselves or each other, at a corner passed twice or at a corner on
// another ring's edge. Such an edge is given that corner too, and a ring is cut at each corner it
// passes twice into loops (outer rings, or holes of the outer ring around them); a hole may still
// share corners with its outer ring or another hole, which the splitter joins (convex_pieces.h).
//
// Where the outline runs back along itself, Clipper may give a loop of ground a hole's
// orientation; a hole that no outer ring of its node holds shows it, and the union is then run
// again in Clipper's strictly simple mode (slower on long outlines, so not the first try).
// A hole with a corner within rounding of its outer ring's edge may come out at the top of
// Clipper's tree, held by nothing; it is given back to the outer ring whose ground it lies in,
// else that ring would be filled over the bay the hole bounds.
//
// Corners that Clipper passes through come back with their exact input coordinates; only crossing
// points and slab cuts are new, rounded to float as everything Box2D receives is. Clipper's sweep runs along
// the outline's longer side, which a terrain band crosses only twice, so the work grows close to
// linearly with the number of points.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/physics2d/plane_ring.h"

namespace vl {

/// Integer units per design pixel in Clipper's coordinates.
inline constexpr double kClipperUnitsPerPixel = 1000;

struct OutlineUnion {
  std::vector<PolygonWithHoles> polygons;
  size_t crossingPoints = 0;  ///< corners that are not outline points or slab cuts: where it crosses itself
  /// Every corner that is not an outline point (crossing points and slab cuts), sorted: where two
  /// polygons of the union meet, so a splitter must keep them for their pieces to meet exactly.
  std::vector<PlanePoint> newCorners;
};

/// The polygons `outline` covers under the non-zero rule. `outline`: finite points within the
/// world bound, either winding, no closing point needed. Empty when it encloses no area.
///
/// With pointsPerSlab > 0, an outline of more than twice that many points is also cut across its
/// longer side into slabs of about that many points each, and each slab's part is its own
/// polygon: triangulating by ear clipping takes time that grows with the square of a polygon's
/// size, a slab's stays bounded. The two sides of a cut meet exactly.
OutlineUnion unionOfOutline(const Ring& outline, size_t pointsPerSlab = 0);

/// Corners of one polygon that lie within `distance` of another polygon's edge (ends of that
/// edge shared with it aside), and the ends of each such edge, sorted. Where the outline runs back
/// along itself, two polygons of the union may lie a hair apart along a whole stretch; a splitter
/// that drops their flat corners moves each edge by up to half its spacing (a whole one where it
/// welds a point too close), over the other polygon, so it must keep these. `distance`: twice the
/// splitter's spacing, more than both sides together may move.
std::vector<PlanePoint> cornersNearOtherPolygons(const std::vector<PolygonWithHoles>& polygons, double distance);

}  // namespace vl
