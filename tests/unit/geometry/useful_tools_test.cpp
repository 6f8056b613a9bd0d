/*
 * Checks UsefulTools' polygon, colour, version and id helpers against small sets of hand-worked
 * inputs. The table tests label each failure with the case's name or values and carry on, so one
 * bad row does not hide the others. Many rows sit on a boundary: which segment index is reported,
 * how near to straight counts as collinear, what a missing version part is worth. The tests share
 * no state, so they can run in any order.
 */
#include "geometry/builders/useful_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace vl {
namespace {

using Points = std::vector<Vec2>;

struct PolylineCase {
  const char* name;
  Points points;
  // Whether a crossing was found, then the lower segment index of the crossing pair, or -1 when
  // there is none.
  TestRecord expected;
};

TEST(UsefulToolsPolygon, SelfIntersectionScan) {
  // Segment i joins points i and i + 1. In the row expecting 2, segment 4 from (30, 10) to (25,
  // -10) meets y = 0 at x = 27.5, inside segment 2 from (20, 0) to (30, 0). The first and last
  // segments are not compared, because in a closed ring they share the closing point.
  const PolylineCase cases[] = {
      {"closed square: closing pair is skipped", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {false, -1}},
      {"four points: only pair is first/last, skipped", {{0, 0}, {100, 100}, {100, 0}, {0, 100}}, {false, -1}},
      {"segments 0 and 2 cross at (5,5)", {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {-5, 20}}, {true, 0}},
      {"bow tie reported at its lower segment", {{0, 0}, {100, 0}, {100, 50}, {50, -50}, {0, 50}}, {true, 0}},
      {"later crossing reports its own index",
       {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 10}, {25, -10}, {40, 20}},
       {true, 2}},
      {"three points", {{0, 0}, {10, 10}, {10, 0}}, {false, -1}},
      {"empty", {}, {false, -1}},
  };
  for (const auto& c : cases) EXPECT_EQ(UsefulTools::isPolygonSelfIntersect(c.points), c.expected) << c.name;
}

TEST(UsefulToolsPolygon, SegmentContactKinds) {
  struct Case {
    const char* name;
    Vec2 a, b, c, d;
    bool expected;
  } cases[] = {
      {"proper crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
      {"touch at an end point", {0, 0}, {10, 0}, {10, 0}, {10, 10}, true},
      {"end point on the other's interior", {0, 0}, {10, 0}, {5, 0}, {5, 10}, true},
      {"collinear overlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, true},
      {"collinear with a gap", {0, 0}, {10, 0}, {11, 0}, {15, 0}, false},
      {"parallel apart", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false},
      {"boxes overlap, no contact", {0, 0}, {10, 10}, {6, 0}, {10, 3}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UsefulTools::isSegmentsIntersect(c.a, c.b, c.c, c.d), c.expected) << c.name;
    // Contact is symmetric, so exchanging the two segments must not change the answer.
    EXPECT_EQ(UsefulTools::isSegmentsIntersect(c.c, c.d, c.a, c.b), c.expected) << c.name << " (swapped)";
  }
  EXPECT_GT(UsefulTools::direction({0, 0}, {1, 0}, {0, 1}), 0);  // left of travel, y up
  EXPECT_LT(UsefulTools::direction({0, 0}, {1, 0}, {0, -1}), 0);
}

// The trailing numbers are the size of (b - a) × (c - a), for example |1 · 0 - 0.04 · 2| = 0.08.
// It is not divided by length, so the limit, between 0.08 and 0.12 here, depends on scale:
// enlarging a shape tenfold multiplies the value by 100.
TEST(UsefulToolsPolygon, CollinearToleranceIsOnRawCrossProduct) {
  struct Case {
    Vec2 a, b, c;
    bool expected;
  } cases[] = {
      {{0, 0}, {1, 0.04f}, {2, 0}, true},        // 0.08
      {{0, 0}, {1, 0.06f}, {2, 0}, false},       // 0.12
      {{0, 0}, {100, 0.0009f}, {200, 0}, false}, // 0.18, nearly straight
      {{0, 0}, {0.1f, 0.4f}, {0.2f, 0}, true},   // 0.08, sharply bent
  };
  for (const auto& c : cases)
    EXPECT_EQ(UsefulTools::isCollinearThreePoints(c.a, c.b, c.c), c.expected) << c.b.x << "," << c.b.y;

  // The index is that of the first point of the straight run. The expected record is in
  // parentheses because the comma inside its braces would otherwise split the macro's arguments.
  EXPECT_EQ(UsefulTools::hasCollinearPoints(Points{{0, 0}, {50, 0}, {100, 0}, {100, 100}}), (TestRecord{true, 0}));
  EXPECT_EQ(UsefulTools::hasCollinearPoints(Points{{0, 0}, {100, 0}, {100, 100}, {100, 200}}), (TestRecord{true, 1}));
  // Runs across the wrap (last, first, second) are not tested.
  EXPECT_EQ(UsefulTools::hasCollinearPoints(Points{{50, 0}, {100, 0}, {100, 100}, {0, 0}}), (TestRecord{}));
  EXPECT_EQ(UsefulTools::hasCollinearPoints(Points{{0, 0}, {1, 1}}), (TestRecord{}));
}

TEST(UsefulToolsPolygon, DuplicatesAnywhereExactOnly) {
  // The equal points are first and last, so a ring that repeats its start to close itself counts
  // as having duplicates.
  EXPECT_TRUE(UsefulTools::hasDuplicatePoints(Points{{1, 2}, {5, 5}, {9, 0}, {1, 2}}));
  EXPECT_FALSE(UsefulTools::hasDuplicatePoints(Points{{1, 2}, {5, 5}, {1, 2.0001f}}));
  EXPECT_FALSE(UsefulTools::hasDuplicatePoints(Points{{1, 2}}));
  // z plays no part.
  EXPECT_TRUE(UsefulTools::hasDuplicatePoints(std::vector<Vec3>{{1, 2, 0}, {1, 2, 7}}));
}

TEST(UsefulToolsColour, HslRoundTrips) {
  auto near = [](std::array<double, 3> got, std::array<double, 3> want) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << "channel " << i;
  };
  near(UsefulTools::rgbToHsl(255, 0, 0), {0, 1, 0.5});
  near(UsefulTools::rgbToHsl(128, 128, 128), {0, 0, 128.0 / 255});
  near(UsefulTools::rgbToHsl(0, 0, 255), {2.0 / 3, 1, 0.5});
  near(UsefulTools::rgbToHsl(255, 0, 255), {5.0 / 6, 1, 0.5});  // g < b adds 6
  near(UsefulTools::rgbToHsl(255, 255, 0), {1.0 / 6, 1, 0.5});  // red wins the tie

  EXPECT_EQ(UsefulTools::hslToRgb(0, 1, 0.5), (std::array<double, 3>{255, 0, 0}));
  // Without saturation the hue has no effect, and 0.5 · 255 = 127.5 is rounded to 128.
  for (double h : {0.0, 0.3, 0.9}) EXPECT_EQ(UsefulTools::hslToRgb(h, 0, 0.5), (std::array<double, 3>{128, 128, 128}));
  EXPECT_EQ(UsefulTools::hslToRgb(2.0 / 3, 1, 0.5), (std::array<double, 3>{0, 0, 255}));
  // Exact equality holds over these 36 colours because hslToRgb returns whole channel values,
  // which absorbs the rounding error of the trip through HSL.
  for (int r : {0, 17, 123, 255})
    for (int g : {0, 80, 200})
      for (int b : {0, 67, 255}) {
        const auto hsl = UsefulTools::rgbToHsl(r, g, b);
        EXPECT_EQ(UsefulTools::hslToRgb(hsl[0], hsl[1], hsl[2]), (std::array<double, 3>{double(r), double(g), double(b)}));
      }
}

TEST(UsefulToolsMisc, CompareVersions) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"1.2", "1.2.0", 0}, {"2.0", "10.0", -1}, {"1.x", "1.0", 0}, {"1.10", "1.9", 1},
      {"3.8.6", "3.8.5", 1}, {"", "0", 0}, {"1..2", "1.0.2", 0},
  };
  for (const auto& c : cases) {
    const double r = UsefulTools::compareVersions(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
  // The result is a difference and not just a sign: 2 - 10 from the first parts that differ.
  EXPECT_EQ(UsefulTools::compareVersions("2.0", "10.0"), -8);
}

TEST(UsefulToolsMisc, RandomIdDrawsFiveCharactersFromTheAlphabet) {
  std::mt19937 rng(7);
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const std::string id = UsefulTools::randomTmpIDString(rng);
    ASSERT_EQ(id.size(), 5u);
    for (char ch : id) EXPECT_NE(UsefulTools::kIdAlphabet.find(ch), std::string_view::npos);
    seen.insert(id);
  }
  // Leaves room for a few repeated ids among the 50 draws, but not for a generator that keeps
  // returning the same ones.
  EXPECT_GT(seen.size(), 45u);
  EXPECT_EQ(UsefulTools::randomTmpIDString().size(), 5u);
}

}  // namespace
}  // namespace vl
