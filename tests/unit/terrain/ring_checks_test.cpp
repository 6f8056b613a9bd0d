/*
 * Runs checkRingClosable over small point lists and compares both the verdict and the index that
 * goes with it. The index names a segment, a first point or the bad point, depending on the
 * verdict, and is −1 for accepted and duplicate lists.
 */
#include "terrain/builders/ring_checks.h"

#include <gtest/gtest.h>

#include <limits>

namespace vl {
namespace {

// Order matters where faults overlap: a repeated point that also touches an earlier segment counts
// as self-intersecting. In the duplicate case only the first and last segments meet, a pair left
// unchecked, so the duplicate itself is reported.
TEST(RingChecks, AcceptanceCases) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    PointList cps;
    RingVerdict verdict;
    int index;
  } cases[] = {
      {"first and third segments cross", {{0, 0}, {100, 0}, {100, 50}, {50, -50}, {0, 50}}, RingVerdict::SelfIntersecting, 0},
      {"crossing of first and last segment is not checked", {{0, 0}, {100, 100}, {100, 0}, {0, 100}}, RingVerdict::Accepted, -1},
      {"three consecutive collinear points", {{0, 0}, {50, 0}, {100, 0}, {100, 100}}, RingVerdict::Collinear, 0},
      {"repeated point touching an earlier segment", {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {100, 0}}, RingVerdict::SelfIntersecting, 1},
      {"duplicate, not crossing", {{0, 0}, {100, 0}, {100, 100}, {0, 0}}, RingVerdict::DuplicatePoints, -1},
      {"square", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, RingVerdict::Accepted, -1},
      {"NaN point", {{0, 0}, {100, 0}, {nan, 100}, {0, 100}}, RingVerdict::NonFinitePoint, 2},
  };
  for (const auto& c : cases) {
    const RingCheck r = checkRingClosable(c.cps);
    EXPECT_EQ(r.verdict, c.verdict) << c.name;
    EXPECT_EQ(r.index, c.index) << c.name;
  }
}

}  // namespace
}  // namespace vl
