#include "terrain/builders/sampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "engine/core/world_bound.h"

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
  EXPECT_EQ(sampleSegmentPoints(PointList{{5, 5}}, 16, false).points.size(), 1u);
  EXPECT_TRUE(sampleSegmentPoints({}, 16, true).points.empty());
  EXPECT_EQ(sampleSegmentPoints(two, -4, false).points, two);  // negative steps count as 0
}

// The counts the header promises, over seeded random curves: steps ≤ 0 gives the points (and the
// first again when closed), fewer than 3 points pass through, otherwise 1 + the steps of every
// segment, landing on each control point and, closed, ending on the first.
TEST(Sampling, CountsAndLandmarksFollowTheStepsOfEverySegment) {
  std::mt19937 rng(20270103);
  std::uniform_real_distribution<float> coord(-900, 900);
  for (int trial = 0; trial < 300; ++trial) {
    PointList cps(static_cast<std::size_t>(rng() % 8));
    for (Vec3& p : cps) p = {coord(rng), coord(rng), 0};
    const int steps = static_cast<int>(rng() % 23) - 2;
    const bool closed = rng() % 2 == 0;
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ": " << cps.size() << " points, steps " << steps
                                    << (closed ? ", closed" : ", open"));
    const PointList got = sampleSegmentPoints(cps, steps, closed).points;
    const std::size_t n = cps.size();
    if (steps <= 0) {
      ASSERT_EQ(got.size(), n + (closed && n > 0 ? 1 : 0));
      if (closed && n > 0) {
        EXPECT_EQ(got.back(), cps.front());
      }
      continue;
    }
    if (n < 3) {
      EXPECT_EQ(got, cps);
      continue;
    }
    const std::size_t segments = closed ? n : n - 1;
    std::size_t expected = 1, at = 0;
    for (std::size_t i = 0; i < segments; ++i) {
      expectNear(got[at], cps[i], 1e-2f);
      const Vec3 a = cps[i], b = cps[(i + 1) % n];
      at += static_cast<std::size_t>(segmentStepCount(std::hypot(double(b.x) - a.x, double(b.y) - a.y), steps));
    }
    expected += at;
    ASSERT_EQ(got.size(), expected);
    expectNear(got.back(), closed ? cps.front() : cps.back(), 1e-2f);
  }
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

// A Catmull-Rom segment swings past its control points, so control points inside the bound can
// still give samples beyond it; the sampler must drop those rather than hand them on.
TEST(Sampling, NeverEmitsAPointBeyondTheWorldBound) {
  std::mt19937 random(20270103);
  std::uniform_real_distribution<float> nearBound(0.7f * kWorldBound, kWorldBound);
  std::uniform_int_distribution<int> sign(0, 1), count(3, 9), steps(0, 16);
  size_t dropped = 0;
  for (int trial = 0; trial < 400; ++trial) {
    PointList cps;
    for (int i = count(random); i-- > 0;)
      cps.push_back({nearBound(random) * (sign(random) ? 1 : -1), nearBound(random) * (sign(random) ? 1 : -1), 0});
    for (bool closed : {false, true}) {
      const auto s = sampleSegmentPoints(cps, 2 * steps(random), closed);
      EXPECT_EQ(s.skippedUnusable, 0u);
      dropped += s.droppedBeyondBound;
      for (const Vec3& p : s.points) ASSERT_TRUE(withinWorldBound(Vec2{p.x, p.y})) << "trial " << trial << " (" << p.x << ", " << p.y << ")";
    }
  }
  EXPECT_GT(dropped, 0u);  // the curves did overshoot
  // The four-point curve of the edge cases, stretched to the bound: 49 samples, some dropped.
  const PointList stretched{{-kWorldBound, 0}, {-0.3f * kWorldBound, kWorldBound}, {0.3f * kWorldBound, -kWorldBound}, {kWorldBound, 0}};
  const auto s = sampleSegmentPoints(stretched, 16, false);
  EXPECT_EQ(s.points.size() + s.droppedBeyondBound, 49u);
  EXPECT_GT(s.droppedBeyondBound, 0u);
  for (const Vec3& p : s.points) EXPECT_TRUE(withinWorldBound(Vec2{p.x, p.y}));
}

// A long curve is counted before it is sampled: up to the bound it is sampled as always, one
// point more and nothing is sampled (65,536 zig-zag control points at 32 steps took 589 MB of
// the page's heap to rebuild), with the count said.
TEST(Sampling, GivesAtMostTheBoundsCountOfPointsAndCountsFirst) {
  struct Case {
    const char* name;
    std::size_t controlPoints;
    float spacing;  // px between control points, from x = −900,000 (all within the world bound)
    int steps;
    bool closed;
    std::size_t expected;  // segment points, or the refused count
    bool refused;
  };
  // 50 px apart a segment takes 4 steps of 8 steps asked (50 / 8 < 8); 300 px apart, all 32.
  const Case cases[] = {
      {"unsmoothed, at the bound", kMaxSegmentPoints, 20, 0, false, kMaxSegmentPoints, false},
      {"unsmoothed, one over", kMaxSegmentPoints + 1, 20, 0, false, kMaxSegmentPoints + 1, true},
      {"unsmoothed ring, its closing point over", kMaxSegmentPoints, 20, 0, true, kMaxSegmentPoints + 1, true},
      {"4 steps a segment, at the bound", (kMaxSegmentPoints - 1) / 4 + 1, 50, 8, false, kMaxSegmentPoints - 3, false},
      {"4 steps a segment, one segment over", (kMaxSegmentPoints - 1) / 4 + 2, 50, 8, false, kMaxSegmentPoints + 1, true},
      {"6,000 points at 32 steps", 6'000, 300, 32, false, 1 + 5'999 * 32, true},
  };
  for (const Case& c : cases) {
    PointList cps;
    for (std::size_t i = 0; i < c.controlPoints; ++i)
      cps.push_back({-900'000.0f + float(i) * c.spacing, (i % 2) ? 10.0f : 0.0f, 0});
    const auto s = sampleSegmentPoints(cps, c.steps, c.closed);
    EXPECT_EQ(s.skippedUnusable, 0u) << c.name;
    if (c.refused) {
      EXPECT_EQ(s.tooMany, c.expected) << c.name;
      EXPECT_TRUE(s.points.empty()) << c.name;
    } else {
      EXPECT_EQ(s.tooMany, 0u) << c.name;
      EXPECT_EQ(s.points.size(), c.expected) << c.name;
    }
  }
}

}  // namespace
}  // namespace vl
