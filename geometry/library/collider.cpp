// The collider half of the library: the band's outline (terrain/builders/collider_points) and its
// convex split (engine/physics2d/convex_decomposition), the same code the engine's collider runs.
#include "vorlane/collider.h"

#include "engine/physics2d/convex_decomposition.h"
#include "geometry/library/boundary.h"
#include "terrain/builders/collider_points.h"

namespace vorlane {
namespace {

using detail::refused;

// Shared by splitConvex and buildColliderChecked. It checks only the corner limit, so the
// outline's points must have been checked or built by the caller.
ConvexSplit splitChecked(const std::vector<vl::Vec2>& outline, const SplitOptions& options) {
  if (options.maxCorners < 3 || options.maxCorners > 8)
    return refused<ConvexSplit>({Status::BadParameter, "maxCorners must be 3 to 8"});
  vl::ConvexDecompositionOptions limits;
  limits.maxVertices = options.maxCorners;
  vl::ConvexDecomposition split = vl::decomposeConvex(outline, limits);
  ConvexSplit out;
  // Repairs and dropped area are copied before the pieces are looked at, so they are reported even
  // when no piece is left.
  out.repairs = std::move(split.problems);
  out.droppedArea = split.droppedArea;
  out.pieces.reserve(split.pieces.size());
  for (const std::vector<vl::Vec2>& piece : split.pieces) out.pieces.push_back(detail::fromVec2List(piece));
  if (out.pieces.empty()) {
    out.status = Status::Degenerate;
    // With no pieces, the last repair serves as the message because it tells more than the general
    // text; back() is reached only when the list is not empty.
    out.message = out.repairs.empty() ? "the outline encloses no area" : out.repairs.back();
  }
  return out;
}

// Runs in stages: option checks, curve sampling, outline, then split. A refusal in the first three
// returns at once with empty geometry.
Collider buildColliderChecked(const std::vector<Point>& controlPoints, const ColliderOptions& options) {
  if (auto r = detail::checkPositive(options.thickness, "thickness")) return refused<Collider>(*r);
  // The offset is wrapped in a one-element list to reuse the point check, so its message reads
  // "offset 0 is not finite".
  if (auto r = detail::checkPoints({options.offset}, "offset")) return refused<Collider>(*r);
  detail::CheckedCurve curve =
      detail::sampleChecked(controlPoints, options.curve.steps, options.curve.closed, 2);
  if (curve.refusal) return refused<Collider>(*curve.refusal);

  // The builder gets the control points as well as the sampled curve, together with the step count
  // and closed flag the curve was sampled with; these must describe the same curve.
  const vl::PointList controls = detail::toPointList(controlPoints);
  vl::ColliderInput input;
  input.controlPoints = controls;
  input.segmentPoints = curve.points;
  input.mode = detail::toRenderMode(options.mode);
  input.thickness = options.thickness;
  input.offset = vl::Vec3{options.offset.x, options.offset.y, 0};
  input.smoothness = options.curve.steps;
  input.closed = options.curve.closed;
  const vl::ColliderPoints outline = vl::buildColliderPoints(input);
  switch (outline.status) {
    case vl::ColliderStatus::Ok: break;
    case vl::ColliderStatus::TooFewSegmentPoints:
      return refused<Collider>({Status::TooFewPoints, "the curve has fewer than 2 distinct points"});
    case vl::ColliderStatus::NonFinite:
      return refused<Collider>({Status::NonFiniteResult, "the outline would not be finite"});
  }

  Collider collider;
  collider.outline = detail::fromVec2List(outline.points);
  collider.split = splitChecked(outline.points, options.split);
  // The split's outcome becomes the collider's: a Degenerate split makes the whole result
  // Degenerate, with the same message.
  collider.status = collider.split.status;
  collider.message = collider.split.message;
  return collider;
}

}  // namespace

ConvexSplit splitConvex(const std::vector<Point>& outline, const SplitOptions& options) noexcept {
  return detail::guarded<ConvexSplit>([&] {
    if (auto r = detail::checkPoints(outline, "point")) return refused<ConvexSplit>(*r);
    // Counted after the point check, so two points with a NaN among them are refused as
    // NonFiniteInput, not TooFewPoints.
    if (outline.size() < 3) return refused<ConvexSplit>({Status::TooFewPoints, "an outline needs at least 3 points"});
    return splitChecked(detail::toVec2List(outline), options);
  });
}

// The function is noexcept, so the work runs inside guarded; an exception escaping here would end
// the program.
Collider buildCollider(const std::vector<Point>& controlPoints, const ColliderOptions& options) noexcept {
  return detail::guarded<Collider>([&] { return buildColliderChecked(controlPoints, options); });
}

}  // namespace vorlane
