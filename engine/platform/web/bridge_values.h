// bridge_values.h — JS data to engine values, as the page's property writes take them.
#pragma once

#include <emscripten/val.h>

#include <string>
#include <string_view>

#include "engine/core/reflection.h"

namespace vl::web {

/// JS data → Value of the property's type; false when it cannot be one, with `why` when there is
/// more to say than that. Node references are paths from the scene root; component references
/// {node: path, type}; assets a uuid or {uuid}; point lists the facade's Float32Array.
bool fromJs(const emscripten::val& v, ValueType type, Value& out, std::string& why);

/// The value a page call hands property `p` of `c`: a name where the property takes names (an
/// enum's, a sprite frame's), otherwise as fromJs reads it (`points`: the facade's packed form of
/// a point list). False, with a message opened by `call`, when it cannot be one.
bool propertyValueFromJs(const Component& c, const PropertyInfo& p, const emscripten::val& v,
                         const emscripten::val& points, std::string_view call, Value& out);

}  // namespace vl::web
