// convex_pieces.h — one simple polygon (holes allowed) cut into convex pieces that Box2D keeps
// whole.
//
//   rings ──drop corners too flat to tell──▶ earcut triangles ──flip slivers──▶
//         ──merge neighbours across diagonals (Hertel–Mehlhorn)──▶ pieces of 3 to 8 corners
//
// What "kept whole" takes. b2PolygonShape::Set welds points closer than 0.08 px (we keep them
// twice that far apart), then rebuilds the hull by gift wrapping with float cross products: from
// each hull point it goes on to the point that no other lies to the right of. It keeps every
// vertex of a convex piece when, for every edge p → q of the piece and every other vertex r,
//
//     cross(q − p, r − p) > kMinSine · |q − p| · |r − p|
//
// that is, r lies left of the edge by more than float rounding can undo. The rounding of that
// cross product is a few units of 1.2e-7 of |q − p| · |r − p|, whatever the order Box2D's compiler
// evaluates it in; kMinSine = 4e-6 leaves ten times that. fitsBox2D checks this with the spacing,
// the corner count, the area and the thickness. Triangles are merged only while their union
// passes it, and no piece ever loses a vertex afterwards, so the pieces tile the polygon exactly;
// what cannot pass at all (a part thinner than Box2D resolves) is dropped and counted.
//
// Each polygon is cut on its own, in time close to linear in its size for the slab-sized
// polygons outline_union.h hands over (flips and merges do a bounded amount of work per
// triangle); a later rebuild of only the pieces near a change can call this on what changed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics2d/plane_ring.h"

namespace vl {

/// Box2D's b2_maxPolygonVertices: the most corners a piece can have.
inline constexpr size_t kMaxPieceCorners = 8;

struct PieceLimits {
  double minVertexDistance = 0.16;  ///< no two corners of a piece closer (Box2D welds at 0.08 px)
  double minArea = 0.0256;          ///< smaller pieces are slivers
  size_t maxCorners = kMaxPieceCorners;  ///< 3 to kMaxPieceCorners
  /// Corners within half of minVertexDistance of their neighbours' line are dropped (fewer
  /// pieces). A cover cut again during a drag keeps them: next frame's small move would take
  /// such a corner off the line its piece's edge skips it along, and the piece would be cut again.
  bool dropFlatCorners = true;
};

/// True when Box2D's b2PolygonShape::Set keeps every one of the piece's corners, in this order
/// (counter-clockwise), and the piece has some body: at least minArea, and at least half of
/// minVertexDistance thick (its area over its longest edge); thinner is below Box2D's resolution.
bool fitsBox2D(std::span<const PlanePoint> piece, const PieceLimits& limits);

struct ConvexPieces {
  std::vector<Ring> pieces;  ///< each passes fitsBox2D, counter-clockwise
  /// For each piece, where its corners come from: their numbers among the polygon's points,
  /// counted along the outer ring and then along each hole in turn.
  std::vector<std::array<uint32_t, kMaxPieceCorners>> sources;
  size_t slivers = 0;        ///< parts that could not be made into such pieces, dropped
  double sliverArea = 0;     ///< their area in all
  /// The polygon's area when earcut could not triangulate it even with every corner kept (its
  /// rings touch or cross in a way no joining undoes): no pieces, and it counts as dropped.
  double untriangulatedArea = 0;
};

/// Cuts `polygon` into convex pieces that tile it. Corners of its rings that are closer than
/// minVertexDistance to the previous one, or whose turn is too small for any piece to keep, are
/// removed first: each such removal moves the outline by far less than Box2D's resolution.
/// Holes that share a corner with the outer ring or with each other (Clipper leaves them so
/// where an outline crosses itself) are spliced in there when earcut would bridge them wrongly.
/// What earcut is handed, and what it gives back, is checked: rings that the removals made touch
/// or cross are cut again keeping their flat corners, then every corner; triangles must cover
/// the rings' area exactly, as in earcut's own tests, or the polygon is cut again the same way.
/// Last, hole corners within half of minVertexDistance of another ring's corner or edge are made
/// corners of both (moved onto the corner, or put into the edge) and the rings joined there.
/// Corners listed in `fixedCorners` (sorted, as std::array compares) are never removed: where the
/// polygon borders pieces kept from before, their corners must stay for the two to meet exactly.
ConvexPieces convexPieces(const PolygonWithHoles& polygon, const PieceLimits& limits,
                          std::span<const PlanePoint> fixedCorners = {});

}  // namespace vl
