// Sharp points: the curve's kink (sampling) and the band's corner there (outline), checked as
// geometry: the outline does not cross itself near a kink (no fold), the band's triangles all
// face one way and together cover exactly what the outline encloses (no gap, no overlap), the
// outer side is mitred or, past the limit, bevelled at the band's thickness.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "terrain/builders/corner_pieces.h"
#include "terrain/builders/outline.h"
#include "terrain/builders/point_widths.h"
#include "terrain/builders/sampling.h"
#include "terrain/builders/strip_mesh.h"

namespace vl {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

double crossOf(Vec3 o, Vec3 a, Vec3 b) {
  return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

/// A closed polygon without repeated consecutive points.
PointList deduped(PointList loop) {
  PointList out;
  for (const Vec3& p : loop)
    if (out.empty() || out.back().x != p.x || out.back().y != p.y) out.push_back(p);
  while (out.size() > 1 && out.back().x == out.front().x && out.back().y == out.front().y) out.pop_back();
  return out;
}

/// Whether two edges of the closed polygon that share no corner cross or touch.
bool selfCrossing(const PointList& loop, std::string& where) {
  const std::size_t n = loop.size();
  const auto properCross = [](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    const double d1 = crossOf(c, d, a), d2 = crossOf(c, d, b), d3 = crossOf(a, b, c), d4 = crossOf(a, b, d);
    return d1 * d2 < 0 && d3 * d4 < 0;
  };
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      if (properCross(loop[i], loop[(i + 1) % n], loop[j], loop[(j + 1) % n])) {
        where = "edges " + std::to_string(i) + " and " + std::to_string(j);
        return true;
      }
    }
  return false;
}

double signedArea(const PointList& loop) {
  double a = 0;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const Vec3 p = loop[i], q = loop[(i + 1) % loop.size()];
    a += double(p.x) * q.y - double(q.x) * p.y;
  }
  return a / 2;
}

/// The band of an open strip as one polygon: the upper side forward, the lower one back.
PointList boundaryOf(const PointList& v) {
  PointList loop;
  for (std::size_t i = 0; i < v.size(); i += 2) loop.push_back(v[i]);
  for (std::size_t i = v.size(); i-- > 0;)
    if (i % 2 == 1) loop.push_back(v[i]);
  return deduped(loop);
}

/// The two sides of a ring's band (the last pair repeats the first).
PointList sideOf(const PointList& v, std::size_t slot) {
  PointList loop;
  for (std::size_t i = slot; i + 2 < v.size(); i += 2) loop.push_back(v[i]);
  return deduped(loop);
}

struct TriangleSums {
  double forward = 0, backward = 0;  ///< the areas of the triangles facing each way
};

TriangleSums trianglesOf(const PointList& v) {
  TriangleSums sums;
  const std::vector<uint32_t> idx = stripIndices(v.size(), false);
  for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
    const double a = crossOf(v[idx[t]], v[idx[t + 1]], v[idx[t + 2]]) / 2;
    (a > 0 ? sums.forward : sums.backward) += std::abs(a);
  }
  return sums;
}

double distance(Vec3 a, Vec3 b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

struct Built {
  SegmentSampling sampling;
  StripOutline outline;
};

Built build(const PointList& controls, const PointStyles& styles, TerrainRenderMode mode, float thickness, bool closed) {
  Built b;
  b.sampling = sampleSegmentPoints(controls, 16, closed, styles);
  b.outline = buildStripOutline({b.sampling.points, {}, mode, thickness, {16, closed, b.sampling.kinks}});
  return b;
}

TEST(SharpPoints, TheCurveKinksAtTheSharpPointAndElsewhereIsSampledAsBefore) {
  const PointList controls{{-600, 0, 0}, {-300, 120, 0}, {0, 0, 0}, {300, 160, 0}, {600, 0, 0}};
  const SegmentSampling plain = sampleSegmentPoints(controls, 16, false);
  const SegmentSampling sharp = sampleSegmentPoints(controls, 16, false, PointStyles{{}, {}, {1, true}});
  ASSERT_EQ(sharp.stepCounts, plain.stepCounts) << "the same subdivisions";
  ASSERT_EQ(sharp.points.size(), plain.points.size());
  ASSERT_EQ(sharp.kinks.size(), 1u);
  const std::size_t k = sharp.kinks[0];
  EXPECT_EQ(k, plain.stepCounts[0] + plain.stepCounts[1]);
  EXPECT_EQ(sharp.points[k], controls[2]) << "passes through the sharp point";

  // The segments not touching the sharp point are the smooth curve's, to the bit.
  const std::size_t firstEnd = plain.stepCounts[0], lastStart = k + plain.stepCounts[2];
  for (std::size_t i = 0; i <= firstEnd; ++i) EXPECT_EQ(sharp.points[i], plain.points[i]) << i;
  for (std::size_t i = lastStart; i < plain.points.size(); ++i) EXPECT_EQ(sharp.points[i], plain.points[i]) << i;

  // Arriving along the chord from the point before and leaving along the chord to the next: the
  // tangent is not shared (the smooth curve turns by a few degrees there, this one by the chords').
  const auto heading = [](Vec3 a, Vec3 b) { return std::atan2(double(b.y) - a.y, double(b.x) - a.x); };
  const double in = heading(sharp.points[k - 1], sharp.points[k]), out = heading(sharp.points[k], sharp.points[k + 1]);
  const double chordIn = heading(controls[1], controls[2]), chordOut = heading(controls[2], controls[3]);
  EXPECT_NEAR(in, chordIn, 4 * kDegree);
  EXPECT_NEAR(out, chordOut, 4 * kDegree);
  const double smoothTurn = heading(plain.points[k], plain.points[k + 1]) - heading(plain.points[k - 1], plain.points[k]);
  EXPECT_LT(std::abs(smoothTurn), 0.5 * std::abs(out - in));

  // An open curve's ends are no kinks, and sharp ends change nothing (the caps stand where they
  // did); without smoothing the sharp inner points are still told.
  const SegmentSampling sharpEnds = sampleSegmentPoints(controls, 16, false, PointStyles{{1, true}, {}, {}, {}, {1, true}});
  EXPECT_TRUE(sharpEnds.kinks.empty());
  EXPECT_EQ(sharpEnds.points, plain.points);
  EXPECT_EQ(sampleSegmentPoints(controls, 0, false, PointStyles{{}, {1, true}}).kinks, (std::vector<uint32_t>{1}));
}

// One corner between two straight arms 600 long, turned by `turn` degrees (positive: left). With
// short arms the corner's neighbouring control points stand `arm` from it on the same arms, so the
// segments on either side are shorter than the band is thick; sharp arms make those neighbours
// sharp points too (stretches of one segment each).
struct CornerCase {
  double turn;
  bool bevelled;  ///< past the mitre limit
  float arm = 0;  ///< 0: no control point but the ends on the arms
  bool sharpArms = false;
  /// The inner offset lines meet beyond the arms' ends: in TANGENT_MODE each arm's band reaches
  /// over the other's curve (a hairpin narrower than the band), so the two overlap and the loop
  /// of the band crosses itself by nature; no triangle may still turn over or go missing.
  bool hairpin = false;
};

void PrintTo(const CornerCase& c, std::ostream* os) {
  *os << "turn " << c.turn << (c.arm > 0 ? ", arms " + std::to_string(int(c.arm)) : std::string())
      << (c.sharpArms ? ", sharp" : "");
}

class SharpCorner : public ::testing::TestWithParam<std::tuple<CornerCase, TerrainRenderMode>> {};

TEST_P(SharpCorner, MitredOrBevelledWithoutFoldOrGap) {
  // Named, not bound: a lambda below takes `c`, which clang 14 refuses for a structured binding.
  const CornerCase c = std::get<0>(GetParam());
  const TerrainRenderMode mode = std::get<1>(GetParam());
  const float thickness = 64;
  const double offset = mode == TerrainRenderMode::TANGENT_MODE ? thickness : thickness / 2.0;
  const Vec3 corner{0, 0, 0};
  // Rounded, so that a right angle's arm is exactly upright (no nearly parallel joints along it).
  const auto along = [&](float length) {
    const auto rounded = [](double x) { return float(std::round(x * 1e4) / 1e4); };
    return Vec3{rounded(length * std::cos(c.turn * kDegree)), rounded(length * std::sin(c.turn * kDegree)), 0};
  };
  PointList controls{{-600, 0, 0}, corner, along(600)};
  PointStyles styles{{}, {1, true}};
  if (c.arm > 0) {
    controls = {{-600, 0, 0}, {-c.arm, 0, 0}, corner, along(c.arm), along(600)};
    styles = {{}, {1, c.sharpArms}, {1, true}, {1, c.sharpArms}};
  }
  const Built b = build(controls, styles, mode, thickness, false);
  ASSERT_EQ(b.outline.status, OutlineStatus::Ok);
  const PointList& v = b.outline.vertexes;
  const std::size_t points = b.sampling.points.size();
  // TANGENT_MODE's upper side is the curve: a right turn has nothing to mitre outside.
  const bool lowerOutside = c.turn > 0;
  const bool curveOutside = mode == TerrainRenderMode::TANGENT_MODE && !lowerOutside;
  if (!c.sharpArms) {
    ASSERT_EQ(v.size(), 2 * points + (c.bevelled && !curveOutside ? 2 : 0)) << "a bevel adds one pair";
  }

  std::string where;
  const PointList loop = boundaryOf(v);
  if (!(c.hairpin && mode == TerrainRenderMode::TANGENT_MODE)) {
    EXPECT_FALSE(selfCrossing(loop, where)) << "fold: " << where;
  }
  const TriangleSums t = trianglesOf(v);
  const double faced = std::max(t.forward, t.backward), turned = std::min(t.forward, t.backward);
  EXPECT_LT(turned, 1e-6 * faced) << "a triangle turned over (a fold)";
  EXPECT_NEAR(faced, std::abs(signedArea(loop)), 1e-4 * faced) << "triangles cover the outline exactly (no gap)";

  // The outer side: the exact mitre (thickness / cos(turn / 2) from the corner), or a bevel whose
  // two corners stand at the thickness.
  // The corner's pair: its point's, moved on by a pair for each bevel before it.
  const std::size_t point = b.sampling.kinks.at(c.sharpArms ? 1 : 0);
  std::size_t k = point;
  for (uint32_t bevel : b.outline.bevelledKinks) k += bevel < point;
  const std::size_t outer = lowerOutside ? 1 : 0;
  if (curveOutside) {
    EXPECT_EQ(v[2 * k], corner) << "the curve is the outer side itself";
  } else if (c.bevelled) {
    EXPECT_NEAR(distance(v[2 * k + outer], corner), offset, 1e-3);
    EXPECT_NEAR(distance(v[2 * k + 2 + outer], corner), offset, 1e-3);
  } else {
    EXPECT_NEAR(distance(v[2 * k + outer], corner), offset / std::cos(c.turn / 2 * kDegree), 1e-2);
  }
  // Away from the corner the band keeps its thickness.
  EXPECT_NEAR(distance(v[0], v[1]), thickness, 1e-3);
  EXPECT_NEAR(distance(v[v.size() - 2], v[v.size() - 1]), thickness, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, SharpCorner,
    ::testing::Combine(::testing::Values(CornerCase{20, false}, CornerCase{-20, false}, CornerCase{90, false},
                                         CornerCase{-90, false}, CornerCase{130, true}, CornerCase{-130, true},
                                         CornerCase{160, true}, CornerCase{-160, true},
                                         // short arms: the inner offset lines meet beyond them
                                         CornerCase{90, false, 20}, CornerCase{-90, false, 20},
                                         CornerCase{160, true, 20}, CornerCase{-160, true, 20},
                                         CornerCase{160, true, 5}, CornerCase{-170, true, 0, false, true},
                                         CornerCase{170, true, 20, true, true}, CornerCase{-170, true, 20, true, true},
                                         CornerCase{160, true, 20, true}, CornerCase{-160, true, 20, true}),
                       ::testing::Values(TerrainRenderMode::TANGENT_MODE, TerrainRenderMode::TANGENT_MODE_CENTER)),
    [](const auto& info) {
      const CornerCase c = std::get<0>(info.param);
      std::string turn = (c.turn < 0 ? "right" : "left") + std::to_string(int(std::abs(c.turn)));
      if (c.arm > 0) turn += (c.sharpArms ? "SharpArms" : "Arms") + std::to_string(int(c.arm));
      return turn + (std::get<1>(info.param) == TerrainRenderMode::TANGENT_MODE ? "Tangent" : "Centre");
    });

TEST(SharpPoints, LengthUVsRunOnRoundTheOuterSideOfACorner) {
  // Wherever the band advances on either side, its texture advances too: none is drawn out across
  // a bevel or an inner corner cut to one point.
  for (double turn : {130.0, -130.0, 160.0, -160.0})
    for (TerrainRenderMode mode : {TerrainRenderMode::TANGENT_MODE, TerrainRenderMode::TANGENT_MODE_CENTER}) {
      SCOPED_TRACE(std::to_string(turn) + (mode == TerrainRenderMode::TANGENT_MODE ? " tangent" : " centre"));
      const PointList controls{{-600, 0, 0}, {0, 0, 0},
                               {float(600 * std::cos(turn * kDegree)), float(600 * std::sin(turn * kDegree)), 0}};
      const SegmentSampling s = sampleSegmentPoints(controls, 16, false, PointStyles{{}, {1, true}});
      const StripMesh mesh = buildStripMesh(
          {{s.points, {}, mode, 64, {16, false, s.kinks}}, TerrainUVRenderMode::UV_REPEAT_LENGTH, 512, 64, false, {1, 1, 1}});
      ASSERT_EQ(mesh.status, StripMeshStatus::Ok);
      const PointList& v = mesh.vertexes;
      for (std::size_t k = 1; 2 * k + 1 < v.size(); ++k) {
        const double side = std::max(distance(v[2 * k], v[2 * k - 2]), distance(v[2 * k + 1], v[2 * k - 1]));
        if (side > 0.01) {
          EXPECT_GT(mesh.uvs[4 * k], mesh.uvs[4 * k - 4]) << "pair " << k;
        }
      }
    }
}

TEST(SharpPoints, RingsTurnCleanlyAtEveryCornerTheSeamIncluded) {
  // A flat triangle: its two base corners (the seam one among them) are past the mitre limit.
  const PointList triangle{{0, 0, 0}, {800, 0, 0}, {400, 300, 0}};
  const PointStyles allSharp{{1, true}, {1, true}, {1, true}};
  for (bool clockwise : {false, true})
    for (TerrainRenderMode mode : {TerrainRenderMode::TANGENT_MODE, TerrainRenderMode::TANGENT_MODE_CENTER}) {
      PointList controls = triangle;
      if (clockwise) std::swap(controls[1], controls[2]);
      const Built b = build(controls, allSharp, mode, 40, true);
      SCOPED_TRACE(std::string(clockwise ? "clockwise" : "counter-clockwise") +
                   (mode == TerrainRenderMode::TANGENT_MODE ? " tangent" : " centre"));
      ASSERT_EQ(b.outline.status, OutlineStatus::Ok);
      EXPECT_EQ(b.sampling.kinks.front(), 0u);
      const PointList& v = b.outline.vertexes;
      EXPECT_EQ(v[0], v[v.size() - 2]);
      EXPECT_EQ(v[1], v[v.size() - 1]);
      std::string where;
      for (std::size_t slot : {0u, 1u}) EXPECT_FALSE(selfCrossing(sideOf(v, slot), where)) << slot << ": " << where;
      const TriangleSums t = trianglesOf(v);
      const double faced = std::max(t.forward, t.backward), turned = std::min(t.forward, t.backward);
      EXPECT_LT(turned, 1e-6 * faced);
      const double between = std::abs(std::abs(signedArea(sideOf(v, 0))) - std::abs(signedArea(sideOf(v, 1))));
      EXPECT_NEAR(faced, between, 1e-4 * faced) << "the band fills exactly the space between its two sides";
    }
}

TEST(SharpPoints, ThePlainStripIsBuiltAsWithoutStyles) {
  const PointList controls{{-600, 0, 0}, {-200, 150, 0}, {200, -100, 0}, {600, 40, 0}};
  for (TerrainRenderMode mode :
       {TerrainRenderMode::VERTICAL_MODE, TerrainRenderMode::TANGENT_MODE, TerrainRenderMode::TANGENT_MODE_CENTER}) {
    const SegmentSampling plain = sampleSegmentPoints(controls, 16, false);
    const Built styled = build(controls, {{1, false}, {2, false}}, mode, 64, false);
    EXPECT_EQ(styled.sampling.points, plain.points);
    EXPECT_EQ(styled.outline.vertexes, buildStripOutline({plain.points, {}, mode, 64, {16, false}}).vertexes);
  }
}

// Between two sharp points the curve is straight, so the joints along it join edges that are
// parallel up to rounding (with width scales growing along it, on one line). Where such edges met,
// their crossing was taken as the mitre: anywhere along the line, pulled in to the limit, a spike
// that turns the band's side back on itself. Along every straight run both sides go forward.
TEST(SharpPoints, BothSidesOfAStraightRunBetweenSharpPointsGoForward) {
  PointList controls;
  for (int i = 0; i < 100; ++i)
    controls.push_back({float(-5000 + 100 * i), float(150 * std::sin(i * 0.7) + 80 * std::sin(i * 1.9)), 0});
  std::vector<PointStyle> sharpOnly(controls.size(), {1, true}), widened(controls.size());
  for (std::size_t i = 0; i < widened.size(); ++i) widened[i] = {1.0f + 0.5f * float(std::sin(double(i))), true};
  for (const auto& styles : {sharpOnly, widened})
    for (const TerrainRenderMode mode : {TerrainRenderMode::TANGENT_MODE, TerrainRenderMode::TANGENT_MODE_CENTER})
      for (const float thickness : {32.0f, 48.0f}) {
        const SegmentSampling s = sampleSegmentPoints(controls, 16, false, styles);
        const std::vector<float> widths = segmentWidthScales(styles, controls.size(), s.stepCounts, s.points.size());
        OutlineOptions options{16, false, s.kinks};
        options.widthScales = widths;
        const TangentOutline outline = mode == TerrainRenderMode::TANGENT_MODE
                                           ? tangentOutline(s.points, thickness, options)
                                           : tangentCenterOutline(s.points, thickness, options);
        ASSERT_TRUE(outline.bevelledKinks.empty()) << "one pair per point in this fixture";
        ASSERT_EQ(outline.vertexes.size(), 2 * s.points.size());
        ASSERT_GT(s.kinks.size(), 90u);
        for (std::size_t k = 0; k + 1 < s.kinks.size(); ++k) {
          const Vec3 from = s.points[s.kinks[k]], to = s.points[s.kinks[k + 1]];
          const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
          const auto along = [&](const Vec3& v) { return (double(v.x) - from.x) * dx + (double(v.y) - from.y) * dy; };
          for (std::size_t slot = 0; slot < 2; ++slot)
            for (std::size_t i = s.kinks[k] + 1; i + 1 < s.kinks[k + 1]; ++i)
              EXPECT_GE(along(outline.vertexes[2 * (i + 1) + slot]), along(outline.vertexes[2 * i + slot]) - 1e-3)
                  << (mode == TerrainRenderMode::TANGENT_MODE ? "tangent " : "centred ") << thickness
                  << (widths.empty() ? "" : " with widths") << ", side " << slot << ", pair " << i;
        }
      }
}

TEST(CornerPieces, OnePerCornerOfAWantedKindAcrossTheBandAlongTheBisector) {
  const float thickness = 64;
  const Vec3 corner{0, 0, 0};
  struct Case {
    double turn;
    TerrainRenderMode mode;
    CornerKind kind;  ///< a right turn puts the upper side outside
  };
  for (const Case c : {Case{90, TerrainRenderMode::TANGENT_MODE_CENTER, CornerKind::Inner},
                       Case{-90, TerrainRenderMode::TANGENT_MODE_CENTER, CornerKind::Outer},
                       Case{90, TerrainRenderMode::TANGENT_MODE, CornerKind::Inner},
                       Case{-150, TerrainRenderMode::TANGENT_MODE, CornerKind::Outer},
                       Case{-90, TerrainRenderMode::VERTICAL_MODE, CornerKind::Outer}}) {
    SCOPED_TRACE(std::to_string(c.turn) + " mode " + std::to_string(static_cast<int>(c.mode)));
    const PointList controls{{-600, 0, 0}, corner,
                             {float(600 * std::cos(c.turn * kDegree)), float(600 * std::sin(c.turn * kDegree)), 0}};
    const SegmentSampling sampled = sampleSegmentPoints(controls, 16, false, PointStyles{{}, {1, true}});
    CornerInput in{sampled.points, sampled.kinks, c.mode, thickness, {}, false, 0.5f, 0.5f};
    const std::vector<CornerPiece> pieces = buildCornerPieces(in);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].kind, c.kind);
    const auto& [tl, bl, tr, br] = pieces[0].positions;
    EXPECT_NEAR(distance(tl, bl), thickness, 1e-3) << "as high as the band is thick";
    EXPECT_NEAR(distance(tl, tr), thickness / 2, 1e-3) << "as wide as the frame's shape makes that";
    // Up (bottom to top) along the bisector of the two stretches' left normals; upright when the
    // band hangs down.
    const double half = c.turn / 2 * kDegree;
    const Vec3 up = c.mode == TerrainRenderMode::VERTICAL_MODE ? Vec3{0, 1, 0}
                                                                : Vec3{float(-std::sin(half)), float(std::cos(half)), 0};
    EXPECT_NEAR((tl.x - bl.x) / thickness, up.x, 1e-4);
    EXPECT_NEAR((tl.y - bl.y) / thickness, up.y, 1e-4);
    // Centred on the band: on the curve when the band straddles it, half the thickness below
    // it otherwise.
    const Vec3 centre = (tl + bl + tr + br) * 0.25f;
    const float below = c.mode == TerrainRenderMode::TANGENT_MODE_CENTER ? 0 : thickness / 2;
    EXPECT_NEAR(centre.x, corner.x - up.x * below, 1e-3);
    EXPECT_NEAR(centre.y, corner.y - up.y * below, 1e-3);

    // Only the kinds that have a frame.
    in.innerAspect = c.kind == CornerKind::Inner ? 0 : 0.5f;
    in.outerAspect = c.kind == CornerKind::Outer ? 0 : 0.5f;
    EXPECT_TRUE(buildCornerPieces(in).empty());
  }
  // One mesh per kind: four corners and two triangles a piece.
  const PointList zigzag{{-600, 0, 0}, {-300, 200, 0}, {0, 0, 0}, {300, 200, 0}, {600, 0, 0}};
  const SegmentSampling sampled = sampleSegmentPoints(zigzag, 16, false, PointStyles{{}, {1, true}, {1, true}, {1, true}});
  const auto pieces = buildCornerPieces({sampled.points, sampled.kinks, TerrainRenderMode::TANGENT_MODE_CENTER, 64, {},
                                         false, 1, 1});
  ASSERT_EQ(pieces.size(), 3u);
  const CornerMeshData outer = cornerMesh(pieces, CornerKind::Outer, false);
  const CornerMeshData inner = cornerMesh(pieces, CornerKind::Inner, false);
  EXPECT_EQ(outer.positions.size(), 2u * 4 * 3) << "the two peaks";
  EXPECT_EQ(inner.indices, (std::vector<uint32_t>{0, 1, 2, 1, 3, 2})) << "the valley";
}

}  // namespace
}  // namespace vl
