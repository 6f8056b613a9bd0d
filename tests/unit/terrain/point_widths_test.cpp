/*
 * Follows per-point widths from the control points to the geometry built with them. Styles are
 * first spread over the curve's samples as one scale per sample, for the whole list or for a run
 * of segments. Those scales then multiply the thickness in the three outline modes and in the
 * collider. An empty scale list stands for both nothing to scale and input that does not fit the
 * sampling, so several cases expect exactly that.
 */
#include "terrain/builders/point_widths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "terrain/builders/collider_points.h"
#include "terrain/builders/outline.h"
#include "terrain/builders/sampling.h"

namespace vl {
namespace {

PointStyles widths(std::initializer_list<float> w) {
  PointStyles out;
  for (float f : w) out.push_back({f, false});
  return out;
}

// Each segment is linear in its steps: from 2 to 0.5 in four steps the width falls by 0.375 a
// step, giving 1.625, 1.25, 0.875, 0.5. As many step counts as control points make a ring, whose
// last segment runs back to the first width. With no step counts, the samples are taken as the
// control points, plus one closing copy if there is one more.
TEST(PointWidths, InterpolatedAlongEachSegmentAndExactAtTheControlPoints) {
  struct Case {
    const char* what;
    PointStyles styles;
    std::size_t controlPoints;
    std::vector<uint32_t> stepCounts;
    std::size_t samples;
    std::vector<float> expected;
  } cases[] = {
      {"open, 2 and 4 steps", widths({1, 2, 0.5f}), 3, {2, 4}, 7, {1, 1.5f, 2, 1.625f, 1.25f, 0.875f, 0.5f}},
      {"a ring's last segment returns to the first", widths({1, 3, 2}), 3, {1, 1, 2}, 5, {1, 3, 2, 1.5f, 1}},
      {"missing entries are 1", widths({1, 2}), 3, {2, 2}, 5, {1, 1.5f, 2, 1.5f, 1}},
      {"the control points themselves", widths({2, 1, 4}), 3, {}, 3, {2, 1, 4}},
      {"and a ring's closing copy", widths({2, 1, 4}), 3, {}, 4, {2, 1, 4, 2}},
      {"every point 1: nothing to scale", widths({1, 1, 1}), 3, {4, 4}, 9, {}},
      {"no styles", {}, 3, {4, 4}, 9, {}},
      {"samples that are not this sampling", widths({1, 2, 1}), 3, {4, 4}, 8, {}},
      {"more segments than a ring has", widths({1, 2, 1}), 3, {1, 1, 1, 1}, 5, {}},
  };
  for (const Case& c : cases) {
    // The sample count has to be one more than the sum of the steps: {4, 4} needs 9, so the case
    // with 8 expects an empty result.
    const std::vector<float> got = segmentWidthScales(c.styles, c.controlPoints, c.stepCounts, c.samples);
    ASSERT_EQ(got.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], c.expected[i]) << c.what << " sample " << i;
  }
}

// A stretch's widths are those of the whole list at its samples, bit for bit: segment 0 with its
// start point, a ring's last segment back to the first, a stretch of no segments.
TEST(PointWidths, AStretchOfSegmentsHasTheWholeListsWidthsAtItsSamples) {
  const PointStyles styles = widths({1, 2.5f, 0.3f, 1.7f, 0.9f});
  for (const bool ring : {false, true}) {
    // Five control points give four segments when open and five as a ring, so the step list alone
    // tells the two apart; they come to 11 and 16 samples.
    const std::vector<uint32_t> steps = ring ? std::vector<uint32_t>{3, 1, 4, 2, 5} : std::vector<uint32_t>{3, 1, 4, 2};
    std::size_t samples = 1;
    for (uint32_t k : steps) samples += k;
    const std::vector<float> whole = segmentWidthScales(styles, 5, steps, samples);
    ASSERT_EQ(whole.size(), samples);
    for (std::size_t first = 0; first <= steps.size(); ++first)
      for (std::size_t last = first; last <= steps.size(); ++last) {
        // Example for the open steps {3, 1, 4, 2} with first = 1 and last = 3: from = 1 + 3 = 4
        // and to = 1 + 3 + 1 + 4 = 9, the five samples of segments 1 and 2. The start point at
        // index 0 belongs to segment 0 alone.
        std::size_t from = first == 0 ? 0 : 1;  // the samples segment `first` gives follow its start
        for (std::size_t i = 0; i < first; ++i) from += steps[i];
        std::size_t to = 1;
        for (std::size_t i = 0; i < last; ++i) to += steps[i];
        // Matters for the empty run at 0, where to would otherwise be 1 and count the start point.
        if (first == last) to = from;
        const std::vector<float> run = segmentRunWidthScales(styles, 5, steps, first, last);
        // Fatal on a mismatch, because the loop below indexes whole by the length of run.
        ASSERT_EQ(run.size(), to - from) << ring << " " << first << "…" << last;
        for (std::size_t i = 0; i < run.size(); ++i)
          EXPECT_EQ(std::memcmp(&run[i], &whole[from + i], sizeof(float)), 0) << ring << " " << first << "…" << last;
      }
    EXPECT_TRUE(segmentRunWidthScales(styles, 5, steps, 1, steps.size() + 1).empty()) << "beyond the sampling";
    EXPECT_TRUE(segmentRunWidthScales(widths({1, 1, 1, 1, 1}), 5, steps, 0, 2).empty()) << "nothing to scale";
  }
}

// A straight run in +x, its width scales rising and falling: each lower (and, centred, upper)
// vertex lies the scaled offset from its point, in every mode.
TEST(PointWidths, TheBandIsTheScaledThicknessAtEveryPoint) {
  PointList line;
  std::vector<float> scale;
  for (int i = 0; i <= 8; ++i) {
    line.push_back({i * 50.0f, 0, 0});
    scale.push_back(i <= 4 ? 1 + 0.25f * i : 3 - 0.25f * (i - 4));  // 1 … 2 … 1
  }
  const float t = 40;
  OutlineOptions options{16, false};
  options.widthScales = scale;
  const auto vertical = buildStripOutline({line, {}, TerrainRenderMode::VERTICAL_MODE, t, options});
  // Vertical mode writes six vertices for each of the eight segments, with number 1 under the
  // segment's start and number 4 under its end. With t = 40 and scales 1 and 1.25, the first
  // segment hangs to −40 and −50.
  ASSERT_EQ(vertical.vertexes.size(), 6u * 8);
  for (std::size_t s = 0; s < 8; ++s) {
    EXPECT_FLOAT_EQ(vertical.vertexes[6 * s + 1].y, -t * scale[s]) << s;
    EXPECT_FLOAT_EQ(vertical.vertexes[6 * s + 4].y, -t * scale[s + 1]) << s;
  }
  const auto tangent = tangentOutline(line, t, options);
  const auto centred = tangentCenterOutline(line, t, options);
  // The tangent modes write one upper and one lower vertex per point, so nine points give 18.
  ASSERT_EQ(tangent.vertexes.size(), 18u);
  ASSERT_EQ(centred.vertexes.size(), 18u);
  for (std::size_t i = 0; i <= 8; ++i) {
    EXPECT_NEAR(tangent.vertexes[2 * i].y, 0, 1e-4) << i;
    EXPECT_NEAR(tangent.vertexes[2 * i + 1].y, -t * scale[i], 1e-3) << i;
    // Centred, the scaled thickness is split evenly about the line: a scale of 1.25 puts the edges
    // at +25 and −25.
    EXPECT_NEAR(centred.vertexes[2 * i].y, t / 2 * scale[i], 1e-3) << i;
    EXPECT_NEAR(centred.vertexes[2 * i + 1].y, -t / 2 * scale[i], 1e-3) << i;
  }

  // The collider takes the same scales for its own thickness.
  ColliderInput in;
  in.controlPoints = line;
  in.segmentPoints = line;
  in.mode = TerrainRenderMode::VERTICAL_MODE;
  // Differs from the outline's 40, so a collider that used the band's thickness would fail below.
  in.thickness = 10;
  in.widthScales = scale;
  const ColliderPoints collider = buildColliderPoints(in);
  ASSERT_EQ(collider.points.size(), 18u);
  // The lower side is stored in reverse after the upper one: point 17 lies under line point 0 and
  // point 9 under line point 8.
  for (std::size_t i = 0; i <= 8; ++i) EXPECT_FLOAT_EQ(collider.points[17 - i].y, -10 * scale[i]) << i;
}

// Points no control point's motion accounts for: a build with width scales, or after one, tells
// no change, so the physics world compares every point.
TEST(PointWidths, AColliderWhoseWidthsChangedTellsNoChange) {
  const PointList control{{-300, 0}, {0, 50}, {300, 0}};
  const SegmentSampling curve = sampleSegmentPoints(control, 16, false);
  const std::vector<float> scale = segmentWidthScales(widths({1, 2, 1}), 3, curve.stepCounts, curve.points.size());
  ASSERT_EQ(scale.size(), curve.points.size());
  ColliderInput in;
  in.controlPoints = control;
  in.segmentPoints = curve.points;
  in.mode = TerrainRenderMode::TANGENT_MODE;
  in.thickness = 30;
  // The input holds pointers to the step counts here and to an earlier build's trace below, so
  // curve, plain and widened must outlive the builds that read them.
  in.segmentStepCounts = &curve.stepCounts;
  const ColliderPoints plain = buildColliderPoints(in);
  in.previous = &plain.trace;
  const ColliderPoints same = buildColliderPoints(in);
  // Without this baseline the missing change below could come from the fixture rather than from
  // the widths.
  ASSERT_TRUE(same.changed) << "the fixture: an unchanged build tells its (empty) change";
  in.widthScales = scale;
  const ColliderPoints widened = buildColliderPoints(in);
  EXPECT_FALSE(widened.changed);
  EXPECT_NE(widened.points, plain.points);
  // Back to no scales, but the previous trace now comes from the widened build, which alone must
  // be enough to withhold the change.
  in.widthScales = {};
  in.previous = &widened.trace;
  EXPECT_FALSE(buildColliderPoints(in).changed);
}

// Width scales of 1 are no scales: the outlines are the same numbers as without any.
TEST(PointWidths, ScalesOfOneBuildTheSameOutlineBitForBit) {
  const SegmentSampling curve =
      sampleSegmentPoints(PointList{{-400, 0}, {-150, 120}, {0, -60}, {60, 10}, {320, 200}}, 16, false);
  // One scale per sampled point, not per control point, as the outline reads them by sample.
  const std::vector<float> ones(curve.points.size(), 1.0f);
  for (auto mode : {TerrainRenderMode::VERTICAL_MODE, TerrainRenderMode::TANGENT_MODE,
                    TerrainRenderMode::TANGENT_MODE_CENTER}) {
    const auto plain = buildStripOutline({curve.points, {3, 4, 0}, mode, 64, {16, false}});
    OutlineOptions withOnes{16, false};
    withOnes.widthScales = ones;
    const auto scaled = buildStripOutline({curve.points, {3, 4, 0}, mode, 64, withOnes});
    ASSERT_EQ(plain.vertexes.size(), scaled.vertexes.size()) << int(mode);
    for (std::size_t i = 0; i < plain.vertexes.size(); ++i) {
      // Compared without a tolerance, since multiplying by 1 must not alter any coordinate.
      EXPECT_EQ(plain.vertexes[i].x, scaled.vertexes[i].x) << int(mode) << " vertex " << i;
      EXPECT_EQ(plain.vertexes[i].y, scaled.vertexes[i].y) << int(mode) << " vertex " << i;
    }
  }
}

}  // namespace
}  // namespace vl
