// invariant.h — VL_ASSERT, the check of what the code itself guarantees.
//
// Errors come in two tiers. Outside input (scene files, property values, calls from the page,
// settings) is never asserted on: it is refused or adjusted with a message and the app goes on.
// An internal invariant, a state no input can bring about unless the code is wrong, is asserted:
// when it is broken the program stops at once, naming the condition, why it must hold and where.
//
// The checks are on in builds without NDEBUG and in the sanitizer build, which defines
// VORLANE_CHECK_INVARIANTS (cmake/Sanitize.cmake) and is what ./test runs them in; the release
// builds (native and page) leave them out. A project macro rather than <cassert> under -UNDEBUG,
// so that turning the checks on leaves the asserts inside the dependencies' headers as they are.
//
//   VL_ASSERT(next == indices.size(), "every index names a fixture of the list");
#pragma once

#include <cstdio>
#include <cstdlib>

#if !defined(NDEBUG) || defined(VORLANE_CHECK_INVARIANTS)
#define VL_ASSERT(condition, why) \
  ((condition) ? void(0) : ::vl::detail::invariantBroken(#condition, why, __FILE__, __LINE__))
#else
#define VL_ASSERT(condition, why) void(sizeof(!(condition)))
#endif

namespace vl::detail {

[[noreturn]] inline void invariantBroken(const char* condition, const char* why, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: internal invariant broken: %s (%s)\n", file, line, condition, why);
  std::abort();
}

}  // namespace vl::detail
