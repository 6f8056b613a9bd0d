// hex_colour.h — "#RRGGBB" / "#RRGGBBAA" colour texts, as the widgets write their fixed colours.
#pragma once

#include <string_view>

#include "engine/core/math.h"

namespace vl {

/// Parses "#RRGGBB" or "#RRGGBBAA" (the "#" is optional). A malformed text gives white, so a
/// typo shows as an untinted plate rather than as garbage.
constexpr Color hexColour(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return Color::white();
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  uint8_t ch[4] = {255, 255, 255, 255};
  for (size_t i = 0; i < text.size() / 2; ++i) {
    const int hi = digit(text[2 * i]), lo = digit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return Color::white();
    ch[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return {ch[0], ch[1], ch[2], ch[3]};
}

}  // namespace vl
