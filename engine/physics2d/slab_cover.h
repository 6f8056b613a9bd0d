// slab_cover.h — the convex pieces of a long outline kept in slabs across its longer side, so that
// when a few points move only the slabs their edges reach into are cut again, crossing or not.
//
//        c1        c2        c3        c4              cuts: lines across the outline's length
//   ─────┼─────────┼──╱╲─────┼─────────┼─────          the edges at a moved point (●), before and
//        │  kept   │ ╱ ●╲    │  kept   │               after, reach over slab (c2, c3) only: its
//   ─────┼─────────┼─────────┼─────────┼─────          pieces are cut again, the rest keep theirs
//
// Of a slab cut again, the pieces that come out as they were (corner for corner, whatever corner
// they start at) stay, with their fixtures: a moved edge changes the pieces near it, not the
// slab's others. Each slab lists the edges that reach into it, so finding the edges of the slabs
// to cut again costs what those slabs hold: their lists, less the edges that changed, plus the
// edges at changed points (an edge that did not change reaches where it did); the lists of the
// other slabs stay, renumbered when runs of points changed length. Nothing in an update walks
// the whole outline, except comparing its points when the caller does not tell where they changed.
//
// Why a slab can be cut on its own: whether a point lies inside the outline (its winding number)
// can be counted along a ray across the slab (perpendicular to the cuts), and only edges that
// reach over the point's place along the outline's length meet that ray. So what the outline
// fills within a slab depends on those edges alone, and the slab's part is the outline clipped to
// the slab: each edge's stretch within it, and where the outline leaves the slab and comes back,
// a straight run along the cut (that detour, outside the slab, winds round no point inside it).
// Clipped this way the part is filled as the whole outline is (non-zero rule). A part that does
// not touch itself is cut as it is (convexPieces), one that crosses itself goes through Clipper
// (unionOfOutline) on its own few hundred points: the loops of a crossing outline stay solid, and
// the union costs what the slab holds, not what the outline holds.
//
// The slabs of a full build are found from its pieces: a cut is a line no piece reaches over (the
// full build's own slab cuts are such lines). A slab cut again whose part holds more than twice
// kPointsPerSlab points is split into slabs of about that many, so the next frames of a drag cut
// little.
// Where the outline crosses a cut, both sides take the same point: computed the same way from
// the edge's two ends (in the same order whichever side asks), or, beside a kept slab, that
// slab's corner on the cut. Pieces of neighbouring slabs so meet exactly along the cut.
//
// The result is what a full build promises: pieces counter-clockwise, strictly convex, 3 to
// maxVertices corners Box2D keeps, together covering what the outline fills once; other pieces
// than a full build's, as good (the cuts add a few). Whenever that cannot be vouched for the
// update answers nullopt (build it all again, which reports what it repairs), and the cover is
// unchanged: another number of points, a moved point that is not finite, lies beyond the world
// bound or comes closer than minVertexDistance to a neighbour, more than three quarters of the
// points changed or of the pieces touched, or a slab whose cut drops a sliver or cannot be
// triangulated.
//
// Followed: outlines of at least kMinPoints points (shorter ones are ConvexCover's) with no
// non-finite or closing point; crossing ones too, and ones whose full build dropped slivers
// (those stay dropped where no slab is cut again: a drag elsewhere is not a full build each frame).
// `changed` (OutlineChange) says, as for ConvexCover, which points may differ. Units: the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/outline_change.h"
#include "engine/physics2d/convex_cover.h"
#include "engine/physics2d/convex_decomposition.h"
#include "engine/physics2d/convex_pieces.h"
#include "engine/physics2d/plane_ring.h"

namespace vl {

class SlabCover {
 public:
  /// Outlines shorter than this are not followed (the full build cuts them whole).
  static constexpr size_t kMinPoints = 1024;
  /// A slab cut again is split into slabs of about this many points of its part when it holds
  /// more than twice as many.
  static constexpr size_t kPointsPerSlab = 48;

  /// Follows `outline` from `full`, its decomposition with `options`, when it can (see above);
  /// otherwise stops following.
  void reset(std::span<const Vec2> outline, const ConvexDecomposition& full,
             const ConvexDecompositionOptions& options = {});
  void clear();
  bool following() const { return !outline_.empty(); }

  /// Moves the cover to `outline`: some points moved, or (with another number of points) some
  /// runs of points replaced. No change when nothing moved; nullopt when the outline is to be
  /// decomposed again in full. The change never bends pieces in place (`reshaped` stays false).
  std::optional<CoverChange> update(std::span<const Vec2> outline, const OutlineChange* changed = nullptr);

  /// The pieces in their current order (kept ones, then those the last change added).
  const std::vector<std::vector<Vec2>>& pieces() const { return pieces_; }
  size_t pieceCount() const { return pieces_.size(); }
  size_t slabCount() const { return following() ? cuts_.size() + 1 : 0; }
  /// Where the slabs the last update cut again cross themselves: the corners that are no
  /// outline point and no point on a cut (0 when they do not cross).
  size_t crossingPoints() const { return crossingPoints_; }

 private:
  /// Points [first, last) of the new outline stand where [firstBefore, lastBefore) of the old one
  /// stood; the rest of the two is the same.
  struct Run {
    size_t first, last, firstBefore, lastBefore;
  };
  /// The runs of points that differ, ascending.
  std::vector<Run> changedRuns(std::span<const Vec2> outline, const OutlineChange* changed) const;
  /// Takes `outline` as the one the pieces cover, of which `runs` changed.
  void adopt(std::span<const Vec2> outline, const std::vector<Run>& runs);
  /// One slab's part cut into pieces, appended to `made`; false when it drops a sliver. `edges`
  /// (by their first point, ascending) hold every edge that reaches into the slab; `keptLow` and
  /// `keptHigh`, the corners of kept slabs on its two cuts (along the cut, sorted).
  bool cutSlab(std::span<const Vec2> outline, std::span<const uint32_t> edges, double low, double high,
               const std::vector<double>& keptLow, const std::vector<double>& keptHigh,
               std::vector<std::vector<Vec2>>& made, size_t& crossings) const;
  /// Cuts inside (low, high) splitting the outline's part there into slabs of about
  /// kPointsPerSlab points; none when it is small already. `edges` as for cutSlab.
  std::vector<float> finerCuts(std::span<const Vec2> outline, std::span<const uint32_t> edges, double low,
                               double high) const;
  size_t slabOf(double along) const;
  /// The lowest and highest place along the axis of the edge from point i of outline_.
  std::pair<double, double> edgeSpan(uint32_t i) const;
  /// slabEdges_ from outline_ and cuts_.
  void listEdges();
  /// Edge `edge` of the outline of `countBefore` points before `runs` changed it, numbered in the
  /// outline after; none when it changed (an end of it lies in or next to a run).
  static std::optional<uint32_t> renumbered(uint32_t edge, size_t countBefore, std::span<const Run> runs);
  /// slabEdges_ after an update from an outline of `countBefore` points, of which `runs` changed:
  /// the slabs marked in `cut` were cut again (each split at its `finerOf` cuts, not yet in
  /// cuts_) from the edges `near`; the others keep their edges, numbered anew.
  void listEdgesOfCutSlabs(const std::vector<uint8_t>& cut, const std::vector<std::vector<float>>& finerOf,
                           std::span<const uint32_t> near, size_t countBefore, std::span<const Run> runs);
  /// Of the pieces a slab was cut into again (`made` from `from` on), those equal to one of its
  /// old pieces (`old`, marked in `gone`) keep that piece and its fixture: it is unmarked, and the
  /// new one dropped. A moved edge changes the pieces near it; the rest of the slab is cut as before.
  void keepUnchanged(std::span<const size_t> old, std::vector<std::vector<Vec2>>& made, size_t from,
                     std::vector<uint8_t>& gone) const;

  std::vector<Vec2> outline_;    ///< the outline the pieces cover
  int axis_ = 0;                 ///< 0: the cuts are lines x = c; 1: y = c
  std::vector<float> cuts_;      ///< ascending; slab k lies between cuts_[k − 1] and cuts_[k]
  std::vector<std::vector<Vec2>> pieces_;
  std::vector<double> middles_;  ///< per piece: its corners' mean along the axis, inside its slab
  std::vector<size_t> slabs_;    ///< per piece: its slab
  /// Per slab: its pieces (indices into pieces_, ascending), so that an update finds the pieces
  /// of the slabs it cuts again, and of their neighbours, without a walk over every piece.
  std::vector<std::vector<uint32_t>> slabPieces_;
  /// slabPieces_ from slabs_, all of it (after a build, or when new cuts renumber the slabs).
  void listPieces();
  /// Per slab: the edges of outline_ (by their first point, ascending) that reach into it, so
  /// that a drag finds the edges of the slabs it cuts again without a walk round the outline.
  std::vector<std::vector<uint32_t>> slabEdges_;
  PieceLimits limits_;
  size_t crossingPoints_ = 0;
};

}  // namespace vl
