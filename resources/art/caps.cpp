// End caps that terrains put on the ends of a strip. A cap quad has u = 0 at its outer end and
// u = 1 where it meets the strip (the head shows the image as it is, the tail mirrored), so the
// images end on the left and meet the strip on the right. Each is painted pointing right, away
// from the strip, and then mirrored into place.
#include <algorithm>
#include <cmath>

#include "painters.hpp"
#include "texture_helpers.hpp"

namespace art {
namespace {

Canvas mirroredLeftRight(const Canvas& in) {
  Canvas out(in.width(), in.height());
  for (int y = 0; y < in.height(); ++y)
    for (int x = 0; x < in.width(); ++x) out.at(in.width() - 1 - x, y) = in.at(x, y);
  return out;
}

}  // namespace

Canvas paintCapsuleCap() {
  Canvas c(64, 32);
  const Vec2 end{48.5f, 16.0f};
  const float radius = 15.0f;
  // Flat where it meets the strip, rounded at the outer end.
  auto shape = [=](Vec2 p) {
    float box = std::max({p.y - 31.0f, 1.0f - p.y, p.x - end.x});
    return std::min(box, circleDistance(p, end, radius));
  };
  paint(c, Bounds{0, 0, 64, 32}, shape, [=](Vec2 p) {
    float across = clamp01(p.x / 63.0f);
    Rgba col = mix(rgb255(255, 210, 228), rgb255(140, 82, 204), smoothstep(0.0f, 1.0f, across));
    float vertical = (p.y - 16.0f) / 15.0f;  // -1 top .. 1 bottom
    col = scaled(col, 1.04f - 0.16f * vertical);
    // A soft highlight along the upper third, and a darker violet rim.
    col = mix(col, rgb255(255, 255, 255), 0.35f * std::exp(-std::pow((p.y - 7.0f) / 2.6f, 2.0f)) * (1 - 0.5f * across));
    float inside = -shape(p);
    return mix(rgb255(96, 44, 150), col, smoothstep(0.4f, 1.6f, inside));
  });
  return mirroredLeftRight(c);
}

Canvas paintVineSprig() {
  Canvas c(32, 32);
  // Everything stays within rows 5..26, the frame's rectangle.
  std::vector<Vec2> stem = quadratic({0, 16.0f}, {10, 17.0f}, {21, 16.0f}, 10);
  const Rgba greens[] = {rgb255(50, 116, 36), rgb255(76, 146, 46), rgb255(104, 172, 58)};
  struct Leaf {
    Vec2 base;
    float heading, length;
    int colour;
  };
  // Pairs along the stem, leaning forward more towards the tip, and one leaf at the tip.
  const Leaf leaves[] = {{{2.5f, 16.3f}, -1.15f, 9.0f, 0}, {{3.0f, 16.3f}, 1.15f, 9.0f, 0},
                         {{9.5f, 16.6f}, -0.9f, 10.0f, 1}, {{10.0f, 16.6f}, 0.9f, 10.0f, 1},
                         {{16.0f, 16.3f}, -0.62f, 9.0f, 2}, {{16.5f, 16.3f}, 0.62f, 9.0f, 2},
                         {{20.0f, 16.0f}, 0.0f, 11.5f, 1}};
  for (const Leaf& leaf : leaves) {
    std::vector<Vec2> outline = leafShape(leaf.base, leaf.heading, leaf.length, leaf.length * 0.6f);
    Rgba colour = greens[leaf.colour];
    paint(
        c, boundsOf(outline), [&](Vec2 p) { return polygonDistance(p, outline); },
        [=](Vec2 p) {
          Vec2 local = rotated(p - leaf.base, -leaf.heading);
          Rgba col = scaled(colour, 0.9f + 0.18f * std::tanh(local.y));
          return mix(col, scaled(colour, 0.6f), (1 - smoothstep(0.2f, 0.6f, std::abs(local.y))) * 0.6f);
        });
  }
  paint(c, Bounds{0, 12, 24, 20}, [&](Vec2 p) { return taperedStrokeDistance(p, stem, 1.4f, 0.7f); }, rgb255(52, 96, 30));
  return mirroredLeftRight(c);
}

}  // namespace art
