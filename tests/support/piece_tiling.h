// Whether convex pieces tile what an outline encloses, measured with Clipper: the region the
// outline fills (non-zero rule, so the loops it makes where it crosses itself count), the pieces'
// union and the areas by which the two differ. Earcut's own tests check a triangulation the same
// way, by summing its triangles' areas against the polygon's.
//
//   overlap  = Σ piece areas − area of their union           (no two pieces overlap)
//   outside  = pieces minus the region, minus what lies within `slack` px of the outline's edges
//                                                              (nothing covered that is not there)
//   missing  = the region minus the pieces, minus what lies that near the outline's edges
//                                                              (nothing lost but reported slivers)
//
// The slack is how far the split may move the boundary on purpose: points welded, corners too
// flat or too sharp for Box2D dropped (convex_decomposition.h). Each of these is a fraction of a
// pixel; a piece reaching over a concave bend or a part thinner than the slack is far more.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <clipper.hpp>

#include "engine/core/math.h"

namespace vl::test {

struct PieceTiling {
  double regionArea = 0;   ///< what the outline encloses, non-zero rule
  double piecesArea = 0;   ///< the pieces' areas summed
  double overlapArea = 0;
  double outsideArea = 0;  ///< beyond the slack
  double missingArea = 0;  ///< within the region shrunk by the slack
  double slack = 0;        ///< px the boundary may move
  double perimeter = 0;    ///< the outline's length, px
  size_t crossings = 0;    ///< corners of the region that are not outline points
  size_t pieces = 0;
  /// Pieces that are not strictly convex and counter-clockwise with 3 to 8 corners.
  size_t badPieces = 0;
};

namespace tiling_detail {

/// Clipper units per pixel: fine enough that rounding a float corner moves it by about a
/// millionth of a pixel, coarse enough that world-bound coordinates stay in Clipper's range.
inline constexpr double kUnits = 1 << 20;

inline ClipperLib::Path pathOf(std::span<const Vec2> points) {
  ClipperLib::Path path;
  path.reserve(points.size());
  for (Vec2 p : points)
    if (p.isFinite()) path.push_back({std::llround(double{p.x} * kUnits), std::llround(double{p.y} * kUnits)});
  return path;
}

inline double areaOf(const ClipperLib::Paths& paths) {
  double a = 0;
  for (const ClipperLib::Path& p : paths) a += ClipperLib::Area(p);
  return a / (kUnits * kUnits);
}

/// `strictlySimple`: see measureTiling.
inline ClipperLib::Paths clip(const ClipperLib::Paths& subject, const ClipperLib::Paths& clipBy,
                              ClipperLib::ClipType type, bool strictlySimple = false) {
  ClipperLib::Clipper c;
  c.StrictlySimple(strictlySimple);
  c.AddPaths(subject, ClipperLib::ptSubject, true);
  if (!clipBy.empty()) c.AddPaths(clipBy, ClipperLib::ptClip, true);
  ClipperLib::Paths out;
  c.Execute(type, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return out;
}

/// Rectangles round the outline's edges that come near `parts`, each reaching `px` beyond its
/// edge on every side: every point within `px` of such an edge is in one (and some up to √2 times
/// as far). Growing or shrinking the region itself would be shorter, but Clipper's offset goes
/// wrong on regions whose rings touch (as a crossing outline's do), and only the few edges beside
/// what differs need looking at.
inline ClipperLib::Paths edgeRectanglesNear(std::span<const Vec2> outline, const ClipperLib::Paths& parts, double px) {
  struct Box {
    double minX, minY, maxX, maxY;
  };
  const double d = px * kUnits;
  std::vector<Box> near;
  for (const ClipperLib::Path& part : parts) {
    Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const ClipperLib::IntPoint& p : part)
      box = {std::min(box.minX, double(p.X)), std::min(box.minY, double(p.Y)), std::max(box.maxX, double(p.X)),
             std::max(box.maxY, double(p.Y))};
    near.push_back({box.minX - d, box.minY - d, box.maxX + d, box.maxY + d});
  }
  ClipperLib::Paths rectangles;
  const ClipperLib::Path points = pathOf(outline);
  for (size_t i = 0; i < points.size() && !near.empty(); ++i) {
    const ClipperLib::IntPoint a = points[i], b = points[(i + 1) % points.size()];
    const Box edge{double(std::min(a.X, b.X)), double(std::min(a.Y, b.Y)), double(std::max(a.X, b.X)),
                   double(std::max(a.Y, b.Y))};
    bool close = false;
    for (const Box& n : near)
      close = close || (edge.minX <= n.maxX && n.minX <= edge.maxX && edge.minY <= n.maxY && n.minY <= edge.maxY);
    if (!close) continue;
    const double dx = double(b.X - a.X), dy = double(b.Y - a.Y), length = std::hypot(dx, dy);
    const double ux = length > 0 ? dx / length * d : d, uy = length > 0 ? dy / length * d : 0;
    auto at = [](double x, double y) { return ClipperLib::IntPoint(std::llround(x), std::llround(y)); };
    rectangles.push_back({at(a.X - ux + uy, a.Y - uy - ux), at(b.X + ux + uy, b.Y + uy - ux),
                          at(b.X + ux - uy, b.Y + uy + ux), at(a.X - ux - uy, a.Y - uy + ux)});
  }
  return rectangles;
}

inline bool strictlyConvex(const std::vector<Vec2>& piece) {
  const size_t n = piece.size();
  if (n < 3 || n > 8) return false;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = piece[i], b = piece[(i + 1) % n], c = piece[(i + 2) % n];
    const double turn = (double{b.x} - a.x) * (double{c.y} - b.y) - (double{b.y} - a.y) * (double{c.x} - b.x);
    if (!(turn > 0)) return false;
  }
  // Turning left at every corner and once round in all: the angles sum to 2π only if convex.
  double winding = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = piece[i], b = piece[(i + 1) % n], c = piece[(i + 2) % n];
    winding += std::atan2((double{b.x} - a.x) * (double{c.y} - b.y) - (double{b.y} - a.y) * (double{c.x} - b.x),
                          (double{b.x} - a.x) * (double{c.x} - b.x) + (double{b.y} - a.y) * (double{c.y} - b.y));
  }
  return winding < 2 * 3.14159265358979 + 1e-6;
}

}  // namespace tiling_detail

/// How far the split may move the outline's boundary: welds (under 0.16 px), flat corners
/// (0.08 px) and the float tests' relative margin, which grows with the coordinates.
inline double splitSlack(std::span<const Vec2> outline) {
  double extent = 0;
  for (Vec2 p : outline)
    if (p.isFinite()) extent = std::max({extent, double{std::abs(p.x)}, double{std::abs(p.y)}});
  return 0.5 + 2e-5 * extent;
}

inline PieceTiling measureTiling(std::span<const Vec2> outline, const std::vector<std::vector<Vec2>>& pieces,
                                 double slack) {
  using namespace tiling_detail;
  PieceTiling t;
  t.slack = slack;
  t.pieces = pieces.size();
  // Strictly simple: otherwise Clipper may give a loop of the region whose rings touch, where the
  // outline runs back along itself, the wrong orientation, and count ground the outline winds
  // once round as a hole (the pieces' union has no such rings, and is much larger: left as is).
  const ClipperLib::Paths region = clip({pathOf(outline)}, {}, ClipperLib::ctUnion, true);
  t.regionArea = areaOf(region);
  {
    auto before = [](const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) {
      return a.X < b.X || (a.X == b.X && a.Y < b.Y);
    };
    ClipperLib::Path own = pathOf(outline);
    std::sort(own.begin(), own.end(), before);
    for (const ClipperLib::Path& ring : region)
      for (const ClipperLib::IntPoint& p : ring)
        if (!std::binary_search(own.begin(), own.end(), p, before)) ++t.crossings;
  }
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
    if (a.isFinite() && b.isFinite()) t.perimeter += std::hypot(double{b.x} - a.x, double{b.y} - a.y);
  }
  ClipperLib::Paths piecePaths;
  piecePaths.reserve(pieces.size());
  for (const std::vector<Vec2>& piece : pieces) {
    if (!strictlyConvex(piece)) ++t.badPieces;
    piecePaths.push_back(pathOf(piece));
    t.piecesArea += std::abs(ClipperLib::Area(piecePaths.back())) / (kUnits * kUnits);
  }
  const ClipperLib::Paths covered = clip(piecePaths, {}, ClipperLib::ctUnion);
  t.overlapArea = std::max(0.0, t.piecesArea - areaOf(covered));
  // What lies beyond the region, and what of it lies away from the outline's edges.
  const ClipperLib::Paths outside = clip(covered, region, ClipperLib::ctDifference);
  t.outsideArea = areaOf(clip(outside, edgeRectanglesNear(outline, outside, slack), ClipperLib::ctDifference));
  const ClipperLib::Paths missing = clip(region, covered, ClipperLib::ctDifference);
  t.missingArea = areaOf(clip(missing, edgeRectanglesNear(outline, missing, slack), ClipperLib::ctDifference));
  return t;
}

/// What is wrong with the tiling, empty when nothing: overlaps and ground outside beyond
/// rounding, ground missing beyond that and the `droppedArea` the split reported as slivers, a
/// piece Box2D cannot take as it is. Rounding: 0.01 px², a ten-millionth of the area, and half a
/// thousandth of a pixel along the outline's length (where it crosses itself, the crossing points
/// are rounded to a thousandth of a pixel, so pieces of the loops meeting there overlap by that).
/// Overlaps may also reach 0.16² px² at each crossing point: an outline point closer to it than
/// Box2D's spacing is welded away, and the piece edge moves over the loop beyond by as much.
inline std::string tilingFault(const PieceTiling& t, double droppedArea = 0) {
  const double rounding = 0.01 + 1e-7 * t.regionArea + 5e-4 * t.perimeter;
  const double overlapAllowed = rounding + 0.0256 * static_cast<double>(t.crossings);
  std::ostringstream out;
  if (t.badPieces > 0) out << t.badPieces << " of " << t.pieces << " pieces not strictly convex with 3 to 8 corners; ";
  if (t.overlapArea > overlapAllowed) out << "pieces overlap by " << t.overlapArea << " px²; ";
  if (t.outsideArea > rounding) out << t.outsideArea << " px² of pieces lie over " << t.slack << " px outside; ";
  if (t.missingArea > rounding + droppedArea)
    out << t.missingArea << " px² enclosed lie in no piece (" << droppedArea << " px² reported dropped); ";
  std::string fault = out.str();
  if (!fault.empty()) {
    std::ostringstream areas;
    areas << "enclosed " << t.regionArea << " px², pieces " << t.piecesArea << " px² in " << t.pieces;
    fault += areas.str();
  }
  return fault;
}

}  // namespace vl::test
