/*
 * Checks the code that turns a closed outline into a triangle mesh: winding, area covered, texture
 * coordinates and answers to bad input. Two helpers measure signed areas, one for a whole outline
 * and one for each triangle, so a mesh can be compared with its outline without knowing which
 * triangles were chosen. A third generates concave outlines in either direction. The remaining
 * tests use small literal inputs whose results can be worked out by hand.
 */
#include "geometry/builders/mesh_sprite_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vl {
namespace {

// Shoelace sum: positive for counter-clockwise outlines, negative for clockwise ones. A closing
// repeat of the first point adds only zero terms, so it leaves the area unchanged.
double polygonArea(const std::vector<Vec3>& pts) {
  double a = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const Vec3& p = pts[i];
    const Vec3& q = pts[(i + 1) % pts.size()];
    a += double(p.x) * q.y - double(q.x) * p.y;
  }
  return a / 2;
}

/// Signed areas of the triangles; every one must be > 0 (counter-clockwise, y up).
std::vector<double> triangleAreas(const std::vector<float>& flat, const std::vector<uint32_t>& idx) {
  std::vector<double> areas;
  // Comparing t + 2 with the size, rather than subtracting from it, keeps an empty index list from
  // wrapping around.
  for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
    const double ax = flat[idx[t] * 3], ay = flat[idx[t] * 3 + 1];
    const double bx = flat[idx[t + 1] * 3], by = flat[idx[t + 1] * 3 + 1];
    const double cx = flat[idx[t + 2] * 3], cy = flat[idx[t + 2] * 3 + 1];
    areas.push_back(((bx - ax) * (cy - ay) - (by - ay) * (cx - ax)) / 2);
  }
  return areas;
}

// Both directions trace the same curve, because the radius depends on the signed angle; only the
// order of the points is reversed. The radius swings between 0.8 and 1.2 times the one given.
std::vector<Vec3> ring(int count, float radius, bool clockwise, bool repeatFirst) {
  std::vector<Vec3> pts;
  for (int i = 0; i < count; ++i) {
    const float a = (clockwise ? -1.0f : 1.0f) * 2 * kPi * float(i) / float(count);
    // A wobbly ring, concave in places, like a closed terrain outline.
    const float r = radius * (1 + 0.2f * std::sin(5 * a));
    pts.push_back({r * std::cos(a), r * std::sin(a), 0});
  }
  if (repeatFirst) pts.push_back(pts.front());
  return pts;
}

TEST(MeshSpriteGeometry, EveryTriangleCounterClockwiseWhateverTheWinding) {
  struct Fixture {
    const char* name;
    std::vector<Vec3> outline;
  } fixtures[] = {
      {"default square ccw", {{-200, 200, 0}, {-200, -200, 0}, {200, -200, 0}, {200, 200, 0}}},
      {"square cw", {{-200, 200, 0}, {200, 200, 0}, {200, -200, 0}, {-200, -200, 0}}},
      {"wobbly ring ccw, closing repeat", ring(120, 300, false, true)},
      {"wobbly ring cw, closing repeat", ring(120, 300, true, true)},
  };
  for (const auto& f : fixtures) {
    const auto g = buildMeshSpriteGeometry(f.outline, 512, 512, false);
    ASSERT_EQ(g.status, MeshSpriteStatus::Ok) << f.name;
    ASSERT_FALSE(g.indices.empty()) << f.name;
    // Positions keep every input point, the closing repeat included: 121 ring points give 363
    // floats.
    EXPECT_EQ(g.positions.size(), f.outline.size() * 3) << f.name;
    double sum = 0;
    for (double a : triangleAreas(g.positions, g.indices)) {
      EXPECT_GT(a, 0) << f.name;
      sum += a;
    }
    // Positive triangles alone could still leave a gap or overlap; the sum must also match the
    // outline, within 160 of 160000 for the squares.
    EXPECT_NEAR(sum, std::abs(polygonArea(f.outline)), 1e-3 * std::abs(polygonArea(f.outline))) << f.name;
  }
}

TEST(MeshSpriteGeometry, ClosingRepeatStaysUnreferenced) {
  const auto outline = ring(40, 100, false, true);
  const auto g = buildMeshSpriteGeometry(outline, 64, 64, false);
  for (uint32_t i : g.indices) EXPECT_LT(i, outline.size() - 1);
  // A simple polygon of n points splits into n - 2 triangles: 41 points less the repeat give 38
  // triangles, 114 indices.
  EXPECT_EQ(g.indices.size(), (outline.size() - 1 - 2) * 3);
}

TEST(MeshSpriteGeometry, UvsTileAtFrameSize) {
  const std::vector<Vec3> pts{{1024, -256, 0}, {0, 0, 0}};
  // At x 1024, u is 1024 / 512 = 2; at y -256, v is 1 + 256 / 512 = 1.5.
  EXPECT_EQ(meshSpriteUVs(pts, 512, 512, false), (std::vector<float>{2, 1.5f, 0, 1}));
  // With the flag set, v is y / 512 without the inversion, hence -0.5.
  EXPECT_EQ(meshSpriteUVs(pts, 512, 512, true), (std::vector<float>{2, -0.5f, 0, 0}));
  EXPECT_TRUE(meshSpriteUVs({}, 512, 512, false).empty());
}

TEST(MeshSpriteGeometry, DegenerateInputGivesStatusNotNaN) {
  const std::vector<Vec3> square{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (float bad : {0.0f, -512.0f, nan, inf}) {
    EXPECT_EQ(buildMeshSpriteGeometry(square, bad, 512, false).status, MeshSpriteStatus::BadFrameSize) << bad;
    EXPECT_EQ(buildMeshSpriteGeometry(square, 512, bad, false).status, MeshSpriteStatus::BadFrameSize) << bad;
  }
  for (float bad : {nan, inf}) {
    auto broken = square;
    broken[2].y = bad;
    const auto g = buildMeshSpriteGeometry(broken, 512, 512, false);
    EXPECT_EQ(g.status, MeshSpriteStatus::NonFiniteVertex);
    EXPECT_TRUE(g.positions.empty() && g.uvs.empty() && g.indices.empty());
  }
  // Too few points for a triangle is not an error: the status stays Ok and the index list is
  // empty.
  for (std::size_t n : {0u, 1u, 2u}) {
    const auto g = buildMeshSpriteGeometry(std::vector<Vec3>(square.begin(), square.begin() + n), 512, 512, false);
    EXPECT_EQ(g.status, MeshSpriteStatus::Ok);
    EXPECT_TRUE(g.indices.empty()) << n;
  }
  // A collinear "polygon" fills nothing and still answers.
  EXPECT_TRUE(triangulatePolygon({0, 0, 0, 5, 0, 0, 10, 0, 0}).empty());
}

// A fraction does not disqualify a size: 256.5 passes as 256 would.
TEST(MeshSpriteGeometry, PowerOfTwoSizes) {
  struct Case {
    float d;
    bool ok;
  } cases[] = {{1, true},   {2, true},    {32, true},  {512, true}, {0, false},
               {300, false}, {256.5f, true}, {-4, false}, {500, false}, {std::numeric_limits<float>::quiet_NaN(), false}};
  for (const auto& c : cases) EXPECT_EQ(isPowerOfTwoSize(c.d), c.ok) << c.d;
}

}  // namespace
}  // namespace vl
