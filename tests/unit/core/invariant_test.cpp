// VL_ASSERT: on in the debug and sanitizer builds, where a broken invariant stops the program
// naming the condition and why it must hold; out of release builds, where it evaluates nothing.
#include <gtest/gtest.h>

#include "engine/core/invariant.h"

#if !defined(NDEBUG) || defined(VORLANE_CHECK_INVARIANTS)
constexpr bool kChecksOn = true;
#else
constexpr bool kChecksOn = false;
#endif

TEST(InvariantDeathTest, ABrokenInvariantStopsTheProgramWithItsConditionAndReason) {
  if (!kChecksOn) GTEST_SKIP() << "a release build: the checks are compiled out";
  const int pieces = 2, fixtures = 3;
  EXPECT_DEATH(VL_ASSERT(pieces == fixtures, "one fixture per piece"),
               "internal invariant broken: pieces == fixtures \\(one fixture per piece\\)");
}

TEST(Invariant, AHoldingInvariantGoesOnAndAReleaseBuildEvaluatesNothing) {
  int evaluated = 0;
  VL_ASSERT(++evaluated == 1, "counted once when the checks are on");
  EXPECT_EQ(evaluated, kChecksOn ? 1 : 0);
}
