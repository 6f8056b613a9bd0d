// The hill-climb car: a body seen from the side, facing right (+x), and its tyre. The wheels are
// separate sprites, so the body has its wheel arches cut out where the wheels turn.
#include <algorithm>
#include <cmath>

#include "painters.hpp"
#include "texture_helpers.hpp"

namespace art {

namespace {

constexpr float kPi = 3.14159265f;

// Wheel centres in image pixels. The scene draws the 256 x 128 image at 252 x 100 with the wheels
// 82 px behind / 81 px ahead of the body centre and 43.7 px below it, so in the image's frame
// they sit near the bottom edge and the arches are taller than wide.
const Vec2 kRearWheel{44, 120}, kFrontWheel{210, 120};
constexpr float kArchRx = 37, kArchRy = 45;

float bodyDistance(Vec2 p) {
  static const std::vector<Vec2> outline = {
      {8, 102},  {4, 84},   {4, 58},   {10, 44},  {20, 40},  {74, 38},  {80, 33},  {88, 33},
      {92, 40},  {94, 50},  {146, 50}, {152, 46}, {168, 43}, {230, 50}, {244, 58}, {251, 70},
      {252, 90}, {246, 102}};
  float d = polygonDistance(p, outline);
  d = std::max(d, -ellipseDistance(p, kRearWheel, kArchRx, kArchRy));
  d = std::max(d, -ellipseDistance(p, kFrontWheel, kArchRx, kArchRy));
  return d;
}

/// Paints a detail clipped to the body.
void paintOnBody(Canvas& c, Bounds b, const Distance& detail, const Shader& shade) {
  paint(c, b, [&](Vec2 p) { return std::max(detail(p), bodyDistance(p)); }, shade);
}
void paintOnBody(Canvas& c, Bounds b, const Distance& detail, Rgba colour) {
  paintOnBody(c, b, detail, [colour](Vec2) { return colour; });
}

}  // namespace

Canvas paintCarBody() {
  Canvas c(256, 128);
  // Behind the body: the seat back and the windscreen.
  paint(c, Bounds{76, 18, 100, 52}, [](Vec2 p) { return roundedBoxDistance(p, {87, 36}, {8, 16}, 6); },
        [](Vec2 p) { return mix(rgb255(112, 70, 44), rgb255(70, 40, 26), clamp01((p.x - 79) / 16)); });
  std::vector<Vec2> glass = {{150, 48}, {160, 20}, {166, 20}, {160, 46}};
  paint(c, boundsOf(glass), [&](Vec2 p) { return polygonDistance(p, glass); }, rgb255(196, 228, 248, 150));
  paint(c, boundsOf(glass).grown(2), [&](Vec2 p) { return std::abs(polygonDistance(p, glass)) - 0.8f; },
        rgb255(60, 60, 70));
  std::vector<Vec2> wheelRim = arc({138, 44}, 6, 9, 0, 2 * kPi, 24);  // steering wheel, seen edge-on
  paint(c, Bounds{128, 32, 148, 56}, [&](Vec2 p) { return polylineDistance(p, wheelRim) - 1.2f; }, rgb255(40, 40, 44));

  // The body, lit from above: bright top edge, deep red flanks, dark sill.
  paint(c, Bounds{0, 30, 256, 106}, bodyDistance, [](Vec2 p) {
    float t = clamp01((p.y - 34) / 70);
    Rgba col = mix(rgb255(240, 78, 62), rgb255(204, 30, 32), smoothstep(0.0f, 0.35f, t));
    col = mix(col, rgb255(136, 14, 20), smoothstep(0.6f, 0.95f, t));
    float edge = -bodyDistance(p);
    return mix(rgb255(84, 8, 12), col, smoothstep(0.6f, 2.0f, edge));  // dark outline
  });
  // A glossy highlight line along the upper flank.
  paintOnBody(c, Bounds{8, 52, 248, 60}, [](Vec2 p) { return std::abs(p.y - 55.5f) - 1.2f; }, rgb255(255, 170, 150, 170));
  // White racing stripe.
  paintOnBody(c, Bounds{6, 64, 250, 74}, [](Vec2 p) { return std::abs(p.y - 68.5f) - 2.6f; }, rgb255(246, 240, 236));
  // Dark trim around the wheel arches.
  for (Vec2 wheel : {kRearWheel, kFrontWheel}) {
    paintOnBody(
        c, Bounds{wheel.x - kArchRx - 5, wheel.y - kArchRy - 5, wheel.x + kArchRx + 5, 128},
        [wheel](Vec2 p) { return ellipseDistance(p, wheel, kArchRx + 4, kArchRy + 4); }, rgb255(58, 18, 20));
  }
  // Door seam and handle.
  paintOnBody(c, Bounds{98, 50, 104, 104}, [](Vec2 p) { return std::abs(p.x - 101) - 0.7f; }, rgb255(110, 10, 16));
  paintOnBody(c, Bounds{110, 58, 126, 64}, [](Vec2 p) { return roundedBoxDistance(p, {118, 61}, {6, 1.6f}, 1.6f); },
              rgb255(220, 210, 210));
  // Headlight at the front, tail light at the back.
  paintOnBody(c, Bounds{238, 58, 256, 80}, [](Vec2 p) { return ellipseDistance(p, {248, 68}, 4.5f, 6); },
              [](Vec2 p) { return mix(rgb255(255, 250, 210), rgb255(250, 200, 60), clamp01(length(p - Vec2{247, 66}) / 6)); });
  paintOnBody(c, Bounds{0, 46, 14, 64}, [](Vec2 p) { return roundedBoxDistance(p, {6, 55}, {3.5f, 6}, 2); },
              rgb255(255, 120, 40));
  // Bumpers.
  paint(c, Bounds{0, 84, 22, 104}, [](Vec2 p) { return roundedBoxDistance(p, {9, 94}, {8, 6}, 4); }, rgb255(52, 52, 58));
  paint(c, Bounds{234, 84, 256, 104}, [](Vec2 p) { return roundedBoxDistance(p, {246, 94}, {8, 6}, 4); },
        rgb255(52, 52, 58));
  return c;
}

Canvas paintTyre() {
  Canvas c(64, 64);
  const Vec2 centre{32, 32};
  // Rubber with tread blocks around the edge; content stays within pixels 1..62.
  paint(c, Bounds{0, 0, 64, 64}, [=](Vec2 p) { return circleDistance(p, centre, 30.8f); }, [=](Vec2 p) {
    Vec2 d = p - centre;
    float r = length(d), a = std::atan2(d.y, d.x);
    float tread = smoothstep(0.3f, 0.6f, std::cos(18 * a)) * smoothstep(26.5f, 28.5f, r);
    Rgba col = mix(rgb255(66, 66, 72), rgb255(40, 40, 44), smoothstep(20.0f, 30.0f, r));
    return mix(col, rgb255(26, 26, 30), tread * 0.8f);
  });
  // Lighter metal hub: a dark well with a cross of spokes and a cap.
  paint(c, Bounds{10, 10, 54, 54}, [=](Vec2 p) { return circleDistance(p, centre, 19.5f); }, [=](Vec2 p) {
    float r = length(p - centre);
    return mix(rgb255(178, 182, 190), rgb255(140, 144, 152), smoothstep(16.0f, 19.5f, r));
  });
  paint(c, Bounds{14, 14, 50, 50}, [=](Vec2 p) { return circleDistance(p, centre, 15.5f); }, rgb255(92, 96, 106));
  auto spokes = [=](Vec2 p) {
    Vec2 d = p - centre;
    float arm = std::min(std::abs(d.x), std::abs(d.y)) - 2.6f;
    return std::max(arm, length(d) - 16.5f);
  };
  paint(c, Bounds{14, 14, 50, 50}, spokes, [=](Vec2 p) {
    return mix(rgb255(214, 218, 224), rgb255(168, 172, 180), clamp01(length(p - centre) / 16));
  });
  paint(c, Bounds{24, 24, 40, 40}, [=](Vec2 p) { return circleDistance(p, centre, 5.5f); }, [=](Vec2 p) {
    Rgba col = mix(rgb255(236, 238, 242), rgb255(150, 154, 162), clamp01((p.x + p.y - 58) / 10));
    return mix(rgb255(80, 84, 92), col, smoothstep(0.4f, 1.4f, -circleDistance(p, centre, 5.5f)));
  });
  return c;
}

}  // namespace art
