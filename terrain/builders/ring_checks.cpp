/*
 * Runs a finiteness scan and then three geometric tests over the control points, returning at the
 * first failure, so each later test sees only lists the earlier ones passed.
 */
#include "terrain/builders/ring_checks.h"

#include "geometry/builders/useful_tools.h"

namespace vl {

RingCheck checkRingClosable(const PointList& controlPoints) {
  for (std::size_t i = 0; i < controlPoints.size(); ++i)
    if (!toVec2(controlPoints[i]).isFinite()) return {RingVerdict::NonFinitePoint, static_cast<int>(i)};
  if (const TestRecord r = UsefulTools::isPolygonSelfIntersect(controlPoints); r.result)
    return {RingVerdict::SelfIntersecting, r.index};
  if (const TestRecord r = UsefulTools::hasCollinearPoints(controlPoints); r.result)
    return {RingVerdict::Collinear, r.index};
  // Only a yes or no is taken here, so the index is -1.
  if (UsefulTools::hasDuplicatePoints(controlPoints)) return {RingVerdict::DuplicatePoints, -1};
  return {};
}

}  // namespace vl
