#include <gtest/gtest.h>

#include <box2d/b2_polygon_shape.h>

#include <cmath>
#include <limits>
#include <random>

#include "tests/unit/physics2d/physics_fixtures.h"
#include "tests/support/piece_tiling.h"
#include "tests/unit/physics2d/piece_geometry.h"

namespace vl {
namespace {

using test::distanceToOutline;
using test::perimeter;
using test::pieceArea;
using test::strictlyInside;
using test::winding;

double totalArea(const ConvexDecomposition& d) { return test::totalArea(d.pieces); }

/// Every property the world relies on before it hands a piece to Box2D.
void expectBox2DReady(const ConvexDecomposition& d, const ConvexDecompositionOptions& o, const std::string& name) {
  for (const std::vector<Vec2>& piece : d.pieces) {
    ASSERT_GE(piece.size(), 3u) << name;
    ASSERT_LE(piece.size(), static_cast<size_t>(o.maxVertices)) << name;
    for (size_t i = 0; i < piece.size(); ++i) {
      Vec2 a = piece[i], b = piece[(i + 1) % piece.size()], c = piece[(i + 2) % piece.size()];
      EXPECT_GT((b - a).cross(c - b), 0) << name << ": not strictly convex counter-clockwise at " << i;
      for (size_t j = i + 1; j < piece.size(); ++j)
        EXPECT_GE((piece[j] - piece[i]).length(), o.minVertexDistance) << name;
    }
    EXPECT_GE(pieceArea(piece), o.minPieceArea) << name;
    // Box2D's hull builder keeps every vertex: nothing welded, nothing dropped as collinear.
    std::vector<b2Vec2> metres;
    for (Vec2 v : piece) metres.push_back({v.x / kPixelsPerMetre, v.y / kPixelsPerMetre});
    b2PolygonShape shape;
    shape.Set(metres.data(), static_cast<int32>(metres.size()));
    EXPECT_EQ(shape.m_count, static_cast<int32>(piece.size())) << name;
  }
}

/// Random points in the outline's box, away from its edges (where rounding and dropped flat
/// corners may move the boundary by a fraction of a pixel): each one the outline winds around
/// lies in exactly one piece, every other one in none. Catches gaps, overlaps and pieces outside.
void expectCoversWhatTheOutlineWindsAround(const std::vector<Vec2>& outline, const ConvexDecomposition& d,
                                           const std::string& name, int samples = 400) {
  Vec2 lo = outline[0], hi = outline[0];
  for (Vec2 p : outline) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> ux(lo.x, hi.x), uy(lo.y, hi.y);
  int wrong = 0, tested = 0;
  for (int s = 0; s < samples; ++s) {
    const Vec2 p{ux(rng), uy(rng)};
    if (distanceToOutline(outline, p) < 0.5) continue;
    ++tested;
    int covering = 0;
    for (const auto& piece : d.pieces) covering += strictlyInside(piece, p) ? 1 : 0;
    const int expected = winding(outline, p) != 0 ? 1 : 0;
    if (covering != expected && ++wrong <= 3)
      ADD_FAILURE() << name << ": (" << p.x << ", " << p.y << ") is in " << covering << " piece(s), expected "
                    << expected;
  }
  EXPECT_GT(tested, samples / 4) << name;
}

std::vector<Vec2> comb(int teeth) {
  // A base bar with `teeth` upward teeth: many reflex vertices.
  std::vector<Vec2> p{{0, 0}, {static_cast<float>(teeth) * 20, 0}};
  for (int t = teeth - 1; t >= 0; --t) {
    float x = static_cast<float>(t) * 20;
    p.push_back({x + 20, 10});
    p.push_back({x + 15, 60});
    p.push_back({x + 10, 10});
  }
  p.back() = {0, 10};
  return p;
}

std::vector<Vec2> star(int arms, float outer, float inner) {
  std::vector<Vec2> p;
  for (int i = 0; i < 2 * arms; ++i) {
    float a = kPi * static_cast<float>(i) / static_cast<float>(arms);
    float r = i % 2 ? inner : outer;
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

std::vector<Vec2> reversed(std::vector<Vec2> p) { return {p.rbegin(), p.rend()}; }

// Clean outlines: the pieces cover exactly the outline's area and Box2D takes each one as it is.
TEST(ConvexDecomposition, PiecesTileTheOutline) {
  const std::vector<Vec2> square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  struct Case {
    const char* name;
    std::vector<Vec2> outline;
    size_t maxPieces;
  } cases[] = {
      {"square", square, 1},
      {"square clockwise", reversed(square), 1},
      {"square with closing point", {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}, 1},
      {"square with edge midpoints", star(4, 50, 50 * std::cos(kPi / 4)), 1},
      {"regular octagon", star(4, 50, 50), 1},
      {"L shape", {{0, 0}, {200, 0}, {200, 50}, {50, 50}, {50, 200}, {0, 200}}, 2},
      {"comb of 12 teeth", comb(12), 40},
      {"star of 9 arms", star(9, 100, 30), 12},
      {"wavy band of 290 points", test::wavyBand(), 200},
      {"wavy band clockwise", reversed(test::wavyBand()), 200},
      {"long straight run", {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}, {50, 10}, {0, 10}}, 1},
  };
  ConvexDecompositionOptions options;
  for (const Case& c : cases) {
    ConvexDecomposition d = decomposeConvex(c.outline, options);
    EXPECT_TRUE(d.problems.empty()) << c.name << ": " << (d.problems.empty() ? "" : d.problems[0]);
    ASSERT_FALSE(d.pieces.empty()) << c.name;
    EXPECT_LE(d.pieces.size(), c.maxPieces) << c.name;
    double expected = std::abs(signedDoubleArea(c.outline)) * 0.5;
    EXPECT_NEAR(totalArea(d), expected, expected * 1e-4) << c.name;
    expectBox2DReady(d, options, c.name);
    expectCoversWhatTheOutlineWindsAround(c.outline, d, c.name);
  }
}

/// Corners dropped as too flat to be corners move the boundary by at most half the spacing
/// (0.08 px): the pieces' area may differ from the outline's by that along its length, no more.
double flatCornerTolerance(const std::vector<Vec2>& outline, const ConvexDecompositionOptions& o) {
  return 0.5 * o.minVertexDistance * perimeter(outline);
}

// Clean terrain outlines that the merge used to get wrong: finely sampled, almost straight runs
// gave pieces of 9 to 11 corners (the world built the first 8, leaving ground without collider),
// or pieces Box2D's hull builder cut a corner from, or slivers that were dropped.
TEST(ConvexDecomposition, TerrainOutlinesComeOutWholeAndTileTheGround) {
  struct Case {
    const char* name;
    std::vector<Vec2> outline;
  } cases[] = {
      {"gentle slope, 40 points 2 px apart (a piece of 9+ corners)", test::slopedBand(40, 2, 0.2f, 20, 1000, 200)},
      {"straight slope, 100 points 2 px apart (Box2D dropped a corner)", test::slopedBand(100, 2, -0.6f, 0, 1000, 200)},
      {"straight slope, 100 points 8 px apart, 480 thick", test::slopedBand(100, 8, -0.6f, 0, 300, 480)},
      {"hill line far from the origin", test::slopedBand(129, 12, 0.5f, 100, 300, 40, {5000, 3000})},
      {"wavy band of 290 points", test::wavyBand()},
  };
  ConvexDecompositionOptions options;
  for (const Case& c : cases) {
    ConvexDecomposition d = decomposeConvex(c.outline, options);
    EXPECT_TRUE(d.problems.empty()) << c.name << ": " << (d.problems.empty() ? "" : d.problems[0]);
    expectBox2DReady(d, options, c.name);
    EXPECT_NEAR(totalArea(d), std::abs(signedDoubleArea(c.outline)) * 0.5, flatCornerTolerance(c.outline, options))
        << c.name;
    expectCoversWhatTheOutlineWindsAround(c.outline, d, c.name);
  }
}

// The same properties over random terrain bands: hills or straight runs, sampled finely or
// coarsely, thin or thick, bands hanging straight down or pushed out along the normals, anywhere
// within a few screens of the origin. 150 outlines of 40 to 440 points, about 0.1 s.
TEST(ConvexDecomposition, RandomTerrainBandsTileExactly) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<float> u(0, 1);
  ConvexDecompositionOptions options;
  int checked = 0;
  for (int trial = 0; trial < 150; ++trial) {
    const int count = 20 + static_cast<int>(u(rng) * 200);
    const float spacing = 2 + u(rng) * 20, amplitude = u(rng) * 200, wavelength = 50 + u(rng) * 2000;
    const float slope = (u(rng) - 0.5f) * 2, thickness = 5 + u(rng) * 500;
    const Vec2 origin{(u(rng) - 0.5f) * 20000, (u(rng) - 0.5f) * 20000};
    const bool alongNormals = u(rng) < 0.5f;
    std::vector<Vec2> line;
    for (int i = 0; i < count; ++i) {
      const float dx = spacing * static_cast<float>(i);
      line.push_back({origin.x + dx, origin.y + slope * dx + amplitude * std::sin(dx / wavelength)});
    }
    std::vector<Vec2> outline = line;
    for (int i = count - 1; i >= 0; --i) {
      const Vec2 after = line[static_cast<size_t>(std::min(i + 1, count - 1))];
      const Vec2 before = line[static_cast<size_t>(std::max(i - 1, 0))];
      const Vec2 tangent = (after - before).normalized();
      const Vec2 down = alongNormals ? Vec2{tangent.y, -tangent.x} : Vec2{0, -1};
      outline.push_back(line[static_cast<size_t>(i)] + down * thickness);
    }
    if (outlineCrossesItself(outline)) continue;  // crossing bands have a test of their own
    ++checked;
    const std::string name = "random band " + std::to_string(trial);
    ConvexDecomposition d = decomposeConvex(outline, options);
    EXPECT_TRUE(d.problems.empty()) << name << ": " << (d.problems.empty() ? "" : d.problems[0]);
    expectBox2DReady(d, options, name);
    EXPECT_NEAR(totalArea(d), std::abs(signedDoubleArea(outline)) * 0.5, flatCornerTolerance(outline, options)) << name;
    expectCoversWhatTheOutlineWindsAround(outline, d, name, 100);
  }
  EXPECT_GT(checked, 100);
}

/// A band of `thickness` along a centre line, its two edges pushed out along the line's normals:
/// where the line bends tighter than half the thickness, the edges loop over themselves.
std::vector<Vec2> bandAlong(const std::vector<Vec2>& centre, float thickness) {
  std::vector<Vec2> left, right;
  for (size_t i = 0; i < centre.size(); ++i) {
    const Vec2 tangent = (centre[std::min(i + 1, centre.size() - 1)] - centre[i > 0 ? i - 1 : 0]).normalized();
    const Vec2 normal{-tangent.y, tangent.x};
    left.push_back(centre[i] + normal * (thickness / 2));
    right.push_back(centre[i] - normal * (thickness / 2));
  }
  left.insert(left.end(), right.rbegin(), right.rend());
  return left;
}

std::vector<Vec2> hillLine(int points, float spacing) {
  std::vector<Vec2> line;
  for (int i = 0; i < points; ++i) {
    const float x = spacing * static_cast<float>(i);
    line.push_back({x, 90 * std::sin(x / 186) + 40 * std::sin(x / 90)});
  }
  return line;
}

/// A spiral whose turns lie 50 px apart, `points` points 12 px apart along it.
std::vector<Vec2> spiral(int points) {
  std::vector<Vec2> line;
  float a = 0;
  for (int i = 0; i < points; ++i) {
    const float r = 100 + 8 * a;
    line.push_back({r * std::cos(a), r * std::sin(a)});
    a += 12 / r;
  }
  return line;
}

// Outlines that cross themselves are ground wherever they wind around, in whichever direction:
// the loops a crossing makes are solid, parts that overlap are covered once. Used to come out as
// overlapping pieces with parts missing.
TEST(ConvexDecomposition, CrossingOutlinesAreSolidWhereverTheyWind) {
  std::vector<Vec2> braid;  // upper and lower edges swap sides at every zero of the sine
  auto wave = [](int i) { return 60 * std::sin(static_cast<float>(i) * 12 / 90); };
  for (int i = 0; i < 100; ++i) braid.push_back({12.0f * static_cast<float>(i), wave(i)});
  for (int i = 99; i >= 0; --i) braid.push_back({12.0f * static_cast<float>(i), 20 - wave(i)});
  struct Case {
    const char* name;
    std::vector<Vec2> outline;
  } cases[] = {
      {"bow-tie", {{0, 0}, {100, 100}, {100, 0}, {0, 100}}},
      {"pentagram drawn in one stroke (its middle is wound twice)",
       {{0, 100}, {59, -81}, {-95, 31}, {95, 31}, {-59, -81}}},
      {"thick band over a sharp hill: loops at every crest", bandAlong(hillLine(150, 12), 480)},
      {"band wound on a spiral: every turn overlaps the next", bandAlong(spiral(400), 64)},
      {"braid: the two edges cross at every zero", braid},
      {"figure-eight ring", bandAlong([] {
         std::vector<Vec2> c;
         for (int i = 0; i <= 120; ++i) {
           const float a = 2 * kPi * static_cast<float>(i) / 120;
           c.push_back({400 * std::cos(a), 200 * std::sin(2 * a)});
         }
         return c;
       }(), 64)},
  };
  ConvexDecompositionOptions options;
  for (const Case& c : cases) {
    ConvexDecomposition d = decomposeConvex(c.outline, options);
    bool reported = false;
    for (const std::string& p : d.problems) reported = reported || p.find("crosses itself") != std::string::npos;
    EXPECT_TRUE(reported) << c.name;
    ASSERT_FALSE(d.pieces.empty()) << c.name;
    expectBox2DReady(d, options, c.name);
    expectCoversWhatTheOutlineWindsAround(c.outline, d, c.name, 1500);
  }
}

// Long outlines are split in slabs of a few hundred points (so that ear clipping stays quick):
// the slabs' pieces meet along the cuts without a gap, crossing or not.
TEST(ConvexDecomposition, LongOutlinesAreSplitInSlabsThatMeetExactly) {
  struct Case {
    const char* name;
    std::vector<Vec2> outline;
  } cases[] = {
      {"hill band of 4,000 points", bandAlong(hillLine(2000, 12), 64)},
      {"thick hill band of 4,000 points, looping at every crest", bandAlong(hillLine(2000, 12), 480)},
      {"spiral band of 3,000 points", bandAlong(spiral(1500), 64)},
  };
  ConvexDecompositionOptions options;
  for (const Case& c : cases) {
    ConvexDecomposition d = decomposeConvex(c.outline, options);
    expectBox2DReady(d, options, c.name);
    expectCoversWhatTheOutlineWindsAround(c.outline, d, c.name, 1000);
  }
  ConvexDecomposition clean = decomposeConvex(cases[0].outline, options);
  EXPECT_TRUE(clean.problems.empty()) << (clean.problems.empty() ? "" : clean.problems[0]);
  EXPECT_NEAR(totalArea(clean), std::abs(signedDoubleArea(cases[0].outline)) * 0.5,
              flatCornerTolerance(cases[0].outline, options));
}

// Merging matters: a 290-point band ends far below its 288 triangles.
TEST(ConvexDecomposition, MergesTrianglesIntoFewerPieces) {
  ConvexDecomposition d = decomposeConvex(test::wavyBand());
  EXPECT_LT(d.pieces.size(), 150u);
}

// Bad outlines give a description of what was wrong and only pieces Box2D accepts (or none).
TEST(ConvexDecomposition, BadOutlinesAreReportedAndNeverUnsafe) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::vector<Vec2> outline;
    const char* reported;
    bool expectPieces;
  } cases[] = {
      {"empty", {}, "fewer than 3", false},
      {"two points", {{0, 0}, {100, 0}}, "fewer than 3", false},
      {"one point repeated", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, "fewer than 3", false},
      {"all collinear", {{0, 0}, {50, 0}, {100, 0}, {30, 0}}, "no area", false},
      {"NaN point in a square", {{0, 0}, {100, 0}, {nan, 50}, {100, 100}, {0, 100}}, "non-finite", true},
      {"infinite point", {{0, 0}, {inf, 0}, {100, 100}, {0, 100}}, "non-finite", true},
      {"every point twice", {{0, 0}, {0, 0}, {100, 0}, {100, 0}, {100, 100}, {100, 100}, {0, 100}}, "duplicate", true},
      {"points closer than Box2D welds", {{0, 0}, {100, 0}, {100, 0.05f}, {100, 100}, {0, 100}}, "duplicate", true},
      {"bow-tie", {{0, 0}, {100, 100}, {100, 0}, {0, 100}}, "crosses itself", true},
      // Box2D's float maths overflows on such points; the whole outline is refused.
      {"a point at 1e25", {{0, 0}, {1e25f, 0}, {100, 100}, {0, 100}}, "(1e+25, 0) is beyond the world bound", false},
      {"a point just beyond the bound", {{0, 0}, {100, 0}, {100, -1.0001e6f}, {0, 100}}, "beyond the world bound",
       false},
      {"hairline band", test::wavyBand(145, 0.02f), "", false},
  };
  ConvexDecompositionOptions options;
  for (const Case& c : cases) {
    ConvexDecomposition d = decomposeConvex(c.outline, options);
    EXPECT_FALSE(d.problems.empty()) << c.name;
    bool found = false;
    for (const std::string& p : d.problems) found = found || p.find(c.reported) != std::string::npos;
    EXPECT_TRUE(found) << c.name << ": " << (d.problems.empty() ? "nothing reported" : d.problems[0]);
    EXPECT_EQ(!d.pieces.empty(), c.expectPieces) << c.name;
    expectBox2DReady(d, options, c.name);
  }
}

// A needle thinner than Box2D can resolve is dropped; the rest of the shape stays.
TEST(ConvexDecomposition, DropsSliversAndKeepsTheRest) {
  std::vector<Vec2> needle{{0, 0}, {100, 0}, {100, 100}, {50.02f, 100}, {50, 400}, {49.98f, 100}, {0, 100}};
  ConvexDecompositionOptions options;
  ConvexDecomposition d = decomposeConvex(needle, options);
  expectBox2DReady(d, options, "needle");
  EXPECT_NEAR(totalArea(d), 10000, 10);
}

/// A curve run out along and back `gap` px beside it: `points` points each way, enclosing a
/// hairline. The split must make nothing of it that is not there.
std::vector<Vec2> outAndBack(const std::vector<Vec2>& curve, Vec2 gap) {
  std::vector<Vec2> outline = curve;
  for (auto p = curve.rbegin(); p != curve.rend(); ++p) outline.push_back(*p + gap);
  return outline;
}

std::vector<Vec2> sineRun(int points, float length, float amplitude, float wavelength) {
  std::vector<Vec2> line;
  for (int i = 0; i < points; ++i) {
    const float x = length * static_cast<float>(i) / static_cast<float>(points - 1);
    line.push_back({x, amplitude * std::sin(x / wavelength)});
  }
  return line;
}

/// `points` points `spacing` apart along x, on y = amplitude · sin(x / wavelength).
std::vector<Vec2> sampledSine(int points, float spacing, float amplitude, float wavelength) {
  std::vector<Vec2> line;
  for (int i = 0; i < points; ++i) {
    const float x = spacing * static_cast<float>(i);
    line.push_back({x, amplitude * std::sin(x / wavelength)});
  }
  return line;
}

/// `points` points `spacing` apart along x on a parabola rising `sag` px at the middle: so gentle
/// at long spacings that each corner turns by less than float rounding can tell, yet the chord
/// across them all misses the curve by `sag`.
std::vector<Vec2> bow(int points, float spacing, float sag) {
  std::vector<Vec2> line;
  const float half = spacing * static_cast<float>(points - 1) / 2;
  for (int i = 0; i < points; ++i) {
    const float u = (spacing * static_cast<float>(i) - half) / half;
    line.push_back({spacing * static_cast<float>(i), 700 + sag * (1 - u * u)});
  }
  return line;
}

/// A band under `line`: the line, then the line pushed `thickness` down along its normals, back.
std::vector<Vec2> bandBelow(const std::vector<Vec2>& line, float thickness) {
  std::vector<Vec2> outline = line;
  for (size_t i = line.size(); i-- > 0;) {
    const Vec2 tangent = (line[std::min(i + 1, line.size() - 1)] - line[i > 0 ? i - 1 : 0]).normalized();
    outline.push_back(line[i] + Vec2{tangent.y, -tangent.x} * thickness);
  }
  return outline;
}

/// An arc of `radians` run out at `radius` and back `gap` further out.
std::vector<Vec2> arcOutAndBack(int points, float radius, float radians, float gap) {
  std::vector<Vec2> outline;
  for (int i = 0; i < 2 * points; ++i) {
    const int k = i < points ? i : 2 * points - 1 - i;
    const float a = 0.3f + radians * static_cast<float>(k) / static_cast<float>(points - 1);
    const float r = i < points ? radius : radius + gap;
    outline.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return outline;
}

/// The tiling check of tests/support/piece_tiling.h, plus the summed area: equal to what the
/// outline encloses within the slack along its length and what was reported dropped.
void expectTiles(const std::vector<Vec2>& outline, const ConvexDecomposition& d, const std::string& name) {
  const test::PieceTiling t = test::measureTiling(outline, d.pieces, test::splitSlack(outline));
  EXPECT_EQ(test::tilingFault(t, d.droppedArea), "") << name;
  EXPECT_NEAR(t.piecesArea, t.regionArea, t.slack * perimeter(outline) + d.droppedArea)
      << name << ": " << d.pieces.size() << " pieces";
}

// The pieces tile what the outline encloses (non-zero fill): the same area, no two overlapping,
// none outside, each convex with at most 8 corners. Self-crossing outlines whose union has holes
// touching its outer ring (and each other) at crossing points once came out as overlapping
// pieces reaching over the holes; hairline outlines that skip Clipper once had the corners that
// tell their two sides apart dropped, and were triangulated as if they enclosed the curve's bay;
// long outlines cut in slabs once lost a flat corner on one side of a cut, leaving a seam open;
// and corners too flat for Box2D's float tests, dropped one after another, once let the chord
// drift pixels off a long gentle curve; two polygons of the union running a hair apart for
// 1,000 px, each cut on its own, once both dropped their flat corners and moved over each other.
TEST(ConvexDecomposition, PiecesTileWhatTheOutlineEncloses) {
  struct Case {
    const char* name;
    std::vector<Vec2> outline;
    double mostDropped = INFINITY;  ///< px² the split may report dropped (it counts as tiled)
  } cases[] = {
      {"10 points crossing: two holes touching the outer ring and each other",
       {{-21, 82}, {40, -32}, {44, -11}, {-74, 99}, {22, -97}, {78, 83}, {17, -74}, {-39, 98}, {49, 27}, {96, -11}}},
      {"10 points crossing: three holes touching the outer ring",
       {{81, 8}, {-73, -10}, {-73, 79}, {62, -25}, {-21, 8}, {-67, 31}, {86, -28}, {-31, 14}, {50, 28}, {45, -75}}},
      {"10 points crossing: lobes and holes meeting at crossings",
       {{25, 42}, {-54, -87}, {54, -4}, {-79, 13}, {11, 57}, {-81, 90}, {16, -53}, {-50, 92}, {30, -25}, {43, -49}}},
      {"58 points out along a hill and back 0.001 px above", outAndBack(sineRun(29, 440, 180, 187), {0, 0.001f})},
      {"58 points out along a hill and back 0.001 px below", outAndBack(sineRun(29, 560, -13, 184), {0, -0.001f})},
      {"58 points out along a hill and back 0.001 px beside", outAndBack(sineRun(29, 554, 89, 164), {0.001f, 0})},
      {"58 points out along an arc and back 0.001 px outside", arcOutAndBack(29, 423.333f, 0.506667f, 0.001f)},
      {"comb of 12 teeth", comb(12)},
      {"star of 9 arms", star(9, 100, 30)},
      {"wavy band of 290 points", test::wavyBand()},
      {"hairline band", test::wavyBand(145, 0.02f)},
      {"bow-tie", {{0, 0}, {100, 100}, {100, 0}, {0, 100}}},
      {"pentagram drawn in one stroke", {{0, 100}, {59, -81}, {-95, 31}, {95, 31}, {-59, -81}}},
      {"thick band over a sharp hill: loops at every crest", bandAlong(hillLine(150, 12), 480)},
      {"band wound on a spiral", bandAlong(spiral(400), 64)},
      {"thick hill band of 4,000 points, cut in slabs", bandAlong(hillLine(2000, 12), 480)},
      {"gentle band of 1,360 points, cut in slabs: a seam's corners once dropped on one side",
       bandBelow(sampledSine(680, 3.70210075f, 33.5077248f, 435.6922f), 595.488464f)},
      {"band 75,000 px long bowing 2 px over 31 points: too flat for float tests at every corner",
       bandBelow(bow(31, 2500, 2.25f), 60)},
      {"hill band of 1,140 points, cut in slabs: likewise",
       bandBelow(sampledSine(570, 14.4041262f, 216.446609f, 478.505249f), 462.214874f)},
      {"18 points crossing: a hole 0.001 px from a corner of its outer ring",
       {{-1046.18066f, -393.60202f}, {-501.609283f, 104.291801f}, {-145.292603f, 217.184219f},
        {77.8151627f, 105.630333f}, {174.707397f, 57.1842194f}, {323.390717f, 104.291801f},
        {-46.1806717f, -233.602036f}, {27.4903469f, -221.814667f}, {-1046.18066f, -393.60202f},
        {46.1806717f, 133.602036f}, {-27.4903469f, 121.814667f}, {1046.18066f, 293.60202f},
        {501.609283f, -204.291809f}, {145.292603f, -317.184204f}, {-77.8151627f, -205.630325f},
        {-174.707397f, -157.184219f}, {-323.390717f, -204.291809f}, {46.1806717f, 133.602036f}},
       1},
      {"22 points crossing: a hole's corner on its outer ring's edge, within rounding",
       {{856, -322}, {-229.125f, 487.5f}, {-875, 1068}, {-91.6875f, 933.875f}, {908, 626}, {908, 626}, {908, 626},
        {908, 626}, {860, 553.5f}, {812, 481}, {812, 481}, {385.086487f, 763.646179f}, {385.086487f, 763.646179f},
        {613.506958f, 716.695374f}, {481.086487f, 908.646179f}, {481.086487f, 908.646179f},
        {481.086487f, 908.646179f}, {481.086487f, 908.646179f}, {-202.844604f, 467.894897f},
        {785.167603f, 264.281433f}, {90.6683273f, 877.714661f}, {1162.14758f, 88.3871841f}},
       1},
      {"18 points crossing: holes' corners on their outer ring's edges, within rounding",
       {{-1303.57617f, 1220.17175f}, {-543.603333f, 1915.00403f}, {-138.361542f, 2043.39746f},
        {114.490921f, 1916.97119f}, {181.638458f, 1883.39746f}, {281.396667f, 1915.00403f},
        {-303.576172f, 1380.17175f}, {40.3925667f, 1435.20679f}, {-1303.57617f, 1220.17175f},
        {303.576172f, 1995.82825f}, {-40.3925667f, 1940.79333f}, {1303.57617f, 2155.82812f},
        {543.603333f, 1460.99597f}, {138.361542f, 1332.60254f}, {-114.478203f, 1459.02246f},
        {-181.638458f, 1492.60254f}, {-281.396667f, 1460.99597f}, {303.576172f, 1995.82825f}},
       1},
      {"28 points: two bands joined at a corner, with repeated points",
       {{-871, -654}, {-871, -654}, {-871, -654}, {-871, -654}, {-654, -654}, {-654, 1064}, {543, 551},
        {543, 551}, {543, 551}, {543, 551}, {543, 551}, {543, 551}, {543, 551}, {-871, -654}, {-871, -686},
        {543, 519}, {543, 519}, {543, 519}, {543, 519}, {543, 519}, {543, 519}, {543, 519}, {-654, 1032},
        {-654, -686}, {-871, -686}, {-871, -686}, {-871, -686}, {-871, -686}}},
      {"26 points out and back along a band twice, a hair apart: flat corners dropped on both sides",
       {{909, 901}, {598.462952f, 853.263916f}, {242.481476f, 798.444458f}, {-113.5f, 743.625f},
        {-424.037048f, 695.888916f}, {-643.685181f, 662.319458f}, {-727, 650}, {-643.685181f, 663.652771f},
        {-424.037048f, 698.555542f}, {-113.5f, 747.625f}, {242.481476f, 803.777771f}, {598.462952f, 859.930542f},
        {909, 909}, {913.994507f, 877.392151f}, {599.49054f, 853.421875f}, {243.302811f, 798.570923f},
        {-112.883476f, 743.719971f}, {-423.624542f, 695.952332f}, {-643.475159f, 662.351562f},
        {3320.58398f, 1280.84937f}, {-648.442871f, 693.963867f}, {-424.436066f, 698.492126f},
        {-114.10083f, 747.53009f}, {241.679642f, 803.651306f}, {597.461548f, 859.772583f},
        {904.138062f, 932.628479f}}},
  };
  // Holes a hair from another ring once could not be triangulated: all of their polygon was lost.
  for (const Case& c : cases) {
    const ConvexDecomposition d = decomposeConvex(c.outline);
    expectTiles(c.outline, d, c.name);
    EXPECT_LE(d.droppedArea, c.mostDropped) << c.name;
  }

  // Small outlines crossing themselves many times, on a grid where points repeat and line up.
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> coordinate(-100, 100);
  for (int trial = 0; trial < 1000; ++trial) {
    std::vector<Vec2> outline(10);
    for (Vec2& p : outline) p = {static_cast<float>(coordinate(rng)), static_cast<float>(coordinate(rng))};
    expectTiles(outline, decomposeConvex(outline), "random 10-point outline " + std::to_string(trial));
  }
}

// Holes of the union whose corners lie within rounding of their outer ring's edge: Clipper
// tested such a corner to find the ring holding the hole, found none, and put the hole at the top
// of its tree, where it was taken for a sliver and dropped. The outer ring was then filled whole,
// over the bay the hole bounds: 92.6 px² of pieces outside the 24-point outline (its 133 px² bay
// has two corners 0.0004 px from another edge), 75,800 px² outside the 44-point one. Likewise a
// hole whose longest edge has an island inside the hole a hair from it was given to the island,
// the last ring its probe beside that edge fell in: 311,000 px² of pieces overlapping.
TEST(ConvexDecomposition, ABayWhoseCornersAHairFromAnotherEdgeStaysOpen) {
  struct Case {
    const char* name;
    std::vector<Vec2> outline;
  } cases[] = {
      {"44 points crossing: a 76,700 px² hole with corners on two edges of its outer ring",
       {
        {-943, -943}, {-943, -943}, {-943, -943}, {-943, -943}, {-943, -943}, {-943, -943}, {-943, -943},
        {-604.625f, -526.4375f}, {-266, -92}, {-222.6875f, 32.6875f}, {-264, 51}, {-264, 51},
        {-114.3125f, 551.4375f}, {45, 856}, {74.9375f, 18.625f}, {122, -711}, {338.1875f, 129.75f}, {568, 956},
        {794.9375f, 232.1875f}, {754, -727}, {-82.875f, -940.1875f}, {-943, -943}, {-944.674194f, -431.002747f},
        {-147.887802f, -428.397339f}, {258.698578f, -324.822571f}, {350.442566f, 173.810883f},
        {596.04071f, -767.238892f}, {785.457092f, 10.0560522f}, {104.970795f, -892.335205f},
        {-232.932053f, 3.19561672f}, {-362.729523f, -941.1026f}, {362.136902f, 357.651367f},
        {79.4760895f, -51.7382584f}, {79.4760895f, -51.7382584f}, {384.516663f, 296.318207f},
        {94.7303238f, -288.229492f}, {-203.970337f, -845.257751f}, {-545.591309f, -1265.81628f},
        {-545.591309f, -1265.81628f}, {-545.591309f, -1265.81628f}, {-545.591309f, -1265.81628f},
        {-545.591309f, -1265.81628f}, {-545.591309f, -1265.81628f}, {-944.674194f, -431.002747f}}},
      {"24 points crossing: a 133 px² bay with two corners 0.0004 px from another edge",
       {
        {505, 761}, {761, 761}, {830, 500}, {152, 766}, {274, -360}, {152, 761}, {761, 761}, {761, 761},
        {-1200, 1023}, {-1200, 1023}, {-1200, 1023}, {505, 761}, {500.111389f, 697},
        {-1209.72046f, 959.742493f}, {-1209.72046f, 959.742493f}, {-1209.72046f, 959.742493f},
        {769.475403f, 824.43634f}, {769.475403f, 824.43634f}, {152.600067f, 760.46167f},
        {146.285172f, 816.122131f}, {109.370972f, 821.794617f}, {735.862244f, 605.682434f}, {711.720825f, 697},
        {500.111389f, 697}}},
      {"26 points crossing: an island inside a hole, a hair from the hole's longest edge",
       {
        {-52, -979}, {-99.3125f, -560.3125f}, {-52, -52}, {-52, -168.9375f}, {-52, -262}, {-55.25f, 412.125f},
        {-52, 856}, {-70.0625f, -171.625f}, {0, -1196}, {403.0625f, -694.3125f}, {705, -52}, {370.5625f, -501.9375f},
        {-52, -979}, {327.575409f, 221.71553f}, {-27.2607861f, -178.885681f}, {3341.7312f, 4353.60791f},
        {840.44458f, -967.386169f}, {-421.409424f, -2538.00195f}, {-582.369995f, -184.618332f},
        {1191.19312f, 100718.234f}, {456.759033f, 411.484802f}, {-54.3699417f, 721.16748f},
        {-70.0152588f, -168.9375f}, {-62.6131096f, -280.541565f}, {322.539673f, -556.154053f},
        {327.575409f, 221.71553f}}},
  };
  for (const Case& c : cases) expectTiles(c.outline, decomposeConvex(c.outline), c.name);
}

}  // namespace
}  // namespace vl
