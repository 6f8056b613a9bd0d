// boundary.h — where the library's public values meet the builders' own: conversions both ways
// and the checks every call makes on its input before any builder sees it.
#pragma once

#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "terrain/builders/terrain_modes.h"
#include "vorlane/geometry_types.h"

namespace vorlane::detail {

/// What is wrong with one input, when something is.
struct Refusal {
  Status status;
  std::string message;
};

/// NaN or beyond the coordinate limit, for the first point that is.
std::optional<Refusal> checkPoints(const std::vector<Point>& points, const char* what);
/// A size that must be finite and above 0.
std::optional<Refusal> checkPositive(float value, const char* what, Status status = Status::BadParameter);
std::optional<Refusal> checkSteps(int steps);

vl::PointList toPointList(const std::vector<Point>& points);
std::vector<vl::Vec2> toVec2List(const std::vector<Point>& points);
std::vector<Point> fromPointList(std::span<const vl::Vec3> points);
std::vector<Point> fromVec2List(std::span<const vl::Vec2> points);
/// Pairs (x, y) or triples (x, y, z) of numbers as points.
std::vector<Point> fromFlat(const std::vector<float>& numbers, std::size_t stride);

vl::TerrainRenderMode toRenderMode(BandMode mode);

/// The sampled curve of checked control points, or why there is none (NaN, out of range, too
/// many points, fewer than `leastPoints` left, or, when 2 or more are needed, all on one spot).
struct CheckedCurve {
  std::optional<Refusal> refusal;
  vl::PointList points;
};
CheckedCurve sampleChecked(const std::vector<Point>& controlPoints, int steps, bool closed, std::size_t leastPoints);

/// Runs one call's body; an allocation that fails (or anything else a builder throws) becomes a
/// status instead of crossing the library's boundary.
template <typename Result, typename Body>
Result guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    Result result;
    result.status = Status::OutOfMemory;
    return result;
  } catch (...) {
    Result result;
    result.status = Status::NonFiniteResult;
    result.message = "the geometry could not be built";
    return result;
  }
}

/// Fills a result's status and message from a refusal; the result's geometry stays empty.
template <typename Result>
Result refused(Refusal refusal) {
  Result result;
  result.status = refusal.status;
  result.message = std::move(refusal.message);
  return result;
}

}  // namespace vorlane::detail
