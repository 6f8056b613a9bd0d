#include "terrain/vorlane_rules.h"

#include <string>

#include "engine/core/world_bound.h"

namespace vl::vorlane_rules {
namespace {

const std::string kBeyondBound = "not finite or beyond the world bound of ±1e6 px";

}  // namespace

Checked<int> smoothness(int steps) {
  if (steps < 0) return Checked<int>::adjusted(0, "below 0 steps");
  if (steps > 32) return Checked<int>::adjusted(32, "above 32 steps");
  if (steps % 2 != 0) return Checked<int>::adjusted(steps + 1, "an odd step count");
  return Checked<int>::taken(steps);
}

Checked<float> thickness(float px) {
  if (!withinWorldBound(px)) return Checked<float>::refused(kBeyondBound);
  return Checked<float>::taken(px);
}

Checked<Vec3> offset(Vec3 px) {
  if (!withinWorldBound(Vec2{px.x, px.y})) return Checked<Vec3>::refused(kBeyondBound);
  return Checked<Vec3>::taken(px);
}

Checked<PointList> controlPoints(PointList points) {
  for (std::size_t i = 0; i < points.size(); ++i)
    if (!withinWorldBound(Vec2{points[i].x, points[i].y}))
      return Checked<PointList>::refused("point " + std::to_string(i) + " is " + kBeyondBound);
  return Checked<PointList>::taken(std::move(points));
}

}  // namespace vl::vorlane_rules
