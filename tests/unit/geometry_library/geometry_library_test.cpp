// The geometry library's public face: every bad input answered with its status and nothing
// built, and good input giving exactly what the engine's own builders give.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics2d/convex_decomposition.h"
#include "terrain/builders/sampling.h"
#include "terrain/builders/strip_mesh.h"
#include "vorlane/geometry.h"

namespace {

using vorlane::Point;
using vorlane::Status;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// An open line with x rising at every point, used wherever a test needs valid input.
const std::vector<Point> kHills{{0, 0}, {160, 90}, {340, 30}, {520, 140}, {700, 60}};

// Twice the signed area by the shoelace sum, positive for a counter-clockwise ring. The ring is
// closed by the modulo, so the first point must not need repeating. For (0, 0), (10, 0), (0, 10)
// only the middle edge adds anything, 10 · 10 = 100, twice the area of 50. Products are taken in
// double to keep float rounding out of the comparisons below. An empty ring gives 0.
double doubleArea(const std::vector<Point>& ring) {
  double sum = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Point a = ring[i], b = ring[(i + 1) % ring.size()];
    sum += double(a.x) * b.y - double(b.x) * a.y;
  }
  return sum;
}

struct BadInput {
  const char* name;
  // Deferred, so the library runs inside the checking loop and each case can call a different
  // function.
  std::function<std::pair<Status, std::string>()> call;
  Status expected;
};

// Reduces the library's different result types to the two members they share, so one table can
// hold them all.
template <typename Result>
std::pair<Status, std::string> outcome(const Result& r) {
  return {r.status, r.message};
}

// Changes the default options through the callback, so a case spoils a single field and the status
// can only come from that one.
vorlane::StripOptions stripWith(const std::function<void(vorlane::StripOptions&)>& change) {
  vorlane::StripOptions o;
  change(o);
  return o;
}

TEST(GeometryLibraryBadInput, EachAnsweredWithItsStatusAndAMessage) {
  // Its largest coordinate, 900000, must stay within the range limit that 2e6 breaks, or the case
  // would report OutOfRange instead of TooManyPoints. The case's lambda holds this vector by
  // reference, so it has to outlive the loop.
  const std::vector<Point> manyFarApart{{0, 0}, {300000, 0}, {600000, 0}, {900000, 0}};
  // Some inputs could fit two statuses, and the table fixes which one is given: a NaN thickness is
  // NonFiniteInput, not BadParameter; two equal points are TooFewPoints; three points on a line
  // are enough points but enclose nothing, so they are Degenerate.
  const std::vector<BadInput> cases{
      {"NaN control point", [] { return outcome(vorlane::buildStrip({{0, 0}, {kNaN, 5}, {10, 0}})); },
       Status::NonFiniteInput},
      {"infinite control point", [] { return outcome(vorlane::buildCollider({{0, 0}, {5, kInf}})); },
       Status::NonFiniteInput},
      {"control point beyond the limit", [] { return outcome(vorlane::sampleCurve({{0, 0}, {2e6f, 0}})); },
       Status::OutOfRange},
      {"no points", [] { return outcome(vorlane::buildStrip({})); }, Status::TooFewPoints},
      {"one point", [] { return outcome(vorlane::buildCollider({{3, 4}})); }, Status::TooFewPoints},
      {"two equal points", [] { return outcome(vorlane::buildStrip({{3, 4}, {3, 4}})); }, Status::TooFewPoints},
      {"zero thickness", [] { return outcome(vorlane::buildStrip(kHills, stripWith([](auto& o) { o.thickness = 0; }))); },
       Status::BadParameter},
      {"NaN thickness",
       [] {
         vorlane::ColliderOptions o;
         o.thickness = kNaN;
         return outcome(vorlane::buildCollider(kHills, o));
       },
       Status::NonFiniteInput},
      {"negative steps",
       [] { return outcome(vorlane::buildStrip(kHills, stripWith([](auto& o) { o.curve.steps = -1; }))); },
       Status::BadParameter},
      {"zero texture width",
       [] { return outcome(vorlane::buildStrip(kHills, stripWith([](auto& o) { o.textureWidth = 0; }))); },
       Status::BadTextureSize},
      {"NaN offset",
       [] { return outcome(vorlane::buildStrip(kHills, stripWith([](auto& o) { o.offset = {kNaN, 0}; }))); },
       Status::NonFiniteInput},
      {"negative cap width",
       [] { return outcome(vorlane::buildStrip(kHills, stripWith([](auto& o) { o.capWidth = -4; }))); },
       Status::BadParameter},
      {"too many curve points",
       [&] { return outcome(vorlane::buildStrip(manyFarApart, stripWith([](auto& o) { o.curve.steps = 20000; }))); },
       Status::TooManyPoints},
      {"nine corners", [] { return outcome(vorlane::splitConvex({{0, 0}, {10, 0}, {0, 10}}, {9})); },
       Status::BadParameter},
      {"two corners", [] { return outcome(vorlane::splitConvex({{0, 0}, {10, 0}, {0, 10}}, {2})); },
       Status::BadParameter},
      {"split of a line", [] { return outcome(vorlane::splitConvex({{0, 0}, {5, 5}, {10, 10}})); }, Status::Degenerate},
      {"split of NaN", [] { return outcome(vorlane::splitConvex({{0, 0}, {10, 0}, {kNaN, 10}})); },
       Status::NonFiniteInput},
      {"fill of two points", [] { return outcome(vorlane::fillRing({{0, 0}, {10, 0}})); }, Status::TooFewPoints},
      {"fill without area", [] { return outcome(vorlane::fillRing({{0, 0}, {5, 0}, {10, 0}})); }, Status::Degenerate},
      {"fill with zero texture height",
       [] { return outcome(vorlane::fillRing({{0, 0}, {10, 0}, {0, 10}}, {512, 0, false})); },
       Status::BadTextureSize},
  };
  for (const BadInput& c : cases) {
    const auto [status, message] = c.call();
    EXPECT_EQ(status, c.expected) << c.name << ": " << vorlane::describe(status) << " / " << message;
    EXPECT_FALSE(message.empty()) << c.name;
  }
}

TEST(GeometryLibraryBadInput, RefusedResultsHoldNoGeometry) {
  const vorlane::Strip strip = vorlane::buildStrip({{0, 0}, {kNaN, 5}, {10, 0}});
  // Every part of the result is checked, so a caller who ignores the status finds nothing half
  // built to draw.
  EXPECT_TRUE(strip.curve.empty() && strip.band.positions.empty() && !strip.headCap && !strip.tailCap);
  const vorlane::Collider collider = vorlane::buildCollider({{0, 0}}, {});
  EXPECT_TRUE(collider.outline.empty() && collider.split.pieces.empty());
}

// The public face converts, it does not build again: the band is the terrain builders' own.
TEST(GeometryLibraryStrip, BandIsTheTerrainBuildersOwn) {
  for (const vorlane::BandMode mode : {vorlane::BandMode::Hanging, vorlane::BandMode::Tangent,
                                       vorlane::BandMode::Centered}) {
    vorlane::StripOptions options;
    options.mode = mode;
    options.texture = vorlane::TextureMode::Length;
    options.offset = {3, -7};
    const vorlane::Strip strip = vorlane::buildStrip(kHills, options);
    ASSERT_EQ(strip.status, Status::Ok);

    vl::PointList controls;
    for (const Point p : kHills) controls.push_back({p.x, p.y, 0});
    // The literals here and in the outline below repeat what the library uses when options leaves
    // curve and thickness alone. Changing those defaults on one side only makes this test fail.
    const vl::SegmentSampling sampling = vl::sampleSegmentPoints(controls, 16, false);
    vl::StripMeshInput input;
    // The cast carries the mode over by its number, so BandMode and TerrainRenderMode must keep
    // matching values for the modes looped over here.
    input.outline = {sampling.points, vl::Vec3{3, -7, 0}, static_cast<vl::TerrainRenderMode>(mode), 64, {16, false}};
    input.uvMode = vl::TerrainUVRenderMode::UV_REPEAT_LENGTH;
    const vl::StripMesh own = vl::buildStripMesh(input);

    ASSERT_EQ(strip.curve.size(), sampling.points.size());
    // The public band stores points, the builder a flat array of x, y, z and another of u, v.
    // Vertex 2 is therefore compared with own.positions[6] and [7], and its v with own.uvs[5].
    // These size checks stop the test before the loop could read past an end.
    ASSERT_EQ(strip.band.positions.size() * 3, own.positions.size());
    ASSERT_EQ(strip.band.uvs.size() * 2, own.uvs.size());
    EXPECT_EQ(strip.band.indices, own.indices);
    for (std::size_t i = 0; i < strip.band.positions.size(); ++i) {
      // Exact float equality is intended: both sides should come from the same arithmetic, so any
      // difference means the public path computes something of its own.
      EXPECT_EQ(strip.band.positions[i].x, own.positions[3 * i]);
      EXPECT_EQ(strip.band.positions[i].y, own.positions[3 * i + 1]);
      EXPECT_EQ(strip.band.uvs[i].y, own.uvs[2 * i + 1]);
    }
  }
}

TEST(GeometryLibraryStrip, CapsOnlyOnAnOpenStripThatAsksForThem) {
  vorlane::StripOptions options;
  options.mode = vorlane::BandMode::Tangent;
  EXPECT_FALSE(vorlane::buildStrip(kHills, options).headCap);
  options.capWidth = 40;
  const vorlane::Strip open = vorlane::buildStrip(kHills, options);
  ASSERT_TRUE(open.headCap && open.tailCap);
  // Four corners and six indices: a cap is one quad made of two triangles.
  EXPECT_EQ(open.headCap->positions.size(), 4u);
  EXPECT_EQ(open.headCap->indices.size(), 6u);
  // The cap width stays at 40, so closing the curve is the only change. A ring has no ends to cap,
  // and the request is dropped without an error.
  options.curve.closed = true;
  const vorlane::Strip ring = vorlane::buildStrip(kHills, options);
  ASSERT_EQ(ring.status, Status::Ok);
  EXPECT_FALSE(ring.headCap || ring.tailCap);
}

TEST(GeometryLibraryFill, ClosedCurveFilledWithoutGapsOrOverlaps) {
  vorlane::CurveOptions closed{16, true};
  const vorlane::Curve curve = vorlane::sampleCurve({{0, 0}, {300, -40}, {360, 200}, {40, 240}}, closed);
  ASSERT_EQ(curve.status, Status::Ok);
  const vorlane::Fill fill = vorlane::fillRing(curve.points);
  ASSERT_EQ(fill.status, Status::Ok);
  double triangles = 0;
  for (std::size_t i = 0; i < fill.mesh.indices.size(); i += 3) {
    const double a = doubleArea({fill.mesh.positions[fill.mesh.indices[i]], fill.mesh.positions[fill.mesh.indices[i + 1]],
                                 fill.mesh.positions[fill.mesh.indices[i + 2]]});
    // A positive area rules out both clockwise and flattened triangles, and it keeps negative
    // areas from cancelling an overlap in the sum.
    EXPECT_GT(a, 0) << "triangle " << i / 3 << " is not counter-clockwise";
    triangles += a;
  }
  // A gap lowers the sum and an overlap raises it; 0.1 % is allowed. Both sides are doubled areas,
  // so the factor of two drops out. The ring may run either way, hence the absolute value.
  EXPECT_NEAR(triangles, std::fabs(doubleArea(curve.points)), 1e-3 * triangles);
}

// The pieces cover the band's outline once, each small and convex enough for a Box2D polygon.
TEST(GeometryLibraryCollider, PiecesCoverTheOutlineWithinTheCornerLimit) {
  // From triangles only up to 8, the most corners a Box2D polygon takes by default; 9 is refused
  // in the bad input table.
  for (const int maxCorners : {3, 5, 8}) {
    vorlane::ColliderOptions options;
    options.split.maxCorners = maxCorners;
    const vorlane::Collider collider = vorlane::buildCollider(kHills, options);
    ASSERT_EQ(collider.status, Status::Ok);
    // The outline runs along the curve and back along the band's other edge, giving two points for
    // each curve point. Both calls rely on the same default curve options.
    ASSERT_EQ(collider.outline.size(), 2 * vorlane::sampleCurve(kHills).points.size());
    double pieces = 0;
    for (const vorlane::Polygon& piece : collider.split.pieces) {
      ASSERT_GE(piece.size(), 3u);
      ASSERT_LE(piece.size(), static_cast<std::size_t>(maxCorners));
      // Each three neighbouring corners, wrapping past the end, must form a counter-clockwise
      // triangle. In a piece of four, i = 3 takes corners 3, 0 and 1. A corner on a straight edge
      // gives 0 and fails too.
      for (std::size_t i = 0; i < piece.size(); ++i)
        EXPECT_GT(doubleArea({piece[i], piece[(i + 1) % piece.size()], piece[(i + 2) % piece.size()]}), 0)
            << "a corner that does not turn left";
      pieces += doubleArea(piece);
    }
    const double outline = std::fabs(doubleArea(collider.outline));
    EXPECT_NEAR(pieces, outline, 1e-4 * outline) << maxCorners << " corners";
  }
}

TEST(GeometryLibraryCollider, SplitIsThePhysicsLayersOwn) {
  // Its edges cross at (50, 50) and its two halves run opposite ways, so its signed area is 0. It
  // still has to be split with status Ok, unlike the straight line that is Degenerate.
  const std::vector<Point> bowtie{{0, 0}, {100, 100}, {100, 0}, {0, 100}};
  const vorlane::ConvexSplit split = vorlane::splitConvex(bowtie);
  ASSERT_EQ(split.status, Status::Ok);
  const vl::ConvexDecomposition own = vl::decomposeConvex(std::vector<vl::Vec2>{{0, 0}, {100, 100}, {100, 0}, {0, 100}});
  ASSERT_EQ(split.pieces.size(), own.pieces.size());
  for (std::size_t i = 0; i < own.pieces.size(); ++i) {
    // Pieces and corners are compared index by index, so their order and each piece's starting
    // corner must match as well as the shapes.
    ASSERT_EQ(split.pieces[i].size(), own.pieces[i].size());
    for (std::size_t k = 0; k < own.pieces[i].size(); ++k) {
      EXPECT_EQ(split.pieces[i][k].x, own.pieces[i][k].x);
      EXPECT_EQ(split.pieces[i][k].y, own.pieces[i][k].y);
    }
  }
}

}  // namespace
