// ring_checks.h — whether the control points may be closed into a ring.
//
//   Vorlane's headTailCloseOnoff setter (switching on) → checkRingClosable
//
// The checks run in this order and the first failure decides: the open polyline crosses itself
// (UsefulTools::isPolygonSelfIntersect; its first and last segments are not compared), three
// consecutive points are collinear, two points coincide. A point with NaN or infinity is
// refused before any of them.
#pragma once

#include "terrain/builders/terrain_modes.h"

namespace vl {

enum class RingVerdict {
  Accepted,
  SelfIntersecting,  ///< `index`: the lower segment of the crossing; flash markers index, index + 1
  Collinear,         ///< `index`: first of the three collinear points
  DuplicatePoints,
  NonFinitePoint,    ///< `index`: the offending control point
};

struct RingCheck {
  RingVerdict verdict = RingVerdict::Accepted;
  int index = -1;
};

RingCheck checkRingClosable(const PointList& controlPoints);

}  // namespace vl
