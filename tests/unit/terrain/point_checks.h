// Shared assertions for the terrain builder tests.
#pragma once

#include <gtest/gtest.h>

#include "terrain/builders/terrain_modes.h"

namespace vl::test {

// Compares x and y only; a difference in z goes unnoticed.
inline void expectNear(Vec3 got, Vec3 want, float tol, const char* what = "") {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
}

// Reports each non-finite point by its index instead of stopping at the first; an empty list
// passes.
inline void expectAllFinite(const PointList& pts, const char* what) {
  for (std::size_t i = 0; i < pts.size(); ++i) EXPECT_TRUE(pts[i].isFinite()) << what << " vertex " << i;
}

}  // namespace vl::test
