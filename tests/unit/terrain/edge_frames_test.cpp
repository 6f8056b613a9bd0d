#include "terrain/builders/edge_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <span>
#include <set>
#include <tuple>

#include "terrain/builders/edit_math.h"
#include "terrain/builders/outline.h"
#include "terrain/builders/sampling.h"
#include "terrain/builders/strip_mesh.h"

namespace vl {
namespace {

TEST(EdgeFrameRanges, DirectionsAgainstRangesWithTheirEndsAndTheWrap) {
  const float nan = std::nanf("");
  struct Case {
    AngleRange range;
    double direction;
    bool inside;
  } cases[] = {
      // a floor range about 0, given across the wrap
      {{-45, 45}, 0, true},
      {{-45, 45}, 45, true},      // an end is inside
      {{-45, 45}, 315, true},     // the other end, as vectorAngle gives it
      {{-45, 45}, 359.999, true},
      {{-45, 45}, 45.01, false},
      {{-45, 45}, 180, false},
      {{315, 405}, 10, true},     // the same range written past 360
      // a wall range: an end shared with the floor range is in both
      {{45, 135}, 45, true},
      {{45, 135}, 44.99, false},
      {{45, 135}, 135, true},
      // about ±180, written as it reads (170 counter-clockwise to −170)
      {{170, -170}, 180, true},
      {{170, -170}, 190, true},   // −170
      {{170, -170}, 170, true},
      {{170, -170}, 191, false},
      {{170, -170}, 169.9, false},
      {{170, -170}, 0, false},
      {{-180, -90}, 180, true},
      {{-180, -90}, 270, true},
      {{-180, -90}, 90, false},
      // the long way round: everything but the open wall range
      {{135, 45}, 90, false},
      {{135, 45}, 45, true},
      {{135, 45}, 0, true},
      // a single direction, every direction
      {{90, 90}, 90, true},
      {{90, 90}, 90.1, false},
      {{0, 360}, 123, true},
      {{-360, 0}, 271, true},
      // not finite: never inside
      {{-45, 45}, std::nan(""), false},
      {{nan, 45}, 0, false},
      {{0, INFINITY}, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(directionInRange(c.direction, c.range), c.inside)
        << c.direction << "° in " << c.range.from << " … " << c.range.to;
}

// A floor, a wall up, a ceiling running back, then down again: 0°, 90°, 180°, 270°.
const PointList kBox{{0, 0}, {100, 0}, {200, 0}, {200, 100}, {100, 100}, {100, 0}};

TEST(EdgeFrameRanges, EachSegmentTakesTheFirstRangeThatHoldsItsDirection) {
  const AngleRange floor{-45, 45}, wall{45, 135}, walls{45, 315};
  struct Case {
    const char* what;
    std::vector<AngleRange> ranges;
    std::vector<uint32_t> rangeGroups;
    std::vector<uint32_t> groups;
  } cases[] = {
      {"no ranges", {}, {}, {0, 0, 0, 0, 0}},
      {"floor and wall", {floor, wall}, {1, 2}, {1, 1, 2, 0, 0}},
      {"overlap: the first wins", {walls, floor}, {2, 1}, {1, 1, 2, 2, 2}},
      {"two ranges, one frame", {wall, {225, 315}}, {1, 1}, {0, 0, 1, 0, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(segmentGroups(kBox, c.ranges, c.rangeGroups), c.groups) << c.what;

  // Zero-length segments take the direction ahead; at the end the one behind.
  const PointList repeats{{0, 0}, {0, 0}, {0, 100}, {100, 100}, {100, 100}};
  EXPECT_EQ(segmentGroups(repeats, std::vector{floor, wall}, std::vector<uint32_t>{1, 2}),
            (std::vector<uint32_t>{2, 2, 1, 1}));
  EXPECT_TRUE(segmentGroups(PointList{{5, 5}}, std::vector{floor}, std::vector<uint32_t>{1}).empty());
}

// segmentGroups sorts most directions without measuring their angle; it must still put every
// segment where directionInRange puts its angle, also a hair either side of a range's ends, across
// the wrap at 0°/360° and a hair off each axis (where the sorting's own rounding lands on 0 or a
// whole turn).
TEST(EdgeFrameRanges, SegmentsAreGroupedAsTheirAnglesAreInEveryRange) {
  const std::vector<AngleRange> ranges{{-40, 40}, {40, 140}, {220, 320}, {90, 90},
                                       {179.5f, -179.5f}, {300, 360}, {0, 360}};
  const std::vector<uint32_t> rangeGroups{1, 2, 3, 4, 5, 6, 7};
  PointList points{{0, 0}};
  const auto addStep = [&](double degrees) {
    const double r = degrees * 3.14159265358979323846 / 180;
    const Vec3 step{float(100 * std::cos(r)), float(100 * std::sin(r)), 0};
    points.push_back(points.back() + step);
  };
  for (double d = -720; d <= 720; d += 0.37) addStep(d);
  for (const AngleRange& r : ranges)
    for (double end : {double(r.from), double(r.to)})
      for (double hair : {-1e-3, -1e-5, -1e-7, 0.0, 1e-7, 1e-5, 1e-3}) addStep(end + hair);
  for (double axis : {0.0, 90.0, 180.0, 270.0}) addStep(axis);
  // Out from the origin and back, a hair off each axis.
  PointList hairs{{0, 0}};
  for (const Vec3 out : {Vec3{100, -1e-30f, 0}, Vec3{100, 1e-30f, 0}, Vec3{-100, 1e-30f, 0}, Vec3{-100, -1e-30f, 0},
                         Vec3{1e-30f, 100, 0}, Vec3{-1e-30f, 100, 0}, Vec3{1e-30f, -100, 0}, Vec3{-1e-30f, -100, 0}})
    hairs.insert(hairs.end(), {out, Vec3{0, 0, 0}});

  // Without the catch-all last range, and with it: the first holding range wins.
  for (const PointList* path : {&points, &hairs})
    for (std::size_t used : {ranges.size() - 1, ranges.size()}) {
      const std::span<const AngleRange> some(ranges.data(), used);
      const auto groups = segmentGroups(*path, some, std::span(rangeGroups.data(), used));
      ASSERT_EQ(groups.size(), path->size() - 1);
      for (std::size_t i = 0; i < groups.size(); ++i) {
        const double angle = vectorAngle(toVec2((*path)[i + 1] - (*path)[i]));
        uint32_t expected = 0;
        for (std::size_t k = 0; k < used && !expected; ++k)
          if (directionInRange(angle, ranges[k])) expected = rangeGroups[k];
        EXPECT_EQ(groups[i], expected) << "segment " << i << " at " << angle << "°";
      }
    }
}

TEST(EdgeFrameRanges, StretchesAreRunsOfOneGroup) {
  EXPECT_EQ(stretchesOf(std::vector<uint32_t>{0, 0, 1, 1, 1, 2, 2, 0}),
            (std::vector<FrameStretch>{{0, 2, 0}, {2, 3, 1}, {5, 2, 2}, {7, 1, 0}}));
  EXPECT_EQ(stretchesOf(std::vector<uint32_t>{3}), (std::vector<FrameStretch>{{0, 1, 3}}));
  EXPECT_TRUE(stretchesOf(std::vector<uint32_t>{}).empty());
}

using Triangle = std::array<std::tuple<float, float>, 3>;

/// The triangles that cover area, each as its three positions in winding order (rotated to start
/// at the smallest), so that meshes with other vertex numbering compare.
std::multiset<Triangle> coveringTriangles(const std::vector<float>& pos, const std::vector<uint32_t>& idx) {
  std::multiset<Triangle> out;
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    Triangle tri;
    for (int k = 0; k < 3; ++k) tri[k] = {pos[idx[t + k] * 3], pos[idx[t + k] * 3 + 1]};
    const auto [ax, ay] = tri[0];
    const auto [bx, by] = tri[1];
    const auto [cx, cy] = tri[2];
    if ((double(bx) - ax) * (double(cy) - ay) - (double(by) - ay) * (double(cx) - ax) == 0) continue;
    while (!(tri[0] <= tri[1] && tri[0] <= tri[2])) std::rotate(tri.begin(), tri.begin() + 1, tri.end());
    out.insert(tri);
  }
  return out;
}

// The parts of every group together are the whole strip: the same covering triangles, the same
// winding; where two stretches meet, both hold the boundary vertices at the very same positions.
TEST(EdgeFrameMesh, ThePartsTogetherAreTheWholeStripWithSharedBoundaries) {
  const PointList wavy = [] {
    PointList p;
    for (int i = 0; i <= 40; ++i) p.push_back({i * 20.0f, 120 * std::sin(i * 0.35f), 0});
    return p;
  }();
  const std::vector<AngleRange> ranges{{-20, 20}, {20, 90}, {270, 340}};
  const std::vector<uint32_t> rangeGroups{1, 2, 2};
  for (auto mode : {TerrainRenderMode::VERTICAL_MODE, TerrainRenderMode::TANGENT_MODE,
                    TerrainRenderMode::TANGENT_MODE_CENTER})
    for (bool mirrored : {false, true}) {
      SCOPED_TRACE(testing::Message() << "mode " << int(mode) << (mirrored ? " mirrored" : ""));
      const StripMesh whole = buildStripMesh({{wavy, {3, -2, 0}, mode, 40, {16, false}},
                                              TerrainUVRenderMode::UV_REPEAT_GRID,
                                              256,
                                              64,
                                              false,
                                              {mirrored ? -1.0f : 1.0f, 1, 1}});
      ASSERT_EQ(whole.status, StripMeshStatus::Ok);
      const auto groups = segmentGroups(wavy, ranges, rangeGroups);
      ASSERT_TRUE(outlineFitsSegments(whole.vertexes.size(), groups.size(), mode));
      const auto stretches = stretchesOf(groups);
      ASSERT_GT(stretches.size(), 4u) << "the fixture must change frames";

      std::multiset<Triangle> parts;
      for (uint32_t g = 0; g <= 2; ++g) {
        const StretchMesh m = stretchMesh(whole.vertexes, mode, stretches, g, {TerrainUVRenderMode::UV_REPEAT_GRID,
                                                                               256, 64, 40, false, mirrored});
        ASSERT_EQ(m.uvs.size(), m.positions.size() / 3 * 2);
        // Grid coordinates are the whole strip's at the same positions.
        std::map<std::tuple<float, float>, std::tuple<float, float>> uvAt;
        for (size_t i = 0; i < whole.vertexes.size(); ++i)
          uvAt[{whole.vertexes[i].x, whole.vertexes[i].y}] = {whole.uvs[2 * i], whole.uvs[2 * i + 1]};
        for (size_t i = 0; i < m.positions.size() / 3; ++i)
          EXPECT_EQ((uvAt[{m.positions[3 * i], m.positions[3 * i + 1]}]),
                    (std::tuple<float, float>{m.uvs[2 * i], m.uvs[2 * i + 1]}));
        const auto tris = coveringTriangles(m.positions, m.indices);
        parts.insert(tris.begin(), tris.end());
      }
      EXPECT_EQ(parts, coveringTriangles(whole.positions, whole.indices));

      // Every stretch boundary: the outline vertices there appear in both neighbouring parts.
      for (size_t s = 1; s < stretches.size(); ++s) {
        const uint32_t k = stretches[s].first;  // the segment point where they meet
        // The upper and lower vertex at that point (vertical: segment k's a and a′, which segment
        // k − 1 holds as its b and b′).
        const size_t first = mode == TerrainRenderMode::VERTICAL_MODE ? 6 * k : 2 * k;
        const std::vector<Vec3> shared{whole.vertexes[first], whole.vertexes[first + 1]};
        for (const FrameStretch* side : {&stretches[s - 1], &stretches[s]}) {
          const FrameStretch one[] = {*side};
          const StretchMesh m = stretchMesh(whole.vertexes, mode, one, side->group, {});
          for (Vec3 v : shared) {
            bool found = false;
            for (size_t i = 0; i < m.positions.size() / 3 && !found; ++i)
              found = m.positions[3 * i] == v.x && m.positions[3 * i + 1] == v.y;
            EXPECT_TRUE(found) << "boundary at segment point " << k << " (" << v.x << ", " << v.y << ")";
          }
        }
      }
    }
}

// Sharp points turning so far that their corners are bevelled (a second pair each): the parts of
// the frames together are still the whole strip, the bevel's wedge drawn once.
TEST(EdgeFrameMesh, BevelledCornersGoWholeToOneStretch) {
  // Up steeply, down steeply, up again: each inner point a sharp turn of about 140°.
  const PointList controls{{-400, 0, 0}, {-300, 300, 0}, {-200, 0, 0}, {-100, 300, 0}, {0, 0, 0}, {300, 20, 0}};
  const PointStyles styles{{}, {1, true}, {1, true}, {1, true}, {1, true}};
  const SegmentSampling curve = sampleSegmentPoints(controls, 16, false, styles);
  ASSERT_EQ(curve.kinks.size(), 4u);
  const std::vector<AngleRange> ranges{{-40, 40}, {40, 140}, {220, 320}};
  const std::vector<uint32_t> rangeGroups{1, 2, 2};
  for (auto mode : {TerrainRenderMode::TANGENT_MODE, TerrainRenderMode::TANGENT_MODE_CENTER}) {
    SCOPED_TRACE(int(mode));
    OutlineOptions options{16, false, curve.kinks};
    const StripMesh whole = buildStripMesh({{curve.points, {}, mode, 40, options}, TerrainUVRenderMode::UV_REPEAT_LENGTH,
                                            256, 64, false, {1, 1, 1}});
    ASSERT_EQ(whole.status, StripMeshStatus::Ok);
    ASSERT_FALSE(whole.bevelledKinks.empty()) << "the fixture must bevel";
    std::vector<uint32_t> lastPair(curve.points.size());
    for (std::size_t i = 0, extra = 0, next = 0; i < lastPair.size(); ++i) {
      while (next < whole.bevelledKinks.size() && whole.bevelledKinks[next] == i) ++extra, ++next;
      lastPair[i] = static_cast<uint32_t>(i + extra);
    }
    const auto groups = segmentGroups(curve.points, ranges, rangeGroups);
    ASSERT_TRUE(outlineFitsSegments(whole.vertexes.size(), groups.size(), mode, lastPair));
    const auto stretches = stretchesOf(groups);
    std::multiset<Triangle> parts;
    for (uint32_t g = 0; g <= 2; ++g) {
      const StretchMesh m = stretchMesh(whole.vertexes, mode, stretches, g,
                                        {TerrainUVRenderMode::UV_REPEAT_LENGTH, 256, 64, 40, false, false, true}, lastPair);
      const auto tris = coveringTriangles(m.positions, m.indices);
      parts.insert(tris.begin(), tris.end());
    }
    EXPECT_EQ(parts, coveringTriangles(whole.positions, whole.indices));
  }
}

// Length coordinates run along each stretch from 0, by its upper edge's length over the frame's
// width, with no jump inside it; across the band v spans thickness / frame height.
TEST(EdgeFrameMesh, LengthCoordinatesRunContinuouslyAlongEachStretch) {
  const PointList path{{0, 0}, {100, 0}, {200, 0}, {200, 150}, {200, 300}, {400, 300}};
  const std::vector<AngleRange> ranges{{-45, 45}};
  const auto groups = segmentGroups(path, ranges, std::vector<uint32_t>{1});
  ASSERT_EQ(groups, (std::vector<uint32_t>{1, 1, 0, 0, 1}));
  const auto stretches = stretchesOf(groups);
  const auto outline = buildStripOutline({path, {}, TerrainRenderMode::TANGENT_MODE, 30, {16, false}});
  ASSERT_EQ(outline.status, OutlineStatus::Ok);

  for (uint32_t g : {0u, 1u}) {
    const float width = g == 1 ? 128 : 64, height = g == 1 ? 32 : 16;
    const StretchMesh m = stretchMesh(outline.vertexes, TerrainRenderMode::TANGENT_MODE, stretches, g,
                                      {TerrainUVRenderMode::UV_REPEAT_LENGTH, width, height, 30, false, false});
    size_t at = 0;
    for (const FrameStretch& s : stretches) {
      if (s.group != g) continue;
      float expected = 0;
      for (uint32_t p = 0; p <= s.count; ++p, at += 2) {
        if (p > 0) {
          const Vec3 a = outline.vertexes[2 * (s.first + p - 1)], b = outline.vertexes[2 * (s.first + p)];
          expected += std::hypot(b.x - a.x, b.y - a.y) / width;
        }
        EXPECT_NEAR(m.uvs[2 * at], expected, 1e-5) << "group " << g << " upper vertex " << at;
        EXPECT_EQ(m.uvs[2 * at + 1], 0);
        EXPECT_EQ(m.uvs[2 * at + 2], m.uvs[2 * at]);  // the lower vertex keeps its upper's u
        EXPECT_FLOAT_EQ(m.uvs[2 * at + 3], 30 / height);
      }
    }
    EXPECT_EQ(at, m.positions.size() / 3);
  }
}

// A point with two pairs (a bevelled corner): the stretch ending there takes both, the next
// starts on the second, so the wedge between them is drawn once and the boundary is shared.
TEST(EdgeFrameMesh, APointWithTwoPairsGoesWithTheStretchThatEndsThere) {
  PointList v;
  for (int pair = 0; pair < 5; ++pair) v.insert(v.end(), {{pair * 10.0f, 0, 0}, {pair * 10.0f, -5, 0}});
  const std::vector<uint32_t> lastPair{0, 1, 3, 4};  // point 2 has pairs 2 and 3
  ASSERT_TRUE(outlineFitsSegments(v.size(), 3, TerrainRenderMode::TANGENT_MODE, lastPair));
  EXPECT_FALSE(outlineFitsSegments(v.size(), 3, TerrainRenderMode::TANGENT_MODE));
  EXPECT_FALSE(outlineFitsSegments(v.size(), 3, TerrainRenderMode::TANGENT_MODE, std::vector<uint32_t>{0, 2, 1, 4}));
  const std::vector<FrameStretch> stretches{{0, 2, 1}, {2, 1, 0}};
  const auto xs = [&](uint32_t g) {
    std::vector<float> out;
    const StretchMesh m = stretchMesh(v, TerrainRenderMode::TANGENT_MODE, stretches, g, {}, lastPair);
    for (size_t i = 0; i < m.positions.size(); i += 6) out.push_back(m.positions[i]);
    return out;
  };
  EXPECT_EQ(xs(1), (std::vector<float>{0, 10, 20, 30}));
  EXPECT_EQ(xs(0), (std::vector<float>{30, 40}));
}

TEST(EdgeFrameMesh, OutlinesOfAnotherLayoutDoNotFit) {
  EXPECT_TRUE(outlineFitsSegments(12, 5, TerrainRenderMode::TANGENT_MODE));
  EXPECT_TRUE(outlineFitsSegments(30, 5, TerrainRenderMode::VERTICAL_MODE));
  EXPECT_FALSE(outlineFitsSegments(10, 5, TerrainRenderMode::TANGENT_MODE_CENTER));  // a point left out
  EXPECT_FALSE(outlineFitsSegments(0, 0, TerrainRenderMode::VERTICAL_MODE));
}

}  // namespace
}  // namespace vl
