// enum_names.h — the names of an enum's values, as scripts, messages and the inspector show them.
//
// An enum that a property stores declares its table next to itself:
//   inline constexpr EnumName kShadeNames[] = {{"LIGHT", 0}, {"DARK", 1}};
//   constexpr std::span<const EnumName> enumNames(Shade) { return kShadeNames; }
// Conversion then names the allowed values when it refuses one, and the registry hands the table
// on to the bridge and the field reference.
#pragma once

#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace vl {

struct EnumName {
  std::string_view name;
  int value;
};

/// An enum that lists its values' names (`enumNames(E)`, found next to the enum).
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  { enumNames(e) } -> std::convertible_to<std::span<const EnumName>>;
};

/// "VERTICAL_MODE 0, TANGENT_MODE 1, TANGENT_MODE_CENTER 2".
inline std::string listNames(std::span<const EnumName> names) {
  std::string out;
  for (const EnumName& n : names) {
    if (!out.empty()) out += ", ";
    out += n.name;
    out += ' ';
    out += std::to_string(n.value);
  }
  return out;
}

/// The value named `name`, or null.
inline const EnumName* findName(std::span<const EnumName> names, std::string_view name) {
  for (const EnumName& n : names)
    if (n.name == name) return &n;
  return nullptr;
}

/// The entry of `value`, or null.
inline const EnumName* findValue(std::span<const EnumName> names, int value) {
  for (const EnumName& n : names)
    if (n.value == value) return &n;
  return nullptr;
}

}  // namespace vl
