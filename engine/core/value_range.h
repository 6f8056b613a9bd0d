// value_range.h — the closed range a number property takes, with the unit of its values.
//
// Rules check against these constants and the registry's field metadata quotes the same ones, so
// what a message, the inspector and the field reference state cannot drift from what is checked.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

namespace vl {

struct ValueRange {
  float min;
  float max;
  std::string_view unit;  ///< empty for a plain number
  float step = 0;         ///< the spacing of the values taken (0: any value)

  constexpr bool contains(float v) const { return v >= min && v <= max; }  // false for NaN
  /// "-1000 … 1000 times the world's gravity", as messages state it.
  std::string text() const {
    std::ostringstream out;
    out << min << " … " << max;
    if (!unit.empty()) out << ' ' << unit;
    return out.str();
  }
};

}  // namespace vl
