// vorlane/strip.h — a curve through control points, the textured band along it, its end caps,
// and the fill of a closed ring.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vorlane/geometry_types.h"

namespace vorlane {

struct CurveOptions {
  /// Subdivisions per control segment (0: the control points themselves, joined straight).
  /// A segment under 40 units is one step; a longer one gets fewer steps while a step would be
  /// shorter than 8 units. Also decides the mitre limit of the tangent band (above 6 steps a
  /// sharp joint is pulled in to 1.414 × the thickness).
  int steps = 16;
  /// The curve closes on its first point (a ring).
  bool closed = false;
};

struct Curve {
  Status status = Status::Ok;
  std::string message;       ///< what was wrong, empty when Ok
  std::vector<Point> points;  ///< a closed curve ends with a copy of its first point
};

/// A uniform Catmull-Rom spline through the control points, sampled.
VORLANE_GEOMETRY_API Curve sampleCurve(const std::vector<Point>& controlPoints, const CurveOptions& options = {}) noexcept;

struct StripOptions {
  CurveOptions curve;
  BandMode mode = BandMode::Hanging;
  float thickness = 64;  ///< the band's width across the curve, > 0
  Point offset;          ///< moves the band (not the caps) off the curve
  TextureMode texture = TextureMode::Grid;
  float textureWidth = 512;   ///< one repeat of the texture, in the caller's units
  float textureHeight = 512;
  bool flipV = false;    ///< v runs the other way (for textures stored top-down)
  bool mirrored = false;  ///< wind the triangles the other way, for a mirrored transform
  /// Width of the cap quads put on the two ends of an open strip; 0 for none.
  float capWidth = 0;
};

struct Strip {
  Status status = Status::Ok;
  std::string message;        ///< what was wrong, empty when Ok
  std::vector<Point> curve;   ///< the sampled curve the band follows
  Mesh band;                  ///< one triangle strip, as indexed triangles
  /// Each spans its texture once: u 0 at the outer end, 1 where it meets the band. None for a
  /// closed strip, without capWidth, or when that end has no two distinct points.
  std::optional<Mesh> headCap;
  std::optional<Mesh> tailCap;
};

/// Samples the curve and extrudes it into the band, with texture coordinates and caps.
VORLANE_GEOMETRY_API Strip buildStrip(const std::vector<Point>& controlPoints, const StripOptions& options = {}) noexcept;

struct FillOptions {
  float textureWidth = 512;
  float textureHeight = 512;
  bool flipV = false;
};

struct Fill {
  Status status = Status::Ok;
  std::string message;
  Mesh mesh;  ///< u = x / width, v = 1 − y / height: the texture tiles the plane from the origin
};

/// Triangulates the inside of a simple ring (either winding, no holes; a last point equal to the
/// first is allowed), such as a closed curve from sampleCurve.
VORLANE_GEOMETRY_API Fill fillRing(const std::vector<Point>& ring, const FillOptions& options = {}) noexcept;

}  // namespace vorlane
