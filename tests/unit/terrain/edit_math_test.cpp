/*
 * Checks the helpers that turn edit data into comparable text and headings. Coordinates are
 * written as text, points are joined into a fingerprint, and that text is hashed to fixed-width
 * hex, so a changed digit or separator changes the hashes too. Headings are degrees in [0, 360),
 * with 0 standing in where no direction exists.
 */
#include "terrain/builders/edit_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vl {
namespace {

// The hash starts at 5381 (0x1505) and takes h * 33 + unit for each UTF-16 unit: U+5730 gives 5381
// * 33 + 22320 = 199893 = 0x30cd5, then zero-padded.
TEST(EditMath, SimpleHash) {
  struct Case {
    const char* text;
    int length;
    const char* hash;
  } cases[] = {
      {"", 8, "00001505"},
      {"abc", 8, "0b885c8b"},
      {"abc", 4, "5c8b"},            // the last digits are kept
      {"abc", 10, "000b885c8b"},
      {"\xe5\x9c\xb0", 8, "00030cd5"},          // one UTF-16 unit (U+5730)
      {"\xf0\x9f\x98\x80", 8, "00762822"},      // a surrogate pair (U+1F600)
      {"-280.425,6.675,0;", 8, "c697553e"},
  };
  for (const auto& c : cases) EXPECT_EQ(simpleHash(c.text, c.length), c.hash) << c.text;
}

TEST(EditMath, PadStart) {
  EXPECT_EQ(padStart("1505", 8), "00001505");
  EXPECT_EQ(padStart("abc", 2), "abc");
  // Five places are missing, so the repeated fill is cut mid-pattern.
  EXPECT_EQ(padStart("7", 6, "xy"), "xyxyx7");
  EXPECT_EQ(padStart("7", 4, ""), "7");
}

TEST(EditMath, Angles) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double in, out;
  } cases[] = {{-20, 340}, {720, 0}, {-360, 0}, {370, 10}, {359.5, 359.5}, {-0.0, 0}, {nan, 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(normalizeAngle(c.in), c.out) << c.in;
  EXPECT_EQ(vectorAngle({0, 0}), 0);
  EXPECT_DOUBLE_EQ(vectorAngle({0, 1}), 90);
  EXPECT_DOUBLE_EQ(vectorAngle({0, -1}), 270);
  EXPECT_EQ(vectorAngle({std::numeric_limits<float>::quiet_NaN(), 1}), 0);
}

TEST(EditMath, MarkerHeadingsPointAtTheNextMarker) {
  const PointList markers{{-280.425f, 6.675f}, {25.597f, -106.255f}};
  const auto open = markerHeadings(markers, false);
  // The step (306.022, -112.93) lies at about -20.26 degrees, which wraps to 339.74.
  EXPECT_NEAR(open[0], 339.74, 0.01);
  EXPECT_EQ(open[1], 0);
  const auto ring = markerHeadings({{0, 0}, {100, 0}, {100, 100}}, true);
  EXPECT_DOUBLE_EQ(ring[2], 225);  // the last marker of a ring points at the first
  EXPECT_TRUE(markerHeadings({}, true).empty());
}

TEST(EditMath, FingerprintTexts) {
  EXPECT_EQ(formatCoordinate(-280.425f), "-280.425");
  EXPECT_EQ(formatCoordinate(0.5f), "0.5");
  EXPECT_EQ(editFingerprintText({{-280.425f, 6.675f, 0}, {1, 2, 3}}), "-280.425,6.675,0;1,2,3;");
  // Unlike the edit text, z is left out and the flag closes the string.
  EXPECT_EQ(syncFingerprintText({{1, 2}}, {{1, 2}, {3.5f, -4}}, true), "1,2;1,2;3.5,-4;true");
  EXPECT_EQ(syncFingerprintText({}, {}, false), "false");

  // Any change of any coordinate changes the fingerprint, down to one float step.
  const PointList base{{-280.425f, 6.675f}, {25.597f, -106.255f}};
  const std::string h0 = simpleHash(editFingerprintText(base));
  PointList moved = base;
  moved[1].x += 0.5f;
  EXPECT_NE(simpleHash(editFingerprintText(moved)), h0);
  moved = base;
  moved[0].y = std::nextafter(moved[0].y, 1e9f);
  // Compares texts, not hashes, because a 32-bit hash can collide.
  EXPECT_NE(editFingerprintText(moved), editFingerprintText(base));
  EXPECT_EQ(simpleHash(editFingerprintText(base)), h0);
}

}  // namespace
}  // namespace vl
