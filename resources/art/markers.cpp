// Markers and plain shapes. They are white or nearly so because sprites tint them: a tint
// multiplies, so white takes the tint colour and the dark symbols stay dark.
#include <cmath>

#include "painters.hpp"
#include "texture_helpers.hpp"

namespace art {

namespace {

constexpr float kPi = 3.14159265f;
const Rgba kSlateBlue = rgb255(50, 58, 110);

/// White disc with a faint grey rim, so it stays visible on white backgrounds.
void paintWhiteDisc(Canvas& c, Vec2 centre, float radius) {
  paint(c, Bounds{centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius},
        [=](Vec2 p) { return circleDistance(p, centre, radius); },
        [=](Vec2 p) {
          float r = length(p - centre) / radius;
          Rgba col = mix(rgb255(255, 255, 255), rgb255(236, 239, 244), smoothstep(0.5f, 0.95f, r));
          return mix(col, rgb255(200, 206, 216), smoothstep(radius - 3.0f, radius - 1.0f, r * radius));
        });
}

}  // namespace

Canvas paintArrowMarker() {
  Canvas c(128, 128);
  paintWhiteDisc(c, {64, 64}, 62);
  // Arrowhead pointing right (+x), with a notched back.
  std::vector<Vec2> arrow = {{38, 30}, {98, 64}, {38, 98}, {54, 64}};
  paint(c, boundsOf(arrow), [&](Vec2 p) { return polygonDistance(p, arrow); }, kSlateBlue);
  return c;
}

Canvas paintStarMarker() {
  Canvas c(128, 128);
  paintWhiteDisc(c, {64, 64}, 62.4f);  // within pixels 1..126, the frame's rectangle
  std::vector<Vec2> star = regularStar({64, 67}, 48, 20, 5, -kPi / 2);
  paint(c, boundsOf(star), [&](Vec2 p) { return polygonDistance(p, star); }, kSlateBlue);
  return c;
}

Canvas paintCapsuleBar() {
  Canvas c(82, 32);
  // Round ends of radius 15 fit inside the 22 (left) and 18 (right) pixel cap insets.
  paint(c, Bounds{0, 0, 82, 32}, [](Vec2 p) { return roundedBoxDistance(p, {41, 16}, {40, 15}, 15); },
        [](Vec2 p) {
          float d = -roundedBoxDistance(p, {41, 16}, {40, 15}, 15);
          return mix(rgb255(206, 212, 222), rgb255(255, 255, 255), smoothstep(0.5f, 2.5f, d));
        });
  return c;
}

Canvas paintWhiteSquare() { return Canvas(2, 2, rgb255(255, 255, 255)); }

}  // namespace art
