/*
 * Places a box in a target rectangle by solving x and y separately with one rule: stretching
 * between two edges beats a single edge, which beats centring.
 */
#include "engine/ui/widget_align.h"

#include <cmath>

namespace vl {
namespace {

/// One axis: returns the new position and size along it.
void alignAxis(bool lowSet, bool midSet, bool highSet, float low, float mid, float high, float targetStart,
               float targetExtent, float anchor, float scale, float& pos, float& size) {
  const float s = std::fabs(scale);
  if (lowSet && highSet) {
    // Size comes first because pos uses it: target 0 to 100, margins 10 and 20, scale 2 give size
    // 35, and anchor 0.5 puts pos at 45, covering 10 to 80.
    if (s > 0) size = (targetExtent - low - high) / s;
    pos = targetStart + low + anchor * size * s;
  } else if (lowSet) {
    pos = targetStart + low + anchor * size * s;
  } else if (highSet) {
    pos = targetStart + targetExtent - high - (1 - anchor) * size * s;
  } else if (midSet) {
    // An anchor other than 0.5 shifts pos so the box itself stays centred.
    pos = targetStart + targetExtent / 2 + mid + (anchor - 0.5f) * size * s;
  }
}

}  // namespace

AlignedBox alignBox(uint32_t flags, const AlignMargins& m, Rect target, Vec3 position, Size size, Vec2 anchor,
                    Vec2 scale) {
  using namespace AlignFlags;
  // An axis with no flags keeps these inputs.
  AlignedBox out{position, size};
  alignAxis(flags & LEFT, flags & CENTER, flags & RIGHT, m.left, m.horizontalCenter, m.right, target.x, target.width,
            anchor.x, scale.x, out.position.x, out.size.width);
  alignAxis(flags & BOT, flags & MID, flags & TOP, m.bottom, m.verticalCenter, m.top, target.y, target.height,
            anchor.y, scale.y, out.position.y, out.size.height);
  return out;
}

}  // namespace vl
