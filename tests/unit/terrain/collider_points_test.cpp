#include "terrain/builders/collider_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/builders/useful_tools.h"
#include "terrain/builders/sampling.h"

namespace vl {
namespace {

ColliderPoints colliderFor(const PointList& cps, TerrainRenderMode mode, int smoothness, float thickness,
                           bool closed = false, Vec3 offset = {}) {
  const PointList seg = sampleSegmentPoints(cps, smoothness, closed).points;
  return buildColliderPoints({cps, seg, mode, thickness, offset, smoothness, closed});
}

TEST(ColliderPoints, VerticalUpperThenLowerReversed) {
  const PointList cps{{-500, -130}, {-160, 30}, {160, -130}, {500, 30}};
  const PointList seg = sampleSegmentPoints(cps, 16, false).points;
  ASSERT_EQ(seg.size(), 49u);
  const auto c = buildColliderPoints({cps, seg, TerrainRenderMode::VERTICAL_MODE, 512, {}, 16, false});
  ASSERT_EQ(c.points.size(), 98u);
  for (int i = 0; i < 49; ++i) {
    EXPECT_EQ(c.points[i], toVec2(seg[i]));
    EXPECT_EQ(c.points[49 + i].x, c.points[48 - i].x);
    EXPECT_EQ(c.points[49 + i].y, c.points[48 - i].y - 512);
  }
  EXPECT_TRUE(c.retrySteps.empty());
}

TEST(ColliderPoints, FirstPassCarriesTheOffsetTwice) {
  const PointList cps{{0, 0}, {200, 40}, {400, -20}, {600, 10}};
  const PointList seg = sampleSegmentPoints(cps, 16, false).points;
  const float t = 32;
  const auto c = buildColliderPoints({cps, seg, TerrainRenderMode::TANGENT_MODE, t, {0, 5.2f, 0}, 16, false});
  const std::size_t n = seg.size();
  ASSERT_EQ(c.points.size(), 2 * n);
  ASSERT_TRUE(c.retrySteps.empty());
  const PointList plain = tangentOutline(seg, t, {16, false}).vertexes;
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_NEAR(c.points[i].x, seg[i].x, 1e-3f);
    EXPECT_NEAR(c.points[i].y - seg[i].y, 10.4f, 1e-3f) << i;
    const Vec3 lower = plain[2 * i + 1];
    const Vec2 got = c.points[2 * n - 1 - i];
    EXPECT_NEAR(got.x, lower.x, 1e-3f) << i;
    EXPECT_NEAR(got.y - lower.y, 10.4f, 1e-3f) << i;
  }
  // Vertical mode adds it once.
  const auto v = buildColliderPoints({cps, seg, TerrainRenderMode::VERTICAL_MODE, t, {0, 5.2f, 0}, 16, false});
  EXPECT_NEAR(v.points[0].y - seg[0].y, 5.2f, 1e-5f);
}

TEST(ColliderPoints, RetriesWithFewerStepsWhileTheUpperEdgeCrossesItself) {
  // A small ring with a collider far thicker than the ring: the inner (upper) edge folds over
  // itself at every step count.
  const PointList ring{{0, 0}, {100, 0}, {100, 50}, {0, 50}};
  const Vec3 offset{0, 3, 0};
  const auto c = colliderFor(ring, TerrainRenderMode::TANGENT_MODE_CENTER, 16, 200, true, offset);
  EXPECT_EQ(c.retrySteps, (std::vector<int>{14, 12, 10, 8, 6, 4, 2}));
  const PointList coarse = sampleSegmentPoints(ring, 2, true).points;
  ASSERT_EQ(c.points.size(), 2 * coarse.size());  // two per point of the coarser sampling
  // The retried outline is built from points without the offset, which is then added once.
  const PointList v = tangentCenterOutline(coarse, 200, {16, true}).vertexes;
  EXPECT_NEAR(c.points[0].y, v[0].y + 3, 1e-3f);

  // In TANGENT_MODE the upper edge is the curve itself, so only a curve that crosses itself
  // retries — and the retry uses the centred outline.
  const PointList loop{{0, 0}, {200, 0}, {100, -100}, {100, 100}};
  const auto t = colliderFor(loop, TerrainRenderMode::TANGENT_MODE, 16, 20);
  EXPECT_EQ(t.retrySteps, (std::vector<int>{14, 12, 10, 8, 6, 4, 2}));
  const PointList loopCoarse = sampleSegmentPoints(loop, 2, false).points;
  ASSERT_EQ(t.points.size(), 2 * loopCoarse.size());
  EXPECT_EQ(t.points.front(), toVec2(tangentCenterOutline(loopCoarse, 20, {16, false}).vertexes[0]));
  EXPECT_TRUE(colliderFor(ring, TerrainRenderMode::TANGENT_MODE, 16, 200, true).retrySteps.empty());

  // Smoothness 2 or 0: no retry.
  EXPECT_TRUE(colliderFor(ring, TerrainRenderMode::TANGENT_MODE_CENTER, 2, 200, true).retrySteps.empty());
  EXPECT_TRUE(colliderFor(ring, TerrainRenderMode::TANGENT_MODE_CENTER, 0, 200, true).retrySteps.empty());
}

// A fold in one place of a long open curve is retried there: the collider's pairs away from it
// are the first pass's as they were (the physics world keeps its pieces there), and its upper
// edge comes out clean. Where a local retry cannot clear the fold, or the crossings reach over
// much of the curve, or the curve is a ring, the whole curve is sampled again at fewer steps.
TEST(ColliderPoints, AFoldInALongCurveIsRetriedOnlyWhereItFolds) {
  const auto valley = [](float spacing, float depth) {
    PointList cps;
    for (int i = 0; i < 40; ++i) cps.push_back({spacing * float(i), i == 20 ? -depth : 0.0f, 0});
    return cps;
  };
  const auto build = [](const PointList& cps, bool closed, bool withCounts, float thickness = 64) {
    const SegmentSampling s = sampleSegmentPoints(cps, 16, closed);
    ColliderInput in{cps, s.points, TerrainRenderMode::TANGENT_MODE_CENTER, thickness, {}, 16, closed};
    if (withCounts) in.segmentStepCounts = &s.stepCounts;
    return buildColliderPoints(in);
  };
  const auto upperEdge = [](const ColliderPoints& c) {
    return std::vector<Vec2>(c.points.begin(), c.points.begin() + static_cast<std::ptrdiff_t>(c.points.size() / 2));
  };

  const PointList fold = valley(100, 120);
  const ColliderPoints local = build(fold, false, true);
  ASSERT_EQ(local.status, ColliderStatus::Ok);
  ASSERT_FALSE(local.retrySteps.empty());
  EXPECT_FALSE(UsefulTools::isPolygonSelfIntersect(upperEdge(local)).result);
  const SegmentSampling fine = sampleSegmentPoints(fold, 16, false);
  const PointList firstPass = tangentCenterOutline(fine.points, 64, {16, false}).vertexes;
  const std::size_t pairs0 = firstPass.size() / 2, pairs = local.points.size() / 2;
  ASSERT_GT(pairs, 200u);
  // Pair p is polygon point p (upper) and 2·pairs − 1 − p (lower); the fold is at control point 20.
  for (std::size_t t = 0; t < 100; ++t) {
    EXPECT_EQ(local.points[t], toVec2(firstPass[2 * t])) << "pair " << t;
    EXPECT_EQ(local.points[2 * pairs - 1 - t], toVec2(firstPass[2 * t + 1])) << "pair " << t;
    const std::size_t fromEnd = pairs - 1 - t, fromEnd0 = pairs0 - 1 - t;
    EXPECT_EQ(local.points[fromEnd], toVec2(firstPass[2 * fromEnd0])) << "pair " << t << " from the end";
    EXPECT_EQ(local.points[2 * pairs - 1 - fromEnd], toVec2(firstPass[2 * fromEnd0 + 1])) << "pair " << t << " from the end";
  }
  EXPECT_NE(local.points.size(), build(fold, false, false).points.size()) << "the whole curve was sampled again";

  struct Case {
    const char* name;
    PointList cps;
    bool closed;
    float thickness;
  } wholeCases[] = {
      {"a fold no local retry clears", valley(50, 120), false, 64},
      {"a short curve crossing itself", {{0, 0}, {200, 0}, {100, -100}, {100, 100}}, false, 64},
      {"a small ring", {{0, 0}, {100, 0}, {100, 50}, {0, 50}}, true, 200},
  };
  for (const Case& c : wholeCases) {
    SCOPED_TRACE(c.name);
    const ColliderPoints told = build(c.cps, c.closed, true, c.thickness), whole = build(c.cps, c.closed, false, c.thickness);
    ASSERT_FALSE(whole.retrySteps.empty());
    EXPECT_EQ(told.retrySteps, whole.retrySteps);
    EXPECT_EQ(told.points, whole.points);
  }
}

// A local retry is patched from the one before while the folds stay in the same segments, and
// so are its start when a centred strip's first pass folds in one place and its end when the
// last fold goes: a drag that folds the edge in a run of frames, with or
// without a fold far off that stays. Frame after frame the patch gives what a whole build gives,
// and it does give it (a patch that always refused would pass the comparison too).
TEST(ColliderPoints, ALocalRetryPatchedFrameByFrameIsTheWholeBuild) {
  for (const bool foldFarOff : {true, false}) {
    SCOPED_TRACE(foldFarOff ? "with a fold far off" : "the drag's fold alone");
    PointList cps;
    for (int i = 0; i < 300; ++i) {
      const float x = -600 + 50.0f * float(i);
      cps.push_back({x, -120 + 110 * std::sin(x / 900) + 45 * std::sin(x / 370 + 1) + 12 * std::sin(x / 97), 0});
    }
    if (foldFarOff) cps[150].y -= 40;
    const Vec3 start = cps[14];
    const auto dragged = [&](int f) {
      PointList moved = cps;
      moved[14] = start + Vec3{0, 40 * std::sin(float(f) / 10), 0};
      return moved;
    };
    const auto input = [](const PointList& points, const SegmentSampling& s, const StripOutline& outline) {
      ColliderInput in{points, s.points, TerrainRenderMode::TANGENT_MODE_CENTER, 32, {}, 16, false, &outline.vertexes};
      in.outlineRepairedRibs = &outline.repairedRibs;
      in.segmentStepCounts = &s.stepCounts;
      return in;
    };
    // The drag folds the edge from frame 44 to 50.
    PointList points = dragged(40);
    SegmentSampling sampling = sampleSegmentPoints(points, 16, false);
    StripOutline strip = buildStripOutline({sampling.points, {}, TerrainRenderMode::TANGENT_MODE_CENTER, 32, {16, false}});
    RepairIndex stripIndex;
    ColliderPoints held = buildColliderPoints(input(points, sampling, strip));
    ASSERT_EQ(held.retrySteps.empty(), !foldFarOff);
    std::optional<LocalRetry> retry = std::move(held.localRetry);
    int patchedInRetry = 0, patchedEnds = 0, patchedStarts = 0;
    for (int f = 41; f <= 56; ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      const PointList next = dragged(f);
      const SegmentSampling nextSampling = sampleSegmentPoints(next, 16, false);
      // The samples of segments 12 … 15 (those standing on marker 14) given again.
      const auto startOf = [](const std::vector<uint32_t>& counts, std::size_t g) {
        std::size_t at = 0;
        for (std::size_t i = 0; i < g; ++i) at += counts[i];
        return at;
      };
      const std::size_t first = startOf(sampling.stepCounts, 12) + 1;
      const SampleSplice splice{static_cast<uint32_t>(first),
                                static_cast<uint32_t>(startOf(sampling.stepCounts, 16) + 1 - first),
                                static_cast<uint32_t>(startOf(nextSampling.stepCounts, 16) + 1 - first)};
      const std::optional<OutlinePatch> stripPatch = patchStripOutline(
          {nextSampling.points, {}, TerrainRenderMode::TANGENT_MODE_CENTER, 32, {16, false}}, splice, strip,
          &stripIndex);
      ASSERT_TRUE(stripPatch);
      ColliderInput in = input(next, nextSampling, strip);
      in.previous = &held.trace;
      ColliderPatch patch{splice, &*stripPatch, &*stripIndex.edges, nullptr, nullptr, held.points};
      if (!retry) retry.emplace();  // room for a retry the patch may start
      patch.localRetry = &*retry;
      const bool wasRetried = held.trace.retried;
      std::optional<ColliderPoints> made = patchColliderPoints(in, patch);
      ColliderPoints whole = buildColliderPoints(input(next, nextSampling, strip));
      if (made) {
        EXPECT_EQ(made->retrySteps, whole.retrySteps);
        EXPECT_EQ(made->points, whole.points);
        if (wasRetried) (made->retrySteps.empty() ? patchedEnds : patchedInRetry) += 1;
        patchedStarts += !wasRetried && !made->retrySteps.empty();
        held = std::move(*made);
        if (held.localRetry) retry = std::move(held.localRetry);
      } else {
        held = std::move(whole);
        retry = std::move(held.localRetry);
      }
      sampling = nextSampling;
    }
    // Only the frames the retry's ranges change in are built whole.
    EXPECT_GE(patchedInRetry, foldFarOff ? 12 : 5);
    EXPECT_EQ(patchedEnds, foldFarOff ? 0 : 1);
    EXPECT_EQ(patchedStarts, foldFarOff ? 0 : 1);
  }
}

TEST(ColliderPoints, SceneOutlinesHaveTheStoredPointCounts) {
  // Control points and settings of the shipped scenes; frame heights: ground 512, surfaces 32.
  const PointList a{{-280.425f, 6.675f}, {25.597f, -106.255f}, {337.985f, -122.262f}, {660.912f, -50.52f}, {882.909f, 15.244f}};
  const PointList b{{-318.284f, 169.548f}, {-234.97f, -47.873f}, {-90.96f, -139.897f}, {311.047f, -173.886f}, {585.546f, -68.693f}};
  const PointList cc{{-325.599f, 53.715f}, {-234.97f, -47.873f}, {-90.96f, -139.897f}, {311.047f, -173.886f}, {428.471f, 6.868f}};
  const PointList e{{-1062.45f, 334.575f}, {-390.783f, 114.809f}, {-360.816f, -118.71f}, {160, -129},
                    {531.87f, -99.489f}, {430.838f, 163.37f}, {973.673f, 367.647f}};
  const PointList vl3{{-821.646f, 14.168f}, {-472.405f, -17.217f}, {-507.968f, 252.981f}, {-739.908f, 248.945f}};
  const PointList vl44{{-1045.12f, 5.414f}, {-704.53f, -23.391f}, {-749.035f, 156.648f}, {-906.32f, 87.973f}};
  const PointList vl4{{-1138.593f, -55.701f}, {-729.878f, -109.689f}, {-588.805f, 33.912f}, {-970.309f, 85.912f}};
  const PointList cave{{-870.286f, 118.557f}, {-665.245f, 24.842f}, {-568.801f, 177.789f}, {-776.674f, 273.342f}};
  struct Case {
    const char* name;
    const PointList& cps;
    TerrainRenderMode mode;
    int smoothness;
    float thickness;
    bool closed;
    std::size_t points;
  } cases[] = {
      {"BASE1 A", a, TerrainRenderMode::VERTICAL_MODE, 16, 512, false, 130},
      {"BASE1 B", b, TerrainRenderMode::TANGENT_MODE_CENTER, 16, 32, false, 130},
      {"BASE1 C", cc, TerrainRenderMode::TANGENT_MODE_CENTER, 0, 32, false, 10},
      {"BASE2 E", e, TerrainRenderMode::TANGENT_MODE_CENTER, 16, 32, false, 194},
      {"CLOSEDAREA vl3", vl3, TerrainRenderMode::TANGENT_MODE_CENTER, 0, 26.9f, true, 10},
      {"CLOSEDAREA vl44", vl44, TerrainRenderMode::TANGENT_MODE_CENTER, 16, 26.9f, true, 18},
      {"CLOSEDAREA vl4", vl4, TerrainRenderMode::TANGENT_MODE_CENTER, 32, 26.9f, true, 194},
      {"CLOSEDAREA cave surface", cave, TerrainRenderMode::TANGENT_MODE_CENTER, 32, 26.9f, true, 130},
  };
  for (const auto& c : cases) {
    const auto r = colliderFor(c.cps, c.mode, c.smoothness, c.thickness, c.closed);
    EXPECT_EQ(r.status, ColliderStatus::Ok) << c.name;
    EXPECT_EQ(r.points.size(), c.points) << c.name;
  }
  // Terrain A closes 512 below its first control point.
  const auto ra = colliderFor(a, TerrainRenderMode::VERTICAL_MODE, 16, 512);
  EXPECT_EQ(ra.points.front(), (Vec2{-280.425f, 6.675f}));
  EXPECT_NEAR(ra.points.back().y, -505.325f, 1e-3f);
}

TEST(ColliderPoints, DegenerateCurvesGiveNoPolygon) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (auto mode : {TerrainRenderMode::VERTICAL_MODE, TerrainRenderMode::TANGENT_MODE,
                    TerrainRenderMode::TANGENT_MODE_CENTER}) {
    for (const PointList& seg : {PointList{}, PointList{{3, 3}}, PointList{{3, 3}, {nan, 1}}}) {
      const auto r = buildColliderPoints({seg, seg, mode, 32, {}, 16, false});
      EXPECT_EQ(r.status, ColliderStatus::TooFewSegmentPoints);
      EXPECT_TRUE(r.points.empty());
    }
    const PointList repeated{{0, 0}, {100, 0}, {100, 0}, {200, 50}};
    for (Vec3 offset : {Vec3{}, Vec3{nan, nan, 0}}) {
      const auto r = colliderFor(repeated, mode, 16, nan, false, offset);
      EXPECT_EQ(r.status, ColliderStatus::Ok);
      for (const Vec2& p : r.points) EXPECT_TRUE(p.isFinite());
    }
  }
}

}  // namespace
}  // namespace vl
