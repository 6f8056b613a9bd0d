/*
 * Checks the strip builders as plain functions, with no engine or scene. Points become an outline,
 * the outline becomes UVs and indices, and buildStripMesh joins these into one mesh with a status.
 * The early tests pin exact UV values, and the patch test compares an incremental update with a
 * full build. The tests on whole meshes judge triangles by their signed area, and the last one
 * covers input from which no mesh can be made.
 */
#include "terrain/builders/strip_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "point_checks.h"

namespace vl {
namespace {

// Positions are packed as x, y, z, so vertex i starts at i * 3; z is ignored. The result is
// positive for a counter-clockwise triangle, negative for a clockwise one and 0 for a degenerate
// one: (0, 0), (1, 0), (0, 1) gives 0.5.
double signedArea(const std::vector<float>& pos, uint32_t a, uint32_t b, uint32_t c) {
  const double ax = pos[a * 3], ay = pos[a * 3 + 1], bx = pos[b * 3], by = pos[b * 3 + 1];
  const double cx = pos[c * 3], cy = pos[c * 3 + 1];
  return ((bx - ax) * (cy - ay) - (by - ay) * (cx - ax)) / 2;
}

TEST(StripUVs, GridFollowsLocalPosition) {
  const PointList v{{256, -32}, {0, 0}};
  // u is x / 512 and v is 1 - y / 32, so (256, -32) gives 0.5 and 1 + 1 = 2. With the flag set v
  // is y / 32, which turns the same point's v into -1.
  EXPECT_EQ(gridUVs(v, 512, 32, false), (std::vector<float>{0.5f, 2, 0, 1}));
  EXPECT_EQ(gridUVs(v, 512, 32, true), (std::vector<float>{0.5f, -1, 0, 0}));
}

TEST(StripUVs, LengthRunsAlongTheUpperEdge) {
  const PointList seg{{0, 0}, {512, 0}, {1024, 0}};
  const auto o = buildStripOutline({seg, {}, TerrainRenderMode::TANGENT_MODE, 32, {}});
  // Across the strip v spans thickness / frame height, 64 / 32 = 2 for the thicker cases, and the
  // flag swaps which edge gets 0. Even vertices lie on the upper edge, odd ones on the lower.
  struct Case {
    float thickness;
    bool updownFix;
    float vUpper, vLower;
  } cases[] = {{32, false, 0, 1}, {64, false, 0, 2}, {32, true, 1, 0}, {64, true, 2, 0}};
  for (const auto& c : cases) {
    const auto uv = lengthUVs(o.vertexes, 512, 32, c.thickness, c.updownFix);
    ASSERT_EQ(uv.size(), o.vertexes.size() * 2);
    for (std::size_t i = 0; i < o.vertexes.size(); ++i) EXPECT_EQ(uv[i * 2 + 1], i % 2 ? c.vLower : c.vUpper) << i;
    EXPECT_EQ(uv[0], 0);
    EXPECT_EQ(uv[uv.size() - 4], 2);  // last upper vertex: 1024 / 512
    EXPECT_EQ(uv[uv.size() - 2], 2);  // its lower partner takes the same u
  }
}

// Length UVs after a patch are the whole build's, wherever the stretch lies and whichever way
// the number of samples changes; a stretch at the start that loses samples once left the first
// pair with a later pair's length.
TEST(StripUVs, LengthUVsAfterAPatchAreTheWholeBuilds) {
  PointList before;
  for (int i = 0; i < 20; ++i) before.push_back({40.0f * float(i), 30.0f * std::sin(float(i)), 0});
  struct Case {
    const char* name;
    TerrainRenderMode mode;
    SampleSplice splice;
    PointList added;
  };
  // A splice holds the first sample, the number removed and the number put in their place: {9, 1,
  // 3} replaces sample 9 with three, so 20 samples become 22. The last number must match the size
  // of the added list.
  const Case cases[] = {
      {"vertical, three samples at the start become one", TerrainRenderMode::VERTICAL_MODE, {0, 3, 1}, {{5, 9, 0}}},
      {"tangent, three samples at the start become one", TerrainRenderMode::TANGENT_MODE, {0, 3, 1}, {{5, 9, 0}}},
      {"vertical, one sample in the middle becomes three", TerrainRenderMode::VERTICAL_MODE, {9, 1, 3},
       {{355, 20, 0}, {362, 26, 0}, {371, 18, 0}}},
      {"centred, two samples at the end become one", TerrainRenderMode::TANGENT_MODE_CENTER, {18, 2, 1}, {{770, 4, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointList after = before;
    after.erase(after.begin() + c.splice.first, after.begin() + c.splice.first + c.splice.removed);
    after.insert(after.begin() + c.splice.first, c.added.begin(), c.added.end());
    StripOutline outline = buildStripOutline({before, {}, c.mode, 32, {}});
    LengthRun run;
    // Fills run from the outline as it stands before the patch. patchStripOutline then changes the
    // outline in place, so this call cannot move below it.
    lengthUVs(outline.vertexes, 512, 32, 32, false, run);
    const std::optional<OutlinePatch> patch = patchStripOutline({after, {}, c.mode, 32, {}}, c.splice, outline);
    ASSERT_TRUE(patch);
    uint32_t uvFirst = 0;
    const std::vector<float> tail = patchLengthUVs(outline.vertexes, *patch, 512, 32, 32, false, run, &uvFirst);
    const std::vector<float> whole = lengthUVs(buildStripOutline({after, {}, c.mode, 32, {}}).vertexes, 512, 32, 32, false);
    // uvFirst counts vertices and each has two floats, so tail replaces everything from float 2 *
    // uvFirst on. This check must stop the test on failure, because it also keeps the iterator
    // below inside whole.
    ASSERT_EQ(tail.size() + 2 * uvFirst, whole.size());
    EXPECT_EQ(tail, std::vector<float>(whole.begin() + 2 * uvFirst, whole.end()));
  }
}

// Swapping the last two indices of a triangle reverses its winding. Negative x and y together are
// a half turn rather than a mirror image, so that case keeps the plain order.
TEST(StripIndices, WindingFollowsTheScaleSign) {
  struct Case {
    Vec3 scale;
    std::vector<uint32_t> firstTwo;
  } cases[] = {
      {{1, 1, 1}, {0, 1, 2, 1, 3, 2}},
      {{-1, 1, 1}, {0, 2, 1, 1, 2, 3}},
      {{-1, -1, 1}, {0, 1, 2, 1, 3, 2}},
      {{0, 1, 1}, {0, 2, 1, 1, 2, 3}},  // a product of 0 is not positive
  };
  for (const auto& c : cases) {
    const auto idx = stripIndices(6, isMirroredScale(c.scale));
    // Six vertices are three upper and lower pairs, which bound two quads of two triangles: 2 * 6
    // = 12 indices.
    ASSERT_EQ(idx.size(), 12u);
    EXPECT_EQ(std::vector<uint32_t>(idx.begin(), idx.begin() + 6), c.firstTwo) << c.scale.x << "," << c.scale.y;
  }
  // A single pair bounds no quad.
  EXPECT_TRUE(stripIndices(2, false).empty());
}

TEST(StripMesh, PairLayoutsAreCounterClockwiseUnlessMirrored) {
  PointList seg;
  for (int i = 0; i <= 8; ++i) seg.push_back({float(i * 60), float((i % 3) * 15)});
  for (auto mode : {TerrainRenderMode::TANGENT_MODE, TerrainRenderMode::TANGENT_MODE_CENTER})
    for (bool mirrored : {false, true}) {
      StripMeshInput in{{seg, {}, mode, 40, {}}};
      // The positions do not include the node's scale, so the reversed winding shows up as a
      // negative area here and becomes counter-clockwise once the node mirrors the mesh.
      in.nodeScale = mirrored ? Vec3{-1, 1, 1} : Vec3{1, 1, 1};
      const auto m = buildStripMesh(in);
      ASSERT_EQ(m.status, StripMeshStatus::Ok);
      ASSERT_EQ(m.positions.size(), seg.size() * 2 * 3);
      ASSERT_EQ(m.uvs.size(), seg.size() * 2 * 2);
      for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const double a = signedArea(m.positions, m.indices[t], m.indices[t + 1], m.indices[t + 2]);
        if (mirrored)
          EXPECT_LT(a, 0) << "triangle " << t / 3;
        else
          EXPECT_GT(a, 0) << "triangle " << t / 3;
      }
    }
}

TEST(StripMesh, VerticalGroupsCoverEachQuad) {
  const PointList seg{{0, 0}, {100, 20}};
  const auto m = buildStripMesh({{seg, {}, TerrainRenderMode::VERTICAL_MODE, 50, {}}});
  // One segment gives two groups of three vertices, a, a′, b and a′, b′, b, where the prime marks
  // the lower edge. The pair layouts would need only four.
  ASSERT_EQ(m.vertexes.size(), 6u);
  ASSERT_EQ(m.indices.size(), 12u);
  // (a, a′, b) and (b, a′, b′) cover the quad; (a′, a′, b) covers nothing; (a′, b, b′) is a
  // clockwise copy of the second.
  const std::vector<uint32_t> expected{0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4};
  EXPECT_EQ(m.indices, expected);
  EXPECT_GT(signedArea(m.positions, 0, 1, 2), 0);
  EXPECT_EQ(signedArea(m.positions, 1, 3, 2), 0);
  EXPECT_GT(signedArea(m.positions, 2, 3, 4), 0);
  EXPECT_EQ(signedArea(m.positions, 3, 5, 4), -signedArea(m.positions, 2, 3, 4));
  // Each of the two triangles has 100 * 50 / 2 = 2500. The rise of 20 shears the quad without
  // changing its area.
  EXPECT_DOUBLE_EQ(signedArea(m.positions, 0, 1, 2) + signedArea(m.positions, 2, 3, 4), 100.0 * 50);
}

TEST(StripMesh, StatusInsteadOfNaN) {
  const PointList seg{{0, 0}, {100, 0}};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN needs its own case because every ordered comparison with it is false: a test for size <= 0
  // alone would let it through.
  for (float bad : {0.0f, -32.0f, nan}) {
    StripMeshInput in{{seg, {}, TerrainRenderMode::TANGENT_MODE, 32, {}}};
    in.frameHeight = bad;
    EXPECT_EQ(buildStripMesh(in).status, StripMeshStatus::BadFrameSize);
    // Puts the height back so that the width is the only bad value in the next check.
    in.frameHeight = 32;
    in.frameWidth = bad;
    EXPECT_EQ(buildStripMesh(in).status, StripMeshStatus::BadFrameSize);
  }
  const auto one = buildStripMesh({{PointList{{1, 1}}, {}, TerrainRenderMode::TANGENT_MODE, 32, {}}});
  EXPECT_EQ(one.status, StripMeshStatus::TooFewSegmentPoints);
  EXPECT_TRUE(one.positions.empty() && one.uvs.empty() && one.indices.empty());
  // The UV helpers guard their own divisors too, since they can be called without buildStripMesh
  // and its status.
  EXPECT_TRUE(gridUVs(seg, 0, 32, false).empty());
  EXPECT_TRUE(lengthUVs(seg, 512, 0, 32, false).empty());
}

}  // namespace
}  // namespace vl
