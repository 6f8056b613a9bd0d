// vorlane_rules.h — the rules Vorlane's properties apply to incoming values.
//
// One definition each, used by the registry for field and accessor writes (scene files, the JS
// bridge) and by the setters themselves, so that no path stores what another path would refuse.
#pragma once

#include <cstddef>

#include "engine/core/angle_frame.h"
#include "engine/core/math.h"
#include "engine/core/property_rule.h"
#include "engine/core/value_range.h"
#include "engine/core/world_bound.h"
#include "terrain/builders/point_style.h"
#include "terrain/builders/terrain_modes.h"

namespace vl::vorlane_rules {

/// The ranges the rules below check; the registry's field metadata quotes the same constants.
inline constexpr ValueRange kSmoothness{0, 32, "subdivisions per segment", 2};
inline constexpr ValueRange kThickness{-kWorldBound, kWorldBound, "px"};
inline constexpr ValueRange kOffset{-kWorldBound, kWorldBound, "px"};  ///< per coordinate, x and y
inline constexpr ValueRange kControlPoint{-kWorldBound, kWorldBound, "px"};  ///< per coordinate
/// A control point's factor on the band's thickness: above 0, so the band and its collider keep
/// an area everywhere.
inline constexpr ValueRange kWidthScale{0.0625f, 16, "× thickness"};
inline constexpr ValueRange kEdgeAngle{-360, 360, "°"};  ///< the ends of an edge frame's range
inline constexpr std::size_t kMaxEdgeFrames = 16;

/// Even step counts within kSmoothness: odd counts are raised to the next even one (7 → 8), the rest clamped.
Checked<int> smoothness(int steps);
/// A band or collider thickness: within kThickness, the world bound (0 means "the frame's height").
Checked<float> thickness(float px);
/// An offset of the band or of the collider: x and y within kOffset, the world bound.
Checked<Vec3> offset(Vec3 px);
/// Control points: every x and y within kControlPoint, the world bound.
Checked<PointList> controlPoints(PointList points);
/// A control point's width scale: within kWidthScale (NaN refused).
Checked<float> widthScale(float factor);
/// A style per control point: every width scale within kWidthScale.
Checked<PointStyles> pointStyles(PointStyles styles);
/// Edge frames: at most kMaxEdgeFrames entries, each with both ends within kEdgeAngle and a
/// sprite frame.
Checked<AngleFrameList> edgeFrames(AngleFrameList entries);

}  // namespace vl::vorlane_rules
