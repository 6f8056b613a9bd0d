/*
 * Gives the library's statuses their English names and exposes the engine's coordinate and
 * curve-size limits through the public interface.
 */
#include "engine/core/world_bound.h"
#include "terrain/builders/sampling.h"
#include "vorlane/geometry_types.h"

namespace vorlane {

// Returns string literals, which the caller must not free. A new Status needs its own case here,
// or it is described as "unknown status".
const char* describe(Status status) noexcept {
  switch (status) {
    case Status::Ok: return "ok";
    case Status::TooFewPoints: return "too few points";
    case Status::TooManyPoints: return "too many points";
    case Status::NonFiniteInput: return "input not finite";
    case Status::OutOfRange: return "coordinate out of range";
    case Status::BadParameter: return "bad parameter";
    case Status::BadTextureSize: return "bad texture size";
    case Status::NonFiniteResult: return "result not finite";
    case Status::Degenerate: return "nothing to build";
    case Status::OutOfMemory: return "out of memory";
  }
  return "unknown status";
}

float coordinateLimit() noexcept { return vl::kWorldBound; }

std::size_t maxCurvePoints() noexcept { return vl::kMaxSegmentPoints; }

}  // namespace vorlane
