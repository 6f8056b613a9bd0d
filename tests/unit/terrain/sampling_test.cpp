#include "terrain/builders/sampling.h"

#include <gtest/gtest.h>

#include <limits>

#include "point_checks.h"

namespace vl {
namespace {

using test::expectNear;

TEST(Sampling, CatmullRomPassesThroughTheInnerPoints) {
  const Vec3 p0{-50, 20}, p1{0, 0}, p2{100, 40}, p3{180, -10};
  expectNear(catmullRom(p0, p1, p2, p3, 0), p1, 1e-5f);
  expectNear(catmullRom(p0, p1, p2, p3, 1), p2, 1e-4f);
  EXPECT_EQ(catmullRom({0, 0, 5}, {1, 1, 5}, {2, 2, 5}, {3, 3, 5}, 0.5f).z, 0);
  // Evenly spaced collinear points: uniform parameter gives the midpoint.
  expectNear(catmullRom({0, 0}, {10, 0}, {20, 0}, {30, 0}, 0.5f), {15, 0}, 1e-5f);
}

TEST(Sampling, StepsAdaptToSegmentLength) {
  struct Case {
    double length;
    int steps, expected;
  } cases[] = {
      {100, 16, 8},   // 100/16 below 8, 100/8 not
      {39, 16, 1},    // under 40: one straight step
      {50, 32, 4},
      {200, 16, 16},
      {40, 16, 4},
      {50, 14, 3},    // odd half: 14 → 7 → 3 by integer division
      {39.999, 2, 1},
      {1000, 1, 1},
      {std::numeric_limits<double>::quiet_NaN(), 16, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(segmentStepCount(c.length, c.steps), c.expected) << c.length << "/" << c.steps;
}

TEST(Sampling, OpenCurveLandsOnEveryControlPoint) {
  const PointList cps{{-500, -130}, {-160, 30}, {160, -130}, {500, 30}};  // segments > 128 long
  const auto s = sampleSegmentPoints(cps, 16, false);
  ASSERT_EQ(s.points.size(), 49u);
  for (std::size_t i = 0; i < cps.size(); ++i) expectNear(s.points[i * 16], cps[i], 1e-3f);
  EXPECT_EQ(s.skippedUnusable, 0u);
}

TEST(Sampling, ClosedRingEndsOnItsFirstPoint) {
  const PointList square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const auto s0 = sampleSegmentPoints(square, 0, true);
  ASSERT_EQ(s0.points.size(), 5u);
  EXPECT_EQ(s0.points.back(), s0.points.front());

  const auto s16 = sampleSegmentPoints(square, 16, true);
  ASSERT_EQ(s16.points.size(), 1u + 4 * 8);  // every side 100 long: 8 steps
  expectNear(s16.points.back(), square.front(), 1e-3f);
  expectNear(s16.points[8], square[1], 1e-3f);

  EXPECT_EQ(sampleSegmentPoints(square, 0, false).points, square);
}

TEST(Sampling, ShortListsPassThrough) {
  const PointList two{{0, 0}, {300, 0}};
  EXPECT_EQ(sampleSegmentPoints(two, 16, true).points, two);  // closed flag has no effect
  EXPECT_EQ(sampleSegmentPoints({{5, 5}}, 16, false).points.size(), 1u);
  EXPECT_TRUE(sampleSegmentPoints({}, 16, true).points.empty());
  EXPECT_EQ(sampleSegmentPoints(two, -4, false).points, two);  // negative steps count as 0
}

TEST(Sampling, DegenerateControlPointsNeverYieldNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Fixture {
    const char* name;
    PointList cps;
    std::size_t skipped;
  } fixtures[] = {
      {"two equal consecutive points", {{0, 0}, {200, 0}, {200, 0}, {400, 50}}, 0},
      {"all points equal", {{7, 7}, {7, 7}, {7, 7}}, 0},
      {"NaN point", {{0, 0}, {nan, 3}, {200, 0}, {400, 0}}, 1},
      {"infinite point", {{0, 0}, {200, inf}, {400, 0}}, 1},
      {"beyond the world bound", {{-3e38f, 0}, {3e38f, 0}, {-3e38f, 1}, {0, 1e25f}}, 4},
      {"at the world bound", {{-1e6f, 0}, {1e6f, 0}, {-1e6f, 1e6f}}, 0},
  };
  for (const auto& f : fixtures)
    for (bool closed : {false, true}) {
      const auto s = sampleSegmentPoints(f.cps, 16, closed);
      EXPECT_EQ(s.skippedUnusable, f.skipped) << f.name;
      test::expectAllFinite(s.points, f.name);
    }
}

}  // namespace
}  // namespace vl
