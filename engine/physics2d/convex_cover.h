// convex_cover.h — a polygon's convex pieces kept with the outline points they stand on, so that
// when a few points move only the pieces near them are cut again.
//
//   full build:   decomposeConvex(outline) ──▶ reset(): every piece corner as an index into the
//                 outline's ring (counter-clockwise, y up)
//   points moved: update(new outline) ──▶ which pieces went and which pieces came
//
//     ┌────┬────┬─────┬────┬────┐        the pieces with a moved point (●) as a corner, or whose
//     │    │    │ ╲ ● │    │    │        edge along the outline passes one, go; the region they
//     │    │    │  ╲  │    │    │        covered, with the outline's new run in place of its old
//     └────┴────┴─────┴────┴────┘        one, is cut again (convexPieces). Its border with the
//       kept       gone        kept      kept pieces keeps their corners, so the two meet exactly.
//
// The region is cut keeping its nearly flat corners (PieceLimits::dropFlatCorners off): an edge
// that skipped one would lose it to the next frame's small move, and the piece would go again.
//
// First, though, the touched pieces are tried with the same corners at their new places: a
// marker dragged a little bends them without breaking any. When each of them still passes the
// full build's test (fitsBox2D, and the outline points its edges skip still within half of
// minVertexDistance of them) and the outline's edges they own touch no other such edge, the
// pieces still tile what the outline encloses: every piece winds once round its inside, inner
// edges cancel, so a point lies in as many pieces as the outline winds round it, once or never.
//
// The result is what a full build guarantees: pieces counter-clockwise, strictly convex, 3 to
// maxVertices corners that Box2D keeps, covering the new outline once; they are other pieces than
// a full build would make, as good. Whenever the update cannot vouch for that it answers nullopt
// (build it all again), and the cover is unchanged: another number of points, more than three
// quarters of the points or pieces touched (a marker of a short terrain moves more than half of
// its points, and cutting again what moved still costs less than cutting it all), a moved point
// that is not finite, lies beyond the world bound or closer than minVertexDistance to a neighbour, a moved edge that touches another edge of the
// outline or the border of the kept pieces (or runs into a kept piece from its corner), a region
// that is not simple, or a piece that comes out a sliver.
//
// Which points moved is found by comparing each with the one the cover stands on, or, when the
// caller tells where the outline changed (OutlineChange, engine/core/outline_change.h: a terrain
// knows it from the markers it moved), only the points in those spans; the rest are taken as
// they were, and the result is the same as comparing all of them.
//
// Only outlines whose full build was clean are followed: nothing reported (no crossing, no
// welded, dropped or sliver point), no closing point, and split without Clipper (so not outlines
// of 1024 points or more, which are cut in slabs and followed by SlabCover): every piece corner
// is then an outline point.
// Units are the caller's.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/outline_change.h"
#include "engine/physics2d/convex_decomposition.h"
#include "engine/physics2d/convex_pieces.h"
#include "engine/physics2d/plane_ring.h"

namespace vl {

/// What an update changed. The pieces after it are the kept ones in their old order, then `added`.
struct CoverChange {
  std::vector<uint32_t> removed;           ///< pieces that went: their indices before the change, ascending
  std::vector<std::vector<Vec2>> added;    ///< pieces that came, each counter-clockwise
  /// added[k] is piece removed[k] with its corners moved (as many, in their order): a fixture
  /// can take the new corners in place.
  bool reshaped = false;
};

class ConvexCover {
 public:
  /// Follows `outline` from `full`, its decomposition with `options`, when it can (see above);
  /// otherwise stops following.
  void reset(std::span<const Vec2> outline, const ConvexDecomposition& full,
             const ConvexDecompositionOptions& options = {});
  void clear();
  bool following() const { return !ring_.empty(); }

  /// Moves the cover to `outline`, the same points in the same order with some of them moved.
  /// No change when no point moved; nullopt when the outline is to be decomposed again in full.
  /// `changed`, when given for this many points, says where the points may differ from the
  /// outline the cover follows: only those are compared (the caller vouches for the rest, which
  /// a build with assertions checks). The result is the same as without it.
  std::optional<CoverChange> update(std::span<const Vec2> outline, const OutlineChange* changed = nullptr);

  /// The pieces in their current order, in the outline's units.
  std::vector<std::vector<Vec2>> pieces() const;
  size_t pieceCount() const { return pieces_.size(); }

 private:
  struct Piece {
    uint32_t count = 0;
    std::array<uint32_t, kMaxPieceCorners> corner{};  ///< ring indices, counter-clockwise
    uint32_t outlineEdges = 0;  ///< bit k: edge corner[k] → corner[k + 1] runs along the outline
  };
  /// A directed edge of the region to cut again, from one ring index to another.
  struct BorderEdge {
    uint32_t from, to;
    bool alongOutline;  ///< the outline's run from → to, else a straight edge shared with a kept piece
  };

  uint32_t ringIndexOf(size_t outlineIndex) const;
  /// The piece's corners as points of the ring, in the outline's units.
  std::vector<Vec2> cornersOf(const Piece& piece) const;
  bool runsAlongOutline(uint32_t from, uint32_t to) const;
  void markOutlineEdges(Piece& piece) const;
  bool border(const std::vector<uint8_t>& gone, std::vector<BorderEdge>& edges) const;

  // The steps of update, in the order it takes them. `gone` and `touched` hold 1 per piece that
  // goes; a loop is the ring indices round one part of the region that is cut again.

  /// Fills next_ and moved_ (kMoved, kAnchor) from `outline`; the ring indices of the points that
  /// moved, none when nothing did. Nullopt when a moved point is not finite or beyond the world
  /// bound, more than three quarters of them moved, one comes closer than minVertexDistance to a
  /// neighbour, or the outline no longer winds counter-clockwise round an area.
  std::optional<std::vector<uint32_t>> movedPoints(std::span<const Vec2> outline, const OutlineChange* changed);
  /// The pieces a moved point is a corner of, or lies on an outline edge of.
  std::vector<uint8_t> touchedPieces() const;
  /// Whether the touched pieces, with the same corners at their new places, still tile the outline.
  bool reshapedPiecesHold(const std::vector<uint8_t>& touched) const;
  /// Takes that change: the touched pieces keep their corners and move to the end.
  CoverChange keepReshaped(const std::vector<uint8_t>& touched);
  /// The border of the region the gone pieces cover (`edges`, sorted by their start), taking in
  /// every piece round a corner where it meets itself; false after kMaxWidenings such rounds.
  bool borderWithoutPinches(std::vector<uint8_t>& gone, size_t& goneCount, std::vector<BorderEdge>& edges) const;
  /// The border walked into loops; false when it does not close into simple counter-clockwise ones.
  bool walkLoops(const std::vector<BorderEdge>& edges, std::vector<std::vector<uint32_t>>& loops) const;
  bool movedEdgesAreClear(const std::vector<std::vector<uint32_t>>& loops, const std::vector<uint8_t>& gone) const;
  /// Each loop cut into new pieces that keep the kept pieces' corners on it; false when one would
  /// drop a sliver.
  bool cutLoops(const std::vector<std::vector<uint32_t>>& loops, const std::vector<uint8_t>& gone,
                std::vector<Piece>& made) const;
  /// Takes that change: the gone pieces go, `made` come at the end, and next_ becomes the ring.
  CoverChange replacePieces(const std::vector<uint8_t>& gone, std::vector<Piece>& made);

  Ring ring_;                       ///< the outline, counter-clockwise
  bool reversed_ = false;           ///< ring_ runs against the outline's order
  std::vector<Piece> pieces_;
  std::vector<uint16_t> cornerUse_;  ///< per ring index: pieces with a corner there
  PieceLimits limits_;
  // Reused between updates so that a drag allocates little.
  Ring next_;
  std::vector<uint8_t> moved_;
};

}  // namespace vl
