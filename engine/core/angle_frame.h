// angle_frame.h — a range of directions paired with an asset: the value of properties that pick
// a picture by the direction of something (a terrain draws each stretch of its curve whose
// direction lies in a range with that range's sprite frame).
//
// Angles are degrees, counter-clockwise from +x, y up. A range runs counter-clockwise from
// `from` to `to`, both ends included, so it may cross ±180 or 0/360: (170, −170) is the 20° about
// 180, (−45, 45) the 90° about 0. `to − from` of 360 or more is every direction.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/asset.h"

namespace vl {

struct AngleFrame {
  float from = 0;  ///< degrees
  float to = 0;    ///< degrees
  std::shared_ptr<Asset> frame;

  bool operator==(const AngleFrame&) const = default;
};

using AngleFrameList = std::vector<AngleFrame>;

}  // namespace vl
