/*
 * Checks the library's input and converts points between its own types and the builders'. Each
 * check returns the first problem it finds, or nullopt, and the callers turn a refusal into a
 * result with refused(). Curve-based calls go through sampleChecked, which runs the checks,
 * converts the control points and samples them before any band or outline is built.
 */
#include "geometry/library/boundary.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world_bound.h"
#include "terrain/builders/sampling.h"

namespace vorlane::detail {

// Stops at the first bad point and names its index in the message; an empty list passes.
// Finiteness is tested before the bound, so an infinite coordinate is reported as NonFiniteInput
// and not as OutOfRange.
std::optional<Refusal> checkPoints(const std::vector<Point>& points, const char* what) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point p = points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
      return Refusal{Status::NonFiniteInput, std::string(what) + " " + std::to_string(i) + " is not finite"};
    if (!vl::withinWorldBound(p.x) || !vl::withinWorldBound(p.y))
      return Refusal{Status::OutOfRange, std::string(what) + " " + std::to_string(i) + " lies beyond ±" +
                                             std::to_string(static_cast<long>(vl::kWorldBound))};
  }
  return std::nullopt;
}

// The finite test has to come first: NaN <= 0 is false, so a NaN would pass the second test. The
// status argument applies only to values of 0 or less; a texture width of 0 gives BadTextureSize,
// but a NaN width gives NonFiniteInput.
std::optional<Refusal> checkPositive(float value, const char* what, Status status) {
  if (!std::isfinite(value)) return Refusal{Status::NonFiniteInput, std::string(what) + " is not finite"};
  if (value <= 0) return Refusal{status, std::string(what) + " must be above 0"};
  return std::nullopt;
}

std::optional<Refusal> checkSteps(int steps) {
  if (steps < 0) return Refusal{Status::BadParameter, "steps must be 0 or more"};
  return std::nullopt;
}

vl::PointList toPointList(const std::vector<Point>& points) {
  vl::PointList out;
  out.reserve(points.size());
  for (const Point p : points) out.push_back(vl::Vec3{p.x, p.y, 0});
  return out;
}

std::vector<vl::Vec2> toVec2List(const std::vector<Point>& points) {
  std::vector<vl::Vec2> out;
  out.reserve(points.size());
  for (const Point p : points) out.push_back(vl::Vec2{p.x, p.y});
  return out;
}

std::vector<Point> fromPointList(std::span<const vl::Vec3> points) {
  std::vector<Point> out;
  out.reserve(points.size());
  for (const vl::Vec3 p : points) out.push_back(Point{p.x, p.y});
  return out;
}

std::vector<Point> fromVec2List(std::span<const vl::Vec2> points) {
  std::vector<Point> out;
  out.reserve(points.size());
  for (const vl::Vec2 p : points) out.push_back(Point{p.x, p.y});
  return out;
}

// The stride must be at least 2, as it divides the size and numbers[i + 1] is read. Anything after
// x and y in a group is skipped, and so is an incomplete last group: 7 numbers with stride 3 give
// points from indices 0 and 3.
std::vector<Point> fromFlat(const std::vector<float>& numbers, std::size_t stride) {
  std::vector<Point> out;
  out.reserve(numbers.size() / stride);
  for (std::size_t i = 0; i + stride <= numbers.size(); i += stride) out.push_back(Point{numbers[i], numbers[i + 1]});
  return out;
}

vl::TerrainRenderMode toRenderMode(BandMode mode) {
  switch (mode) {
    case BandMode::Tangent: return vl::TerrainRenderMode::TANGENT_MODE;
    case BandMode::Centered: return vl::TerrainRenderMode::TANGENT_MODE_CENTER;
    case BandMode::Hanging: break;
  }
  // Hanging leaves the switch to arrive here, as does a value outside the enum.
  return vl::TerrainRenderMode::VERTICAL_MODE;
}

CheckedCurve sampleChecked(const std::vector<Point>& controlPoints, int steps, bool closed, std::size_t leastPoints) {
  if (auto refusal = checkPoints(controlPoints, "control point")) return {std::move(refusal), {}};
  if (auto refusal = checkSteps(steps)) return {std::move(refusal), {}};
  const vl::PointList controls = toPointList(controlPoints);
  vl::SegmentSampling sampling = vl::sampleSegmentPoints(controls, steps, closed);
  // Here tooMany is the point count the curve would have had, and 0 means the limit was kept.
  if (sampling.tooMany > 0)
    return {Refusal{Status::TooManyPoints, "the curve would have " + std::to_string(sampling.tooMany) +
                                               " points, more than " + std::to_string(vl::kMaxSegmentPoints)},
            {}};
  if (sampling.droppedBeyondBound > 0)
    return {Refusal{Status::OutOfRange, "the curve swings beyond the coordinate limit between its points"}, {}};
  if (sampling.points.size() < leastPoints)
    return {Refusal{Status::TooFewPoints, "the curve has " + std::to_string(sampling.points.size()) +
                                              " points; at least " + std::to_string(leastPoints) + " are needed"},
            {}};
  const auto differs = [&](const vl::Vec3& p) { return p.x != sampling.points[0].x || p.y != sampling.points[0].y; };
  // Comparing with the first point is enough: if none differs from it in x or y, the curve has no
  // length. Callers that pass a leastPoints below 2 skip this test.
  if (leastPoints >= 2 && std::none_of(sampling.points.begin(), sampling.points.end(), differs))
    return {Refusal{Status::TooFewPoints, "the curve's points all lie on one spot"}, {}};
  return {std::nullopt, std::move(sampling.points)};
}

}  // namespace vorlane::detail
