#include "terrain/builders/outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "point_checks.h"

namespace vl {
namespace {

using test::expectNear;

float distance(Vec3 a, Vec3 b) { return toVec2(a - b).length(); }

TEST(LineIntersection, BoundedUnboundedParallel) {
  EXPECT_EQ(lineIntersection({0, 0}, {10, 10}, {0, 10}, {10, 0}), (Vec2{5, 5}));
  EXPECT_FALSE(lineIntersection({0, 0}, {1, 1}, {0, 10}, {10, 0}));  // beyond the first segment
  EXPECT_EQ(lineIntersection({0, 0}, {1, 1}, {0, 10}, {10, 0}, true), (Vec2{5, 5}));
  EXPECT_FALSE(lineIntersection({0, 0}, {10, 0}, {0, 1}, {10, 1}, true));   // parallel
  EXPECT_FALSE(lineIntersection({0, 0}, {10, 0}, {5, 3}, {5, 3}, true));    // degenerate second line
}

TEST(TangentPos, RotatesTheDirectionCounterClockwise) {
  expectNear(tangentPos({0, 0}, {10, 0}, -kPi / 2, 5), {0, -5}, 1e-5f);
  expectNear(tangentPos({1, 1}, {1, 11}, kPi / 2, 2), {-1, 1}, 1e-5f);
  EXPECT_EQ(tangentPos({3, 4, 9}, {3, 4}, 1, 10), (Vec3{3, 4, 0}));  // no direction: the point
}

TEST(StripOutline, VerticalGroupsHangStraightDown) {
  const PointList seg{{0, 0}, {100, 80}, {250, -40}};
  const auto o = buildStripOutline({seg, {3, 4, 9}, TerrainRenderMode::VERTICAL_MODE, 64, {}});
  ASSERT_EQ(o.status, OutlineStatus::Ok);
  ASSERT_EQ(o.vertexes.size(), 12u);
  const Vec3 off{3, 4, 0};
  // Per pair a, b: a, a′, b, a′, b′, b.
  const Vec3 a = seg[0] + off, b = seg[1] + off;
  const Vec3 down{0, 64, 0};
  const PointList firstGroup(o.vertexes.begin(), o.vertexes.begin() + 6);
  EXPECT_EQ(firstGroup, (PointList{a, a - down, b, a - down, b - down, b}));
  for (std::size_t g = 0; g < 2; ++g) {
    EXPECT_EQ(o.vertexes[g * 6 + 1].y, o.vertexes[g * 6].y - 64);
    EXPECT_EQ(o.vertexes[g * 6 + 4].y, o.vertexes[g * 6 + 5].y - 64);
  }
}

TEST(StripOutline, TangentStraightRunUsesThePlainOffset) {
  PointList seg;
  for (int i = 0; i <= 6; ++i) seg.push_back({float(i * 50), 0});
  const auto o = buildStripOutline({seg, {}, TerrainRenderMode::TANGENT_MODE, 20, {}});
  ASSERT_EQ(o.vertexes.size(), 14u);
  for (std::size_t k = 0; k < seg.size(); ++k) {
    EXPECT_EQ(o.vertexes[2 * k], seg[k]);
    EXPECT_EQ(o.vertexes[2 * k + 1], (seg[k] - Vec3{0, 20, 0}));
  }
  EXPECT_EQ(o.parallelJoints, 5);  // one per inner joint
}

TEST(StripOutline, MitreClampAtRightAngleDependsOnSmoothness) {
  // Right turn: +x, then −y. The lower (right-hand) edges meet 10·√2 from the corner.
  const PointList corner{{0, 0}, {100, 0}, {100, -100}};
  struct Case {
    TerrainRenderMode mode;
    int smoothness;
    float expectedDistance;
  } cases[] = {
      {TerrainRenderMode::TANGENT_MODE, 16, 1.414f * 10},
      {TerrainRenderMode::TANGENT_MODE, 6, 10 * std::sqrt(2.0f)},
      {TerrainRenderMode::TANGENT_MODE_CENTER, 16, 1.414f * 5},
      {TerrainRenderMode::TANGENT_MODE_CENTER, 6, 5 * std::sqrt(2.0f)},
  };
  for (const auto& c : cases) {
    const auto o = buildStripOutline({corner, {}, c.mode, 10, {c.smoothness, false}});
    ASSERT_EQ(o.vertexes.size(), 6u);
    const Vec3 lower = o.vertexes[3];
    EXPECT_NEAR(distance(lower, corner[1]), c.expectedDistance, 1e-4f) << int(c.mode) << " s" << c.smoothness;
    // Pulled in along the same direction: the bisector, towards (−1, −1).
    EXPECT_NEAR(lower.x - corner[1].x, lower.y - corner[1].y, 1e-4f);
    if (c.mode == TerrainRenderMode::TANGENT_MODE) {
      EXPECT_EQ(o.vertexes[2], corner[1]);  // the upper vertex is the curve point
    } else {
      EXPECT_NEAR(distance(o.vertexes[2], corner[1]), c.expectedDistance, 1e-4f);
      EXPECT_GT(o.vertexes[2].x, corner[1].x);  // the upper mitre lies outside the turn
    }
  }
}

TEST(StripOutline, ClosedRingStartsAndEndsOnTheSamePair) {
  // A closed sampling: last point repeats the first.
  const PointList ring{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
  for (auto mode : {TerrainRenderMode::TANGENT_MODE, TerrainRenderMode::TANGENT_MODE_CENTER}) {
    const auto o = buildStripOutline({ring, {}, mode, 10, {16, true}});
    ASSERT_EQ(o.vertexes.size(), 10u);
    EXPECT_EQ(o.vertexes[0], o.vertexes[8]);
    EXPECT_EQ(o.vertexes[1], o.vertexes[9]);
    // The seam pair is mitred like every other corner, not a plain offset.
    const float d = distance(o.vertexes[1], ring[0]);
    EXPECT_NEAR(d, mode == TerrainRenderMode::TANGENT_MODE ? 14.14f : 7.07f, 1e-3f);
  }
  // Open: the first pair is the plain offset of the first segment.
  const auto open = buildStripOutline({ring, {}, TerrainRenderMode::TANGENT_MODE, 10, {16, false}});
  EXPECT_EQ(open.vertexes[1], (Vec3{0, -10, 0}));
}

TEST(StripOutline, BendRepairCutsARibAtAFartherUpperEdge) {
  // A tight right-hand U-turn, 20 apart, with a 40-thick band: the first leg's ribs reach
  // through the return leg.
  const PointList u{{0, 0}, {50, 0}, {100, 0}, {100, -20}, {50, -20}, {0, -20}};
  const auto t = tangentOutline(u, 40, {16, false});
  ASSERT_EQ(t.vertexes.size(), 12u);
  EXPECT_EQ(t.vertexes[3], (Vec3{50, -20, 0}));  // would be (50, −40) without the repair
  // Centre mode has no repair.
  const auto c = tangentCenterOutline(u, 80, {16, false});
  EXPECT_EQ(c.vertexes[3], (Vec3{50, -40, 0}));
}

TEST(StripOutline, NegativeThicknessCountsAsOneInTangentModes) {
  const PointList seg{{0, 0}, {100, 0}};
  EXPECT_EQ(tangentOutline(seg, -30, {}).vertexes[1], (Vec3{0, -1, 0}));
  EXPECT_EQ(tangentCenterOutline(seg, -30, {}).vertexes[1], (Vec3{0, -0.5f, 0}));
  const auto v = buildStripOutline({seg, {}, TerrainRenderMode::VERTICAL_MODE, -30, {}});
  EXPECT_EQ(v.vertexes[1], (Vec3{0, 30, 0}));  // vertical mode takes it as it is
}

TEST(StripOutline, DegenerateInputGivesStatusOrFiniteVertices) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const TerrainRenderMode modes[] = {TerrainRenderMode::VERTICAL_MODE, TerrainRenderMode::TANGENT_MODE,
                                     TerrainRenderMode::TANGENT_MODE_CENTER};
  for (auto mode : modes) {
    EXPECT_EQ(buildStripOutline({PointList{{5, 5}}, {}, mode, 10, {}}).status, OutlineStatus::TooFewSegmentPoints);
    EXPECT_EQ(buildStripOutline({{}, {}, mode, 10, {}}).status, OutlineStatus::TooFewSegmentPoints);
    EXPECT_EQ(buildStripOutline({PointList{{0, 0}, {nan, 0}}, {}, mode, 10, {}}).status, OutlineStatus::TooFewSegmentPoints);

    struct Fixture {
      const char* name;
      PointList seg;
      float thickness;
      Vec3 offset;
    } fixtures[] = {
        {"repeated middle point", {{0, 0}, {50, 0}, {50, 0}, {100, 30}}, 10, {}},
        {"repeated end point", {{0, 0}, {50, 0}, {50, 0}}, 10, {}},
        {"all points equal", {{4, 4}, {4, 4}, {4, 4}}, 10, {}},
        {"NaN point skipped", {{0, 0}, {nan, nan}, {50, 0}, {100, 0}}, 10, {}},
        {"NaN thickness", {{0, 0}, {50, 10}, {100, 0}}, nan, {}},
        {"infinite offset", {{0, 0}, {50, 10}, {100, 0}}, 10, {inf, 0, 0}},
        {"nearly parallel joint", {{0, 0}, {100, 0}, {200, 1e-6f}}, 10, {}},
    };
    for (const auto& f : fixtures)
      for (bool closed : {false, true}) {
        const auto o = buildStripOutline({f.seg, f.offset, mode, f.thickness, {16, closed}});
        EXPECT_EQ(o.status, OutlineStatus::Ok) << f.name;
        EXPECT_FALSE(o.vertexes.empty()) << f.name;
        test::expectAllFinite(o.vertexes, f.name);
      }
  }
  // A repeated point takes the direction of the next distinct one: the band stays below +x.
  const auto t = tangentOutline(PointList{{0, 0}, {50, 0}, {50, 0}, {100, 0}}, 10, {});
  for (std::size_t i = 1; i < t.vertexes.size(); i += 2) EXPECT_EQ(t.vertexes[i].y, -10) << i;
}

// The outline reads its points in place, adding the offset as it goes; it must be bit for bit
// the outline of the moved copy the builders used to make, also where a point is not finite or
// overflows once moved (then left out), on rings, and for the sign of a zero.
TEST(TangentOutline, ReadInPlaceEqualsTheOutlineOfAMovedCopy) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Fixture {
    const char* name;
    PointList points;
    Vec3 offset;
  } fixtures[] = {
      {"plain", {{0, 0}, {60, 20}, {130, -10}, {200, 40}}, {3, -4, 0}},
      {"zero offset on negative zeros", {{-0.0f, -0.0f}, {60, -0.0f}, {130, 10}, {-0.0f, 40}}, {}},
      {"NaN point", {{0, 0}, {nan, 5}, {80, 10}, {160, 0}}, {0, 5.2f, 0}},
      {"overflows once moved", {{0, 0}, {3e38f, 0}, {90, 10}, {180, 0}}, {3e38f, 0, 0}},
      {"tight bend", {{0, 0}, {40, 0}, {45, 3}, {40, 6}, {0, 6}}, {1, 1, 0}},
  };
  for (const auto& f : fixtures)
    for (bool closed : {false, true})
      for (TerrainRenderMode mode : {TerrainRenderMode::TANGENT_MODE, TerrainRenderMode::TANGENT_MODE_CENTER}) {
        PointList moved;
        for (const Vec3& p : f.points)
          if (p.isFinite()) moved.push_back(Vec3{p.x, p.y, 0} + f.offset);
        const OutlineOptions options{16, closed};
        const TangentOutline copy = mode == TerrainRenderMode::TANGENT_MODE ? tangentOutline(moved, 30, options)
                                                                            : tangentCenterOutline(moved, 30, options);
        const TangentOutline inPlace = offsetOutline(mode, f.points, f.offset, 30, options);
        ASSERT_EQ(inPlace.vertexes.size(), copy.vertexes.size()) << f.name;
        for (std::size_t i = 0; i < copy.vertexes.size(); ++i)
          for (int c = 0; c < 2; ++c) {
            const float a = c ? inPlace.vertexes[i].y : inPlace.vertexes[i].x;
            const float b = c ? copy.vertexes[i].y : copy.vertexes[i].x;
            EXPECT_TRUE(std::signbit(a) == std::signbit(b) && (a == b || (std::isnan(a) && std::isnan(b))))
                << f.name << " vertex " << i;
          }
        EXPECT_EQ(inPlace.parallelJoints, copy.parallelJoints) << f.name;
      }
}

}  // namespace
}  // namespace vl
