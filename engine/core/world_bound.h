// world_bound.h — how far from the origin a position, size or offset may be, in design pixels.
//
// Floats hold far larger numbers, but the maths on them does not: Box2D squares lengths (1e25 px
// overflows to infinity and yields NaN centroids), and the terrain's spline and extrusion square
// distances too. Values from outside (scene files, the JS bridge, drags) beyond this bound are
// refused where they enter geometry or physics, with a message, and the previous state is kept.
// A million pixels is about 800 screens of the demo's 1280 × 720 design size, far beyond any level,
// and at 32 px per metre still well inside the range where Box2D's float maths stays exact enough.
#pragma once

#include <cmath>

#include "engine/core/math.h"

namespace vl {

inline constexpr float kWorldBound = 1.0e6f;

/// True when `v` is finite and no farther than kWorldBound from zero.
inline bool withinWorldBound(float v) { return std::isfinite(v) && std::fabs(v) <= kWorldBound; }
inline bool withinWorldBound(Vec2 p) { return withinWorldBound(p.x) && withinWorldBound(p.y); }

}  // namespace vl
