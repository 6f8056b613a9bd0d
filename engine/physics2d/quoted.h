// quoted.h — numbers and points as the physics layer's messages quote them. On its own so that
// the convex split, which describes its repairs in words, needs no log sink.
#pragma once

#include <string>

#include "engine/core/math.h"

namespace vl {

/// A value or a point as messages quote it: six significant digits, "1e+25" rather than 26 digits.
std::string quoted(float value);
std::string quoted(Vec2 point);

}  // namespace vl
