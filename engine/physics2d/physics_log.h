// physics_log.h — where the physics layer's warnings go.
//
// The physics layer stands on nothing but math and Box2D, so it reports bad input (NaN points,
// degenerate polygons, stale handles) through a sink of its own. The engine routes it into its
// logger at start-up; until then, and whenever the sink is empty, messages go to standard error.
// Tests swap in a capturing sink to check that a fault was reported.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace vl {

using PhysicsLogSink = std::function<void(std::string_view message)>;

/// Replaces the sink (an empty one means standard error); returns the previous one.
PhysicsLogSink setPhysicsLogSink(PhysicsLogSink sink);

/// Reports one warning of the physics layer. Never throws.
void physicsWarn(std::string_view message);

/// A value or a point as messages quote it: six significant digits, "1e+25" rather than 26 digits.
std::string quoted(float value);
std::string quoted(Vec2 point);

}  // namespace vl
