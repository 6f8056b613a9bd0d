/*
 * Checks the quads that close the two ends of a terrain strip: their corners, texture coordinates
 * and triangle indices. A CapInput goes to buildHeadCap and buildTailCap, whose optional results
 * are compared corner by corner once and by bounding box elsewhere. The cases vary the render
 * mode, the direction of the end segment, the signs of the scales and the usability of the points.
 */
#include "terrain/builders/caps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "point_checks.h"

namespace vl {
namespace {

struct Span {
  float minX, maxX, minY, maxY;
};

// Seeded from the first corner, so no artificial extreme can survive into the result.
Span spanOf(const CapQuad& q) {
  Span s{q.positions[0].x, q.positions[0].x, q.positions[0].y, q.positions[0].y};
  for (const Vec3& p : q.positions) {
    s.minX = std::min(s.minX, p.x), s.maxX = std::max(s.maxX, p.x);
    s.minY = std::min(s.minY, p.y), s.maxY = std::max(s.maxY, p.y);
  }
  return s;
}

// Compares the box alone, so it says nothing about corner order; the head and tail corner lists
// cover that.
void expectSpan(const CapQuad& q, Span want, const char* what) {
  const Span s = spanOf(q);
  EXPECT_NEAR(s.minX, want.minX, 1e-4f) << what;
  EXPECT_NEAR(s.maxX, want.maxX, 1e-4f) << what;
  EXPECT_NEAR(s.minY, want.minY, 1e-4f) << what;
  EXPECT_NEAR(s.maxY, want.maxY, 1e-4f) << what;
}

const PointList kStraight{{0, 0}, {50, 0}, {100, 0}};

TEST(Caps, HeadAndTailQuadsInBothTangentModes) {
  CapInput in{kStraight, 64, 32, TerrainRenderMode::TANGENT_MODE};
  const auto head = buildHeadCap(in);
  const auto tail = buildTailCap(in);
  ASSERT_TRUE(head && tail);
  // Head: C, D, A, B — outer end first, u = 0 outside, u = 1 at the joint.
  const std::array<Vec3, 4> headCorners{{{-64, 0}, {-64, -32}, {0, 0}, {0, -32}}};
  for (int i = 0; i < 4; ++i) test::expectNear(head->positions[i], headCorners[i], 1e-4f, "head corner");
  EXPECT_EQ(head->uvs, (std::array<float, 8>{0, 0, 0, 1, 1, 0, 1, 1}));
  // Tail: E, B, C, D — mirrored texture.
  const std::array<Vec3, 4> tailCorners{{{100, 0}, {100, -32}, {164, 0}, {164, -32}}};
  for (int i = 0; i < 4; ++i) test::expectNear(tail->positions[i], tailCorners[i], 1e-4f, "tail corner");
  EXPECT_EQ(tail->uvs, (std::array<float, 8>{1, 0, 1, 1, 0, 0, 0, 1}));

  // Centring splits the 32 across the line, 16 to either side, and leaves the 64 along it
  // unchanged.
  in.mode = TerrainRenderMode::TANGENT_MODE_CENTER;
  expectSpan(*buildHeadCap(in), {-64, 0, -16, 16}, "centred head");
  expectSpan(*buildTailCap(in), {100, 164, -16, 16}, "centred tail");
  in.mode = TerrainRenderMode::VERTICAL_MODE;  // built in every mode, like the tangent one
  expectSpan(*buildHeadCap(in), {-64, 0, -32, 0}, "vertical head");
}

TEST(Caps, FollowTheEndSegmentsDirection) {
  // Curve leaving upwards: the head extends below the start, the lower side is +x.
  const PointList up{{0, 0}, {0, 100}};
  const auto head = buildHeadCap({up, 20, 10, TerrainRenderMode::TANGENT_MODE});
  ASSERT_TRUE(head);
  // The strip runs towards +y, so the head reaches 20 back to y = -20, and its 10 across lie on
  // the x axis from 0 to 10.
  expectSpan(*head, {0, 10, -20, 0}, "upward head");
}

TEST(Caps, IndicesFollowTheScales) {
  // The mirrored list swaps two corners of each triangle, which reverses the winding. One negative
  // axis needs that; two cancel out, as the {-1, -1, 1} row shows. Node and cap scale do not
  // cancel each other: with both negative in x the head stays mirrored.
  const std::array<uint32_t, 6> plain{0, 1, 2, 1, 3, 2}, mirrored{0, 2, 1, 1, 2, 3};
  struct Case {
    Vec3 nodeScale, capScale;
    std::array<uint32_t, 6> head, tail;
  } cases[] = {
      {{1, 1, 1}, {1, 1, 1}, plain, plain},
      {{-1, 1, 1}, {1, 1, 1}, mirrored, mirrored},
      {{-1, -1, 1}, {1, 1, 1}, plain, plain},
      {{1, 1, 1}, {-1, 1, 1}, mirrored, plain},  // only the head consults its own node's scale
      {{-1, 1, 1}, {-1, 1, 1}, mirrored, mirrored},
  };
  for (const auto& c : cases) {
    const CapInput in{kStraight, 64, 32, TerrainRenderMode::TANGENT_MODE, c.nodeScale, c.capScale};
    EXPECT_EQ(buildHeadCap(in)->indices, c.head);
    EXPECT_EQ(buildTailCap(in)->indices, c.tail);
  }
}

TEST(Caps, NeedTwoDistinctPointsAtTheirEnd) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const PointList none{}, one{{1, 1}}, same{{1, 1}, {1, 1}, {1, 1}};
  for (const PointList* pts : {&none, &one, &same}) {
    EXPECT_FALSE(buildHeadCap({*pts, 64, 32}));
    EXPECT_FALSE(buildTailCap({*pts, 64, 32}));
  }
  // A NaN size gives no quad even when the points are good.
  EXPECT_FALSE(buildHeadCap({kStraight, nan, 32}));
  // A repeated end point still gives the end a direction: the next distinct point.
  const PointList repeated{{0, 0}, {0, 0}, {50, 0}, {100, 0}, {100, 0}};
  expectSpan(*buildHeadCap({repeated, 64, 32}), {-64, 0, -32, 0}, "repeated head");
  expectSpan(*buildTailCap({repeated, 64, 32}), {100, 164, -32, 0}, "repeated tail");
  // The NaN point is passed over, so the head joins at {0, 0} and takes its direction from there.
  const PointList withNaN{{nan, 0}, {0, 0}, {100, 0}};
  expectSpan(*buildHeadCap({withNaN, 64, 32}), {-64, 0, -32, 0}, "NaN skipped");
}

}  // namespace
}  // namespace vl
