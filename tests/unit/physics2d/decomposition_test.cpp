#include <gtest/gtest.h>

#include <box2d/b2_polygon_shape.h>

#include <cmath>
#include <limits>

#include "tests/unit/physics2d/physics_fixtures.h"

namespace vl {
namespace {

double pieceArea(const std::vector<Vec2>& piece) { return signedDoubleArea(piece) * 0.5; }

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
    double total = 0;
    for (const auto& piece : d.pieces) total += pieceArea(piece);
    double expected = std::abs(signedDoubleArea(c.outline)) * 0.5;
    EXPECT_NEAR(total, expected, expected * 1e-4) << c.name;
    expectBox2DReady(d, options, c.name);
  }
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
  double total = 0;
  for (const auto& piece : d.pieces) total += pieceArea(piece);
  EXPECT_NEAR(total, 10000, 10);
}

}  // namespace
}  // namespace vl
