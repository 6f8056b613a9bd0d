// The driver cartoon: two white cats side by side, waving, on a pale blue-grey card. Nine frames
// make one loop: every moving part follows sin(2 pi * frame / 9), so frame 8 leads back into
// frame 0 as smoothly as any other pair.
#include <algorithm>
#include <cmath>

#include "painters.hpp"
#include "texture_helpers.hpp"

namespace art {

namespace {

constexpr float kPi = 3.14159265f;
const Rgba kInk = rgb255(86, 88, 102);   // outlines
const Rgba kFur = rgb255(252, 252, 250);
const Rgba kPink = rgb255(255, 150, 172);

struct CatPose {
  float x;         // centre of the body
  float side;      // -1: waves with its left arm (towards -x), +1 with its right arm
  float bob;       // vertical shift of the whole cat, pixels
  float headTilt;  // radians
  float armAngle;  // waving arm, radians from straight up, outwards positive
};

/// Outline first (the shape grown by the line width), then the fill: one clean outline around a
/// union of parts, none between them.
void paintOutlined(Canvas& c, Bounds b, const Distance& shape, const Shader& fill) {
  paint(c, b.grown(2), [&](Vec2 p) { return shape(p) - 1.3f; }, kInk);
  paint(c, b, shape, fill);
}

void paintCat(Canvas& c, const CatPose& pose) {
  const float x = pose.x, y = pose.bob;
  const Vec2 head{x, 38 + y};
  auto inHead = [&](Vec2 p) { return head + rotated(p - head, -pose.headTilt); };  // to the untilted head frame

  // Soft shadow on the floor.
  paintSoft(c, Bounds{x - 14, 73, x + 14, 79}, [=](Vec2 p) { return ellipseDistance(p, {x, 76}, 12, 2.2f); },
            rgb255(120, 130, 150, 110), 2.5f);

  // Tail, curling up behind the body on the waving side.
  const float s = pose.side;
  std::vector<Vec2> tail = quadratic({x + s * 8, 70 + y}, {x + s * 20, 70 + y}, {x + s * 17, 54 + y}, 12);
  paintOutlined(c, boundsOf(tail).grown(3), [tail](Vec2 p) { return taperedStrokeDistance(p, tail, 2.6f, 2.0f); },
                [](Vec2) { return kFur; });

  // Body, head and ears as one silhouette.
  auto ear = [&](float dir) {
    return std::vector<Vec2>{{head.x + dir * 4, head.y - 10}, {head.x + dir * 11.5f, head.y - 17},
                             {head.x + dir * 12.5f, head.y - 5}};
  };
  std::vector<Vec2> earL = ear(-1), earR = ear(1);
  auto silhouette = [&](Vec2 p) {
    Vec2 q = inHead(p);
    float d = ellipseDistance(p, {x, 61 + y}, 11.5f, 13.5f);
    d = std::min(d, ellipseDistance(q, head, 14.5f, 12.5f));
    d = std::min(d, polygonDistance(q, earL) - 1.2f);
    d = std::min(d, polygonDistance(q, earR) - 1.2f);
    return d;
  };
  paintOutlined(c, Bounds{x - 18, 14 + y, x + 18, 76 + y}, silhouette, [&](Vec2 p) {
    // A little shade on the lower body and along the bottom of the head.
    float shade = 1 - 0.08f * smoothstep(60 + y, 75 + y, p.y) - 0.06f * smoothstep(44 + y, 50 + y, p.y) *
                                                                   (1 - smoothstep(50 + y, 54 + y, p.y));
    return scaled(kFur, shade);
  });

  // Face, drawn in the head's tilted frame.
  auto face = [&](Bounds b, auto distance, Rgba colour) {
    paint(c, b, [&](Vec2 p) { return distance(inHead(p)); }, colour);
  };
  Bounds headBox{x - 16, 20 + y, x + 16, 52 + y};
  for (float dir : {-1.0f, 1.0f}) {
    std::vector<Vec2> inner = {{head.x + dir * 6, head.y - 10.5f}, {head.x + dir * 10.8f, head.y - 14.5f},
                               {head.x + dir * 11.3f, head.y - 7}};
    face(headBox, [inner](Vec2 q) { return polygonDistance(q, inner); }, rgb255(255, 186, 200));
    Vec2 eye{head.x + dir * 5.5f, head.y - 0.5f};
    face(headBox, [eye](Vec2 q) { return ellipseDistance(q, eye, 1.9f, 2.4f); }, rgb255(34, 34, 44));
    Vec2 glint = eye + Vec2{-0.6f, -0.9f};
    face(headBox, [glint](Vec2 q) { return circleDistance(q, glint, 0.6f); }, rgb255(255, 255, 255));
    Vec2 cheek{head.x + dir * 9.0f, head.y + 4.2f};
    face(headBox, [cheek](Vec2 q) { return ellipseDistance(q, cheek, 3.0f, 1.9f); }, withAlpha(kPink, 0.85f));
  }
  std::vector<Vec2> nose = {{head.x - 1.4f, head.y + 2.2f}, {head.x + 1.4f, head.y + 2.2f}, {head.x, head.y + 3.6f}};
  face(headBox, [nose](Vec2 q) { return polygonDistance(q, nose) - 0.3f; }, rgb255(240, 120, 140));
  std::vector<Vec2> mouth = {{head.x - 3, head.y + 4.6f}, {head.x - 1.5f, head.y + 5.6f}, {head.x, head.y + 4.4f},
                             {head.x + 1.5f, head.y + 5.6f}, {head.x + 3, head.y + 4.6f}};
  face(headBox, [mouth](Vec2 q) { return polylineDistance(q, mouth) - 0.45f; }, kInk);

  // Two feet under the body, then the waving arm, raised and swinging from the shoulder.
  for (float dir : {-1.0f, 1.0f}) {
    Vec2 foot{x + dir * 5.0f, 73.5f + y};
    paintOutlined(c, Bounds{foot.x - 6, foot.y - 5, foot.x + 6, foot.y + 5},
                  [foot](Vec2 p) { return ellipseDistance(p, foot, 4.4f, 2.8f); }, [](Vec2) { return kFur; });
  }
  Vec2 shoulder{x + s * 9.0f, 54 + y};
  float a = pose.armAngle;
  Vec2 paw = shoulder + Vec2{s * std::sin(a), -std::cos(a)} * 11.0f;
  std::vector<Vec2> arm = {shoulder, paw};
  paintOutlined(c, boundsOf(arm).grown(6),
                [=](Vec2 p) {
                  return std::min(taperedStrokeDistance(p, arm, 3.2f, 3.0f), circleDistance(p, paw, 3.9f));
                },
                [](Vec2) { return kFur; });
  face(Bounds{paw.x - 3, paw.y - 3, paw.x + 3, paw.y + 3}, [&](Vec2 q) { return circleDistance(q, inHead(paw), 1.3f); },
       withAlpha(kPink, 0.9f));
}

}  // namespace

Canvas paintWavingCats(int frame) {
  Canvas c(80, 80);
  const float phase = 2 * kPi * static_cast<float>(frame % 9) / 9.0f;
  fillPixels(c, [](float u, float v, int, int) {
    // Pale blue-grey, a touch lighter in the middle.
    float glow = 1 - 0.6f * ((u - 0.5f) * (u - 0.5f) + (v - 0.45f) * (v - 0.45f));
    Rgba col = scaled(rgb255(200, 210, 222), 0.94f + 0.08f * glow);
    col.a = 1;
    return col;
  });
  // The two cats wave out of step, so one arm is up while the other swings down.
  paintCat(c, {25, -1, 0.8f * std::sin(2 * phase), 0.08f * std::sin(phase), 0.75f + 0.45f * std::sin(phase)});
  paintCat(c, {55, 1, 0.8f * std::sin(2 * phase + kPi), -0.08f * std::sin(phase + kPi), 0.75f + 0.45f * std::sin(phase + kPi)});
  return c;
}

}  // namespace art
