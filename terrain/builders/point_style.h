// point_style.h — what a control point carries besides its position: a width scale and whether
// the curve turns sharply there.
//
// A strip holds one per control point (Vorlane::pointStyles), in the control points' order; an
// empty list, or one shorter than the points, means the defaults for the points it does not
// reach, so a strip that sets none builds exactly as one from before these existed.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace vl {

struct PointStyle {
  /// Factor on the band's thickness at this point (1: the strip's thickness).
  float widthScale = 1;
  /// The curve passes through this point with a kink: the tangent is not shared across it.
  bool sharp = false;
  bool operator==(const PointStyle&) const = default;
};

using PointStyles = std::vector<PointStyle>;

/// The style of control point i: its entry, or the default past the list's end.
inline PointStyle styleAt(std::span<const PointStyle> styles, std::size_t i) {
  return i < styles.size() ? styles[i] : PointStyle{};
}

/// Whether any point differs from the default (the strip then takes the plain path when not).
inline bool anyStyled(std::span<const PointStyle> styles) {
  for (const PointStyle& s : styles)
    if (!(s == PointStyle{})) return true;
  return false;
}

/// `styles` with its trailing default entries dropped: empty when every point is plain.
inline PointStyles trimmedStyles(PointStyles styles) {
  while (!styles.empty() && styles.back() == PointStyle{}) styles.pop_back();
  return styles;
}

}  // namespace vl
