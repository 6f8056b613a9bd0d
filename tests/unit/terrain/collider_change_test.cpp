// The change a collider build tells (collider_change.h) against what really changed: random
// marker moves on long strips, every point outside the told spans the same, and the physics
// cover rebuilt with the told spans exactly as when it compares every point.
#include "terrain/builders/collider_change.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "engine/physics2d/convex_cover.h"
#include "terrain/builders/collider_points.h"
#include "terrain/builders/sampling.h"

namespace vl {
namespace {

struct Strip {
  const char* name;
  TerrainRenderMode mode;
  bool closed;
  float thickness;
  int smoothness;
};

PointList controlPointsOf(const Strip& s, std::mt19937& rng) {
  std::uniform_real_distribution<float> jitter(-60, 60);
  PointList cps;
  if (s.closed) {
    for (int i = 0; i < 20; ++i) {
      const float a = -6.2831853f * static_cast<float>(i) / 20;  // clockwise: the lower side inside
      cps.push_back({(900 + jitter(rng)) * std::cos(a), (600 + jitter(rng)) * std::sin(a), 0});
    }
  } else {
    for (int i = 0; i < 30; ++i) cps.push_back({-3000 + 200.0f * static_cast<float>(i), 2 * jitter(rng), 0});
  }
  return cps;
}

ColliderPoints build(const Strip& s, const PointList& cps, const ColliderTrace* previous) {
  const SegmentSampling sampling = sampleSegmentPoints(cps, s.smoothness, s.closed);
  const PointList& seg = sampling.points;
  ColliderInput in{cps, seg, s.mode, s.thickness, {0, 4, 0}, s.smoothness, s.closed};
  // As the component passes them: only a sampling that skipped and dropped nothing is laid out
  // by its control points.
  if (sampling.skippedUnusable == 0 && sampling.droppedBeyondBound == 0) in.segmentStepCounts = &sampling.stepCounts;
  in.previous = previous;
  return buildColliderPoints(in);
}

std::vector<std::vector<Vec2>> piecesOf(const std::optional<CoverChange>& change, const ConvexCover& cover) {
  if (!change) return {};
  return cover.pieces();
}

TEST(ColliderChange, RandomMarkerMovesChangeOnlyTheToldPointsAndTheCoverComesOutTheSame) {
  const Strip strips[] = {
      {"vertical open", TerrainRenderMode::VERTICAL_MODE, false, 512, 16},
      {"vertical ring", TerrainRenderMode::VERTICAL_MODE, true, 64, 16},
      {"tangent open", TerrainRenderMode::TANGENT_MODE, false, 32, 16},
      {"tangent thick (bend repair)", TerrainRenderMode::TANGENT_MODE, false, 420, 16},
      {"tangent ring", TerrainRenderMode::TANGENT_MODE, true, 40, 16},
      {"tangent ring thick (bend repair)", TerrainRenderMode::TANGENT_MODE, true, 520, 12},
      {"centred open", TerrainRenderMode::TANGENT_MODE_CENTER, false, 32, 16},
      {"centred ring", TerrainRenderMode::TANGENT_MODE_CENTER, true, 48, 16},
      {"centred open, no smoothing", TerrainRenderMode::TANGENT_MODE_CENTER, false, 32, 0},
      {"centred ring, no smoothing", TerrainRenderMode::TANGENT_MODE_CENTER, true, 32, 0},
  };
  std::mt19937 rng(20270103);
  for (const Strip& s : strips) {
    const PointList laid = controlPointsOf(s, rng);
    PointList cps = laid;
    ColliderPoints last = build(s, cps, nullptr);
    ASSERT_EQ(last.status, ColliderStatus::Ok) << s.name;
    ConvexCover told, compared;
    told.reset(last.points, decomposeConvex(last.points));
    compared = told;
    int tellings = 0, repaired = 0, covered = 0;
    constexpr int kEdits = 80;
    for (int edit = 0; edit < kEdits; ++edit) {
      std::uniform_int_distribution<size_t> which(0, cps.size() - 1);
      std::uniform_real_distribution<float> step(edit % 5 == 0 ? -150.0f : -12.0f, edit % 5 == 0 ? 150.0f : 12.0f);
      // Markers dragged away from where they were laid and let go again: a build differs from
      // the last at the markers moved now and those put back.
      if (edit % 4 == 0) cps = laid;
      for (int k = edit % 3 == 0 ? 2 : 1; k > 0; --k) {
        Vec3& p = cps[which(rng)];
        p.x += step(rng);
        p.y += step(rng);
      }
      ColliderPoints next = build(s, cps, &last.trace);
      ASSERT_EQ(next.status, ColliderStatus::Ok) << s.name;
      repaired += !next.trace.repairedRibs.empty();
      const std::string at = std::string(s.name) + ", edit " + std::to_string(edit);
      if (next.changed) {
        ++tellings;
        ASSERT_EQ(next.changed->count, next.points.size()) << at;
        ASSERT_TRUE(next.changed->wellFormed()) << at;
        ASSERT_EQ(next.points.size(), last.points.size()) << at;
        for (uint32_t i = 0; i < next.points.size(); ++i) {
          if (!next.changed->contains(i)) {
            ASSERT_TRUE(next.points[i] == last.points[i]) << at << ": point " << i << " changed outside the told spans";
          }
        }
        EXPECT_LT(next.changed->size(), next.points.size()) << at;
      }
      // The cover: the same result with the told spans as when it compares every point.
      // A cover that could not follow is built again in full, as the physics world does.
      bool rebuild = !told.following() || edit % 10 == 9;
      if (told.following()) {
        const std::optional<CoverChange> a = told.update(next.points, next.changed ? &*next.changed : nullptr);
        const std::optional<CoverChange> b = compared.update(next.points);
        ASSERT_EQ(a.has_value(), b.has_value()) << at;
        if (a) {
          ++covered;
          EXPECT_EQ(a->removed, b->removed) << at;
          EXPECT_EQ(a->added, b->added) << at;
          EXPECT_EQ(piecesOf(a, told), piecesOf(b, compared)) << at;
        }
        rebuild = rebuild || !a;
      }
      if (rebuild) {
        told.reset(next.points, decomposeConvex(next.points));
        compared = told;
      }
      last = std::move(next);
    }
    // Every edit of these strips keeps its counts and settings: a change is told for most.
    EXPECT_GT(tellings, kEdits / 2) << s.name;
    if (std::string(s.name).find("bend repair") != std::string::npos) {
      EXPECT_GT(repaired, 0) << s.name;
    }
    RecordProperty(std::string(s.name) + " covers followed", covered);
  }
}

TEST(ColliderChange, NothingIsToldWhenTheBuildsDoNotLineUp) {
  const Strip s{"tangent", TerrainRenderMode::TANGENT_MODE_CENTER, false, 32, 16};
  std::mt19937 rng(7);
  PointList cps = controlPointsOf(s, rng);
  const ColliderPoints first = build(s, cps, nullptr);
  EXPECT_FALSE(first.changed) << "no previous build";

  // Unmoved: told, and nothing changed.
  const ColliderPoints same = build(s, cps, &first.trace);
  ASSERT_TRUE(same.changed);
  EXPECT_TRUE(same.changed->spans.empty());

  // Another setting, another count, points not sampled here, a retried build.
  Strip thicker = s;
  thicker.thickness = 33;
  EXPECT_FALSE(build(thicker, cps, &first.trace).changed);
  PointList more = cps;
  more.push_back({3200, 0, 0});
  EXPECT_FALSE(build(s, more, &first.trace).changed);
  ColliderTrace followed = first.trace;
  followed.sampledHere = false;
  EXPECT_FALSE(build(s, cps, &followed).changed);
  PointList broken = cps;  // the sampling skips a point that is not usable: every later index shifts
  broken[3].x = std::numeric_limits<float>::quiet_NaN();
  const ColliderPoints withBroken = build(s, broken, nullptr);
  EXPECT_FALSE(build(s, broken, &withBroken.trace).changed);
  ColliderTrace retried = first.trace;
  retried.retried = true;
  EXPECT_FALSE(build(s, cps, &retried).changed);

  // A marker on top of its neighbour gives a zero-length step: its direction looks further on.
  PointList stacked = cps;
  stacked[10] = stacked[9];
  const ColliderPoints before = build({"raw", TerrainRenderMode::TANGENT_MODE_CENTER, false, 32, 0}, stacked, nullptr);
  stacked[12].y += 30;
  const ColliderPoints after = build({"raw", TerrainRenderMode::TANGENT_MODE_CENTER, false, 32, 0}, stacked, &before.trace);
  ASSERT_TRUE(after.changed);  // the change is two points away from the stacked pair
  stacked[11].y += 30;
  EXPECT_FALSE(build({"raw", TerrainRenderMode::TANGENT_MODE_CENTER, false, 32, 0}, stacked, &after.trace).changed);
}

// Step counts that do not lay the samples out as the sampling did, in both builds alike (a
// sampler's counts gone wrong): nothing is told, so no span that misses what moved can reach
// whatever follows the polygon by its spans (the physics cover, which then stands on points that
// are no longer there).
TEST(ColliderChange, StepCountsThatDoNotLayOutTheSamplesTellNothing) {
  const Strip s{"centred", TerrainRenderMode::TANGENT_MODE_CENTER, false, 32, 16};
  std::mt19937 rng(3);
  const PointList cps = controlPointsOf(s, rng);
  const ColliderPoints first = build(s, cps, nullptr);
  PointList moved = cps;
  moved[12].y += 40;
  const SegmentSampling sampling = sampleSegmentPoints(moved, s.smoothness, s.closed);
  const ColliderPoints next = build(s, moved, &first.trace);
  ASSERT_TRUE(next.changed) << "the sampling's own counts are told";
  ASSERT_GT(first.trace.stepCounts[10], 1u);
  struct Wrong {
    const char* name;
    void (*apply)(std::vector<uint32_t>&);
  } wrongs[] = {
      {"a step moved to the segment before", [](std::vector<uint32_t>& c) { --c[10], ++c[9]; }},
      {"a step moved from the last segment to the first", [](std::vector<uint32_t>& c) { --c.back(), ++c.front(); }},
      {"a segment of no steps, its steps in the next", [](std::vector<uint32_t>& c) { c[4] += c[3], c[3] = 0; }},
      {"a segment fewer, its steps in the one before",
       [](std::vector<uint32_t>& c) { c[c.size() - 2] += c.back(), c.pop_back(); }},
  };
  for (const Wrong& w : wrongs) {
    ColliderTrace before = first.trace, after = next.trace;
    w.apply(before.stepCounts);
    w.apply(after.stepCounts);
    EXPECT_FALSE(colliderChange(before, after, sampling.points)) << w.name;
  }
}

}  // namespace
}  // namespace vl
