// property_rule.h — what a property makes of a value from outside, before anything is stored.
//
// Scene files, the JS bridge, animation tracks and the components' own setters all hand values to
// properties. Each value passes the same two steps on every one of those paths:
//   1. conversion to the property's C++ type, which is never undefined: a number that does not
//      fit an integer is clamped into its range, NaN or infinity is refused for an integer, an
//      enum takes only the values it names, a double beyond a float's range is refused;
//   2. the property's own rule (a clamp such as "even, 0 … 32", or a refusal such as "within the
//      world bound"), when it has one.
// A refused value leaves the previous one in place. The registry words the message: it names the
// node, the property, the value and what was kept or stored.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/enum_names.h"

namespace vl {

/// A value after a conversion or a rule: what to store (none: refused) and why it differs.
template <class T> struct Checked {
  std::optional<T> value;
  std::string note;  ///< empty when the value was taken as it came

  static Checked taken(T v) { return {std::move(v), {}}; }
  static Checked adjusted(T v, std::string why) { return {std::move(v), std::move(why)}; }
  static Checked refused(std::string why) { return {std::nullopt, std::move(why)}; }
  bool accepted() const { return value.has_value(); }
};

/// A property's rule: a plain function, so that setters and registrations share one definition.
template <class T> using PropertyRule = Checked<T> (*)(T);

/// An enum is usable as a property when `isKnownValue(E)` (found next to the enum) tells its
/// named values from the rest.
template <class E>
concept CheckedEnum = std::is_enum_v<E> && requires(E e) {
  { isKnownValue(e) } -> std::convertible_to<bool>;
};

/// A number from outside as T. Integers truncate toward zero and saturate at their range; floats
/// refuse what a float cannot hold (NaN and infinity pass: float properties decide about them).
template <class T>
  requires std::is_arithmetic_v<T> && (!std::is_same_v<T, bool>)
Checked<T> convertNumber(double d) {
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
      return Checked<T>::refused("too large for a float");
    return Checked<T>::taken(static_cast<T>(d));
  } else {
    if (!std::isfinite(d)) return Checked<T>::refused("not a finite number");
    const double lo = static_cast<double>(std::numeric_limits<T>::lowest());
    // max() + 1 is a power of two, exact in a double; max() itself may not be (int64).
    const double hiExclusive = 2.0 * (static_cast<double>(std::numeric_limits<T>::max() / 2 + 1));
    if (d < lo) return Checked<T>::adjusted(std::numeric_limits<T>::lowest(), "below the integer range");
    if (d >= hiExclusive) return Checked<T>::adjusted(std::numeric_limits<T>::max(), "beyond the integer range");
    return Checked<T>::taken(static_cast<T>(d));  // in range: truncation toward zero is defined
  }
}

/// Why an enum refuses a number: "not one of the values it names", followed by the names and
/// values when the enum lists them ("…: VERTICAL_MODE 0, TANGENT_MODE 1").
template <CheckedEnum E> std::string notANamedValue() {
  std::string why = "not one of the values it names";
  if constexpr (NamedEnum<E>) why += ": " + listNames(enumNames(E{}));
  return why;
}

/// A number from outside as an enum: only whole numbers that name one of its values.
template <CheckedEnum E> Checked<E> convertEnum(double d) {
  using U = std::underlying_type_t<E>;
  if (!std::isfinite(d) || d != std::trunc(d) || d < static_cast<double>(std::numeric_limits<U>::lowest()) ||
      d > static_cast<double>(std::numeric_limits<U>::max()))
    return Checked<E>::refused(notANamedValue<E>());
  const E e = static_cast<E>(static_cast<U>(d));
  if (!isKnownValue(e)) return Checked<E>::refused(notANamedValue<E>());
  return Checked<E>::taken(e);
}

}  // namespace vl
