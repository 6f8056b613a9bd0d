// widget_align.h — the alignment rule of Widget as a plain function.
//
// Everything is in the parent's frame (design units, y up). The target rectangle is the parent's
// content rectangle, or the visible screen for a root node. Margins are absolute distances from
// the target's edges; the centre offsets are from the target's centre. With two opposite edges
// set, the node stretches (its content size changes, divided by its scale); with one edge, it is
// pinned at that margin; with a centre flag, centred plus the offset.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace vl {

namespace AlignFlags {
inline constexpr uint32_t TOP = 1;
inline constexpr uint32_t MID = 2;  // vertical centre
inline constexpr uint32_t BOT = 4;
inline constexpr uint32_t LEFT = 8;
inline constexpr uint32_t CENTER = 16;  // horizontal centre
inline constexpr uint32_t RIGHT = 32;
}  // namespace AlignFlags

struct AlignMargins {
  float top = 0, bottom = 0, left = 0, right = 0, horizontalCenter = 0, verticalCenter = 0;
};

struct AlignedBox {
  Vec3 position;
  Size size;
};

/// `scale` is the node's own scale (its magnitude places the box; a zero scale keeps the size).
AlignedBox alignBox(uint32_t flags, const AlignMargins& m, Rect target, Vec3 position, Size size, Vec2 anchor,
                    Vec2 scale);

}  // namespace vl
