/*
 * Checks how a canvas shape becomes the visible part of the design space, and that the projection
 * agrees with it. Height stays fixed at 720 units while width follows the aspect ratio. The second
 * test feeds one aspect and camera position to both the rectangle and the matrix, then compares
 * them at two opposite corners.
 */
#include "engine/render/screen_adapt.h"

#include <gtest/gtest.h>

#include <limits>

namespace vl::gfx {
namespace {

TEST(ScreenAdapt, FixedHeightWidthFollowsTheCanvas) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float w, h;
    Size expected;
  } cases[] = {
      {1280, 720, {1280, 720}},
      {1440, 720, {1440, 720}},
      {2560, 1280, {1440, 720}},  // any 2:1 canvas
      {720, 720, {720, 720}},
      {640, 720, {640, 720}},
      {1280, 0, {720, 720}},      // degenerate canvases count as square
      {nan, 720, {720, 720}},
  };
  for (const auto& c : cases) EXPECT_EQ(visibleDesignSize(c.w, c.h), c.expected) << c.w << " x " << c.h;
}

TEST(ScreenAdapt, ProjectionMapsTheVisibleRectToClipSpace) {
  const struct {
    float aspect;
    Vec2 camera;
    Rect expected;
  } cases[] = {
      {1280.0f / 720, {640, 360}, {0, 0, 1280, 720}},
      {2, {640, 360}, {-80, 0, 1440, 720}},
      {2, {0, 0}, {-720, -360, 1440, 720}},
  };
  for (const auto& c : cases) {
    // 360 is half the visible height. At aspect 2 the width is 720 * 2 = 1440, so a camera at x =
    // 640 sees from 640 - 720 = -80.
    const Rect r = visibleRect(c.camera, 360, c.aspect);
    EXPECT_FLOAT_EQ(r.x, c.expected.x);
    EXPECT_FLOAT_EQ(r.width, c.expected.width);
    EXPECT_FLOAT_EQ(r.height, c.expected.height);

    const Mat4 view = Mat4::fromTRS({c.camera.x, c.camera.y, 1000}, 0, {1, 1, 1}).affineInverse();
    const Mat4 clip = orthoProjection(360, c.aspect, 1, 2000) * view;
    const Vec3 lo = clip.transformPoint({r.x, r.y, 0});
    // The rectangle's y has no direct comparison; mapping both corners to -1 and 1 pins it.
    const Vec3 hi = clip.transformPoint({r.x + r.width, r.y + r.height, 0});
    EXPECT_NEAR(lo.x, -1, 1e-5);
    EXPECT_NEAR(lo.y, -1, 1e-5);
    EXPECT_NEAR(hi.x, 1, 1e-5);
    EXPECT_NEAR(hi.y, 1, 1e-5);
    EXPECT_GT(lo.z, -1);  // z = 0 lies between the near and far planes
    EXPECT_LT(lo.z, 1);
  }
}

}  // namespace
}  // namespace vl::gfx
