// vorlane/collider.h — the outline of a strip's solid band, and its split into convex pieces a
// physics engine takes as polygons.
#pragma once

#include <string>
#include <vector>

#include "vorlane/geometry_types.h"
#include "vorlane/strip.h"

namespace vorlane {

/// One convex polygon, counter-clockwise (y up).
using Polygon = std::vector<Point>;

struct SplitOptions {
  /// Most corners of a piece, 3 to 8 (Box2D's b2_maxPolygonVertices is 8).
  int maxCorners = 8;
};

struct ConvexSplit {
  Status status = Status::Ok;
  std::string message;
  /// Strictly convex, counter-clockwise, 3..maxCorners corners no two closer than 0.16 units,
  /// each at least 0.0256 square units: what Box2D's b2PolygonShape::Set keeps whole. Together
  /// they cover the outline's inside once; where it crosses itself, its loops count as inside.
  std::vector<Polygon> pieces;
  /// Repairs made on the way (welded points, slivers dropped), in words; empty for clean input.
  std::vector<std::string> repairs;
  double droppedArea = 0;  ///< area of the slivers too thin to keep
};

/// Splits any closed outline (either winding, crossing itself or not) into convex pieces.
VORLANE_GEOMETRY_API ConvexSplit splitConvex(const std::vector<Point>& outline, const SplitOptions& options = {}) noexcept;

struct ColliderOptions {
  CurveOptions curve;
  BandMode mode = BandMode::Hanging;
  float thickness = 64;  ///< the solid band's width across the curve, > 0
  Point offset;          ///< moves the outline off the curve
  SplitOptions split;
};

struct Collider {
  Status status = Status::Ok;
  std::string message;
  /// The band's outline: the upper edge from the first curve point to the last, then the lower
  /// edge back. Where a tangent band would cross itself on a tight bend, the curve is sampled
  /// more coarsely until it does not.
  std::vector<Point> outline;
  ConvexSplit split;  ///< the outline split into pieces (its status is Ok when status is)
};

/// Samples the curve, outlines the solid band and splits it into convex pieces.
VORLANE_GEOMETRY_API Collider buildCollider(const std::vector<Point>& controlPoints,
                                            const ColliderOptions& options = {}) noexcept;

}  // namespace vorlane
