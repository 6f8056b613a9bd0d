/*
 * Checks incoming property values and answers with a Checked result: taken as given, adjusted with
 * a reason, or refused with a reason. Only the step count is ever adjusted; the other rules refuse
 * what is out of range. The list rules stop at the first bad element and refuse the whole list, so
 * an empty list is taken. No rule keeps state between calls.
 */
#include "terrain/vorlane_rules.h"

#include <string>

#include "engine/assets/sprite_frame.h"

namespace vl::vorlane_rules {
namespace {

// The bound is spelled out as text here, so a change to kWorldBound must be repeated in it.
const std::string kBeyondBound = "not finite or beyond the world bound of ±1e6 px";

// z is not looked at, so a point passes with whatever z it has.
bool xyWithin(const ValueRange& r, Vec3 p) { return r.contains(p.x) && r.contains(p.y); }

}  // namespace

Checked<int> smoothness(int steps) {
  const int lo = static_cast<int>(kSmoothness.min), hi = static_cast<int>(kSmoothness.max);
  const int every = static_cast<int>(kSmoothness.step);
  // Clamping comes first, so the remainder below is never negative and raising cannot pass hi: 31
  // gives 31 + 2 - 1 = 32.
  if (steps < lo) return Checked<int>::adjusted(lo, "below " + std::to_string(lo) + " steps");
  if (steps > hi) return Checked<int>::adjusted(hi, "above " + std::to_string(hi) + " steps");
  // Raised to the next count the spacing takes (7 → 8); lo and hi are such counts.
  if (steps % every != 0) return Checked<int>::adjusted(steps + every - steps % every, "an odd step count");
  return Checked<int>::taken(steps);
}

Checked<float> thickness(float px) {
  if (!kThickness.contains(px)) return Checked<float>::refused(kBeyondBound);
  return Checked<float>::taken(px);
}

Checked<Vec3> offset(Vec3 px) {
  if (!xyWithin(kOffset, px)) return Checked<Vec3>::refused(kBeyondBound);
  return Checked<Vec3>::taken(px);
}

Checked<PointList> controlPoints(PointList points) {
  for (std::size_t i = 0; i < points.size(); ++i)
    if (!xyWithin(kControlPoint, points[i]))
      return Checked<PointList>::refused("point " + std::to_string(i) + " is " + kBeyondBound);
  return Checked<PointList>::taken(std::move(points));
}

Checked<float> widthScale(float factor) {
  if (!kWidthScale.contains(factor)) return Checked<float>::refused("not within " + kWidthScale.text());
  return Checked<float>::taken(factor);
}

Checked<PointStyles> pointStyles(PointStyles styles) {
  for (std::size_t i = 0; i < styles.size(); ++i)
    if (!kWidthScale.contains(styles[i].widthScale))
      return Checked<PointStyles>::refused("the width scale of point " + std::to_string(i) + " is not within " +
                                           kWidthScale.text());
  return Checked<PointStyles>::taken(std::move(styles));
}

Checked<AngleFrameList> edgeFrames(AngleFrameList entries) {
  using R = Checked<AngleFrameList>;
  // Exactly kMaxEdgeFrames entries still pass.
  if (entries.size() > kMaxEdgeFrames)
    return R::refused(std::to_string(entries.size()) + " entries, more than " + std::to_string(kMaxEdgeFrames));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const AngleFrame& e = entries[i];
    const std::string which = "entry " + std::to_string(i);
    // Each end is checked alone; from may exceed to, so 170 to -170 passes.
    if (!kEdgeAngle.contains(e.from) || !kEdgeAngle.contains(e.to))
      return R::refused(which + ": an angle not finite or beyond " + kEdgeAngle.text());
    // Tested before the cast, which also yields null for a null frame and would report the wrong
    // reason.
    if (!e.frame) return R::refused(which + " has no sprite frame");
    if (!dynamic_cast<const SpriteFrame*>(e.frame.get())) return R::refused(which + ": the frame is not a sprite frame");
  }
  return R::taken(std::move(entries));
}

}  // namespace vl::vorlane_rules
