// Sprite vertex builders: simple quads and nine-patches in the node's frame.
#include <gtest/gtest.h>

#include "engine/ui/sprite_geometry.h"

using namespace vl;

namespace {

// Full-image corners, v = 0 at the top row: BL, BR, TL, TR.
constexpr FrameUV kFullUV{0, 1, 1, 1, 0, 0, 1, 0};

}  // namespace

TEST(SlicedSprite, StretchedCapsuleBarKeepsItsEndCapsAndStretchesOnlyTheMiddle) {
  // The rope scenes' bar: an 82 × 32 frame with insets left 22, top 14, right 18, bottom 13.
  const SpriteGeometry g = buildSlicedSprite({3951.088f, 68.267f}, {0.5f, 0.5f}, kFullUV, {82, 32}, {22, 14, 18, 13});
  ASSERT_EQ(g.positions.size(), 16u);
  ASSERT_EQ(g.indices.size(), 54u);
  const float left = -3951.088f / 2, bottom = -68.267f / 2;
  // Columns of the bottom row, rows of the left column.
  EXPECT_NEAR(g.positions[0].x, left, 1e-3);
  EXPECT_NEAR(g.positions[1].x - g.positions[0].x, 22, 1e-3);
  EXPECT_NEAR(g.positions[3].x - g.positions[2].x, 18, 1e-3);
  EXPECT_NEAR(g.positions[2].x - g.positions[1].x, 3951.088f - 40, 1e-2);
  EXPECT_NEAR(g.positions[0].y, bottom, 1e-3);
  EXPECT_NEAR(g.positions[4].y - g.positions[0].y, 13, 1e-3);
  EXPECT_NEAR(g.positions[12].y - g.positions[8].y, 14, 1e-3);
  // The corner cells map to the frame's corner pixels.
  EXPECT_NEAR(g.uvs[1].x, 22.0f / 82, 1e-6);
  EXPECT_NEAR(g.uvs[2].x, 1 - 18.0f / 82, 1e-6);
  EXPECT_NEAR(g.uvs[4].y, 1 - 13.0f / 32, 1e-6);
  EXPECT_NEAR(g.uvs[8].y, 14.0f / 32, 1e-6);
}

TEST(SlicedSprite, ContentSmallerThanTheInsetsSqueezesTheCapsWithoutFolding) {
  struct Case {
    const char* name;
    Size content;
  };
  for (const Case& c : {Case{"narrower than left + right", {20, 40}}, Case{"zero size", {0, 0}},
                        Case{"exactly the insets", {40, 27}}}) {
    SCOPED_TRACE(c.name);
    const SpriteGeometry g = buildSlicedSprite(c.content, {0, 0}, kFullUV, {82, 32}, {22, 14, 18, 13});
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col + 1 < 4; ++col) {
        const Vec2 a = g.positions[size_t(row * 4 + col)], b = g.positions[size_t(row * 4 + col + 1)];
        EXPECT_TRUE(a.isFinite());
        EXPECT_LE(a.x, b.x + 1e-4f);  // columns never cross
      }
    EXPECT_NEAR(g.positions[3].x, c.content.width, 1e-4);
    EXPECT_NEAR(g.positions[15].y, c.content.height, 1e-4);
  }
}

TEST(SimpleSprite, FillsTheContentRectangleAroundTheAnchor) {
  struct Case {
    Size size;
    Vec2 anchor;
    Vec2 bottomLeft, topRight;
  };
  for (const Case& c : {Case{{100, 50}, {0.5f, 0.5f}, {-50, -25}, {50, 25}}, Case{{100, 50}, {0, 0}, {0, 0}, {100, 50}},
                        Case{{80, 80}, {1, 0.25f}, {-80, -20}, {0, 60}}}) {
    const SpriteGeometry g = buildSimpleSprite(c.size, c.anchor, kFullUV);
    EXPECT_EQ(g.positions.front(), c.bottomLeft);
    EXPECT_EQ(g.positions.back(), c.topRight);
    EXPECT_EQ(g.uvs.front(), (Vec2{0, 1}));  // bottom-left samples the image's bottom row
  }
}
