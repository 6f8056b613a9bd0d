// marker_colour.h — a marker tint that matches the terrain texture.
//
//   Vorlane's spFrame setter, steps 2 to 5 → markerColourFromTexels
//
// The 4 × 4 texel block at the middle of the texture's left edge (left column 0, top row
// H / 2 − 2, rows counted from the top) is averaged, lightened by 0.16 in HSL (at most 0.95) and
// turned back into RGB. The component then caps the alpha at 200 through its gizmoColor setter.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/core/math.h"

namespace vl {

inline constexpr double kMarkerLighten = 0.16;
inline constexpr double kMarkerMaxLightness = 0.95;

/// `rgba`: 8-bit RGBA texels, row 0 at the top, `width` × `height`. A texture smaller than the
/// block averages the texels it has. None for a zero-size texture or a buffer shorter than
/// width × height × 4.
std::optional<Color> markerColourFromTexels(std::span<const uint8_t> rgba, int width, int height, uint8_t alpha);

}  // namespace vl
