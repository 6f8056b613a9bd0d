// physics_log.h — where the physics layer's warnings go.
//
// The physics layer stands on nothing but math and Box2D, so it reports bad input (NaN points,
// degenerate polygons, stale handles) through sinks of its own. Each world has one
// (PhysicsWorld2D::setLogSink; the engine routes its world's into its logger). A world without
// one, and the settings parser, write to the physics layer's console below: standard error
// unless a test swaps in a capturing sink to check that a fault was reported.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/physics2d/quoted.h"

namespace vl {

using PhysicsLogSink = std::function<void(std::string_view message)>;

/// Replaces the console's sink (an empty one means standard error); returns the previous one.
PhysicsLogSink setPhysicsLogSink(PhysicsLogSink sink);

/// Reports one warning to the physics layer's console. Never throws.
void physicsWarn(std::string_view message);

}  // namespace vl
