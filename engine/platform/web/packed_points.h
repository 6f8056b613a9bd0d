// packed_points.h — point lists across the JS bridge as one Float32Array of x, y, z per point.
//
// The list is copied in one go between the typed array and the wasm heap. Handing it over as
// one JS object per point cost three member lookups and a type test per point (~1.6 µs each);
// the copy costs a small fraction of that. z is kept although the components use only x and y:
// the engine's lists are Vec3 lists and a read gives back what was written.
//
// The page's facade (cc.js) turns arrays of {x, y, z} objects or [x, y(, z)] arrays into this
// form, and reads back into {x, y, z} objects.
#pragma once

#include <emscripten/val.h>

#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/property_rule.h"

namespace vl::web {

/// The longest list the bridge takes (12 MB of floats): far beyond any outline, and short of what
/// would exhaust the wasm heap with the copies a write makes.
inline constexpr std::size_t kMaxBridgePoints = 1'000'000;

/// A new Float32Array of x, y, z per point (a copy: the heap may move once the call returns).
emscripten::val packPoints(const std::vector<Vec3>& points);

/// The points of a Float32Array of x, y, z per point; refused, saying why, when `packed` is not
/// one, its length is not a multiple of three or it holds more than kMaxBridgePoints points.
/// Numbers are taken as they are (NaN, infinity): the properties' rules decide about them.
Checked<std::vector<Vec3>> unpackPoints(const emscripten::val& packed);

}  // namespace vl::web
