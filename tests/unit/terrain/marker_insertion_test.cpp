#include "terrain/builders/marker_insertion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "terrain/builders/sampling.h"

namespace vl {
namespace {

// A hill strip as the demo scenes draw them: uneven spacing, rises and falls.
const PointList kHills{{-500, -130, 0}, {-160, 30, 0}, {160, -130, 0}, {500, 30, 0}, {700, 10, 0}};

TEST(MarkerInsertion, TheNearestCurvePointNamesTheIntervalBetweenItsControlPoints) {
  struct Case {
    const char* what;
    Vec2 click;
    std::size_t index;
  } cases[] = {
      {"just above the first interval", {-330, -20}, 1},
      {"below the second interval", {0, -80}, 2},
      {"near the third", {330, -30}, 3},
      {"above the last interval", {600, 60}, 4},
      {"far below the first interval", {-330, -400}, 1},
  };
  for (const auto& c : cases) {
    const auto at = markerInsertionNear(kHills, 16, false, c.click);
    ASSERT_TRUE(at) << c.what;
    EXPECT_EQ(at->index, c.index) << c.what;
  }
}

TEST(MarkerInsertion, TheNewPointLiesOnTheSampledCurve) {
  const PointList curve = sampleSegmentPoints(kHills, 16, false).points;
  const auto at = markerInsertionNear(kHills, 16, false, {-330, 40});
  ASSERT_TRUE(at);
  EXPECT_LT(farthestDeviation({at->point}, curve), 1e-3);
  EXPECT_NEAR(at->distance, std::hypot(at->point.x + 330.0, at->point.y - 40.0), 1e-3);
}

// A uniform Catmull-Rom curve cannot take a point without changing: the neighbours' tangents
// shorten. Inserted at the nearest curve point, the new curve stays within a few percent of the
// split interval's length of the old one, in both directions, wherever along the strip the
// click lands (measured: at most 6.1 % on these hills, 23 units on an interval 376 long).
TEST(MarkerInsertion, InsertingKeepsTheCurveCloseToItsShape) {
  constexpr double kToleranceOfIntervalLength = 0.07;
  const PointList before = sampleSegmentPoints(kHills, 16, false).points;
  int inserted = 0;
  for (const Vec3& onCurve : before) {
    const Vec2 click{onCurve.x + 3, onCurve.y + 12};
    const auto at = markerInsertionNear(kHills, 16, false, click);
    if (!at) continue;  // on a marker
    ++inserted;
    const Vec3 a = kHills[at->index - 1], b = kHills[at->index];
    const double interval = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    PointList points = kHills;
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(at->index), at->point);
    const PointList after = sampleSegmentPoints(points, 16, false).points;
    EXPECT_LT(farthestDeviation(after, before), kToleranceOfIntervalLength * interval) << click.x << ", " << click.y;
    EXPECT_LT(farthestDeviation(before, after), kToleranceOfIntervalLength * interval) << click.x << ", " << click.y;
  }
  EXPECT_GT(inserted, 50);
}

TEST(MarkerInsertion, StraightCurvesRingsAndTwoPoints) {
  // Without smoothing the curve is the polyline: a click near a corner's interval lands on it.
  const auto straight = markerInsertionNear(kHills, 0, false, {0, -60});
  ASSERT_TRUE(straight);
  EXPECT_EQ(straight->index, 2u);
  EXPECT_NEAR(straight->point.y, 30 - 0.5 * (straight->point.x + 160), 1e-3);  // on (-160, 30)–(160, -130)

  // A ring's closing interval (last point back to the first) inserts at the end of the list.
  const PointList square{{0, 0, 0}, {200, 0, 0}, {200, 200, 0}, {0, 200, 0}};
  const auto closing = markerInsertionNear(square, 16, true, {-30, 100});
  ASSERT_TRUE(closing);
  EXPECT_EQ(closing->index, 4u);
  const auto open = markerInsertionNear(square, 16, false, {100, 170});  // an open one has no such interval
  ASSERT_TRUE(open);
  EXPECT_EQ(open->index, 3u);

  const auto two = markerInsertionNear({{0, 0, 0}, {100, 0, 0}}, 16, true, {50, 10});
  ASSERT_TRUE(two);
  EXPECT_EQ(two->index, 1u);
  EXPECT_NEAR(two->point.x, 50, 1e-4);
}

TEST(MarkerInsertion, NothingToInsertIntoOrNoWhereToInsert) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(markerInsertionNear({}, 16, false, {0, 0}));
  EXPECT_FALSE(markerInsertionNear({{1, 2, 0}}, 16, false, {0, 0}));
  EXPECT_FALSE(markerInsertionNear(kHills, 16, false, {nan, 0}));
  EXPECT_FALSE(markerInsertionNear({{0, 0, 0}, {nan, 5, 0}, {100, 0, 0}}, 16, false, {0, 0}));
  // On a marker: a new point there would make a segment of no length.
  EXPECT_FALSE(markerInsertionNear(kHills, 16, false, {-160, 40}));
}

}  // namespace
}  // namespace vl
