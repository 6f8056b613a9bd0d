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
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/property_rule.h"

namespace vl::web {

/// The longest list the bridge takes: 65,536 points (768 KB of floats). The sampler refuses a curve
/// of more than 32,768 points (kMaxSegmentPoints, sampling.h) and the collider takes two per sampled
/// point, so every list a strip gives out (its segment points, its collider's outline) can be
/// written back; the demo's longest strip has 930 control points. A longer list costs the heap, which never
/// shrinks, far more in the rebuild that follows than in the copy: a million control points grew it
/// past 1.4 GB. The page's facade reads it as Module.maxBridgePoints and refuses a longer list
/// before packing it.
inline constexpr std::size_t kMaxBridgePoints = 65'536;

/// The refusal of a list longer than kMaxBridgePoints, in the words both checks use.
std::string tooManyPointsNote();

/// A new Float32Array of x, y, z per point (a copy: the heap may move once the call returns).
emscripten::val packPoints(const std::vector<Vec3>& points);

/// The points of a Float32Array of x, y, z per point (the facade's own copy, so that no getter of
/// the caller's runs here). A number in its place is the point count of a list the facade did not
/// pack because it is longer than kMaxBridgePoints. Refused, saying why, when `packed` is not
/// one, its length is not a multiple of three or it holds more than kMaxBridgePoints points. The
/// length is checked before anything is copied into the wasm heap.
/// Numbers are taken as they are (NaN, infinity): the properties' rules decide about them.
Checked<std::vector<Vec3>> unpackPoints(const emscripten::val& packed);

}  // namespace vl::web
