// vorlane/geometry_types.h — the values the geometry library takes and gives: points, meshes,
// the band modes and the status every call answers with. Plain C++17, no dependencies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#if defined(__GNUC__) || defined(__clang__)
#define VORLANE_GEOMETRY_API __attribute__((visibility("default")))
#else
#define VORLANE_GEOMETRY_API
#endif

namespace vorlane {

/// A point in the caller's units (the library never scales), y up.
struct Point {
  float x = 0;
  float y = 0;
};

/// Triangles with texture coordinates: positions[i] goes with uvs[i]; three indices per
/// triangle. A ring fill's triangles are counter-clockwise (y up); a band's are for a curve
/// running in +x (StripOptions::mirrored turns them round). Draw bands without face culling.
struct Mesh {
  std::vector<Point> positions;
  std::vector<Point> uvs;
  std::vector<uint32_t> indices;
};

/// How the band hangs off the curve.
enum class BandMode {
  Hanging,   ///< straight down (−y) from the curve, like ground seen from the side
  Tangent,   ///< on the right-hand side of the direction of travel, mitred at the joints
  Centered,  ///< straddling the curve, half the thickness each side
};

/// How the band's texture is laid on.
enum class TextureMode {
  Grid,    ///< u, v from x, y over the texture size: the texture tiles the plane
  Length,  ///< u along the strip's length, v across the band: the texture follows the curve
};

enum class Status {
  Ok,
  TooFewPoints,      ///< fewer usable points than the call needs (2 for a strip, 3 for a ring)
  TooManyPoints,     ///< the curve would give more than maxCurvePoints() points
  NonFiniteInput,    ///< a coordinate or a size is NaN or infinite
  OutOfRange,        ///< a coordinate lies beyond ±coordinateLimit()
  BadParameter,      ///< a thickness, step count or corner limit outside what the call takes
  BadTextureSize,    ///< a texture width or height that is 0, negative or not finite
  NonFiniteResult,   ///< the input was finite but the geometry would not be (absurd sizes)
  Degenerate,        ///< nothing to build: a ring without area, an outline that covers nothing
  OutOfMemory,       ///< an allocation failed; nothing was built
};

/// A short English name of the status, such as "too few points".
VORLANE_GEOMETRY_API const char* describe(Status status) noexcept;

/// Largest coordinate magnitude the library takes (one million units).
VORLANE_GEOMETRY_API float coordinateLimit() noexcept;

/// Most points one sampled curve may have (the band and the collider take two per curve point).
VORLANE_GEOMETRY_API std::size_t maxCurvePoints() noexcept;

}  // namespace vorlane
