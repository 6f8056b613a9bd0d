// Local rebuilds of a polygon's convex pieces (ConvexCover, and PhysicsWorld2D's use of it) against
// full decompositions of the same outlines.
#include <gtest/gtest.h>

#include <box2d/b2_polygon_shape.h>
#include <clipper.hpp>

#include <cmath>
#include <limits>
#include <random>

#include "engine/physics2d/convex_cover.h"
#include "tests/unit/physics2d/physics_fixtures.h"
#include "tests/unit/physics2d/piece_geometry.h"

namespace vl {
namespace {

using Pieces = test::PieceList;
using test::newPieces;
using test::canonicalPieces;
using test::distanceToOutline;
using test::perimeter;
using test::pieceArea;
using test::strictlyInside;
using test::totalArea;
using test::winding;

/// What the pieces cover twice or more, px²: their summed area less the area of their union
/// (Clipper, on the pieces' own corners in thousandths of a pixel, so shared edges meet exactly).
double overlapArea(const Pieces& pieces) {
  ClipperLib::Paths paths;
  double sum = 0;
  for (const auto& piece : pieces) {
    ClipperLib::Path path;
    for (Vec2 v : piece) path.push_back({std::llround(v.x * 1000.0), std::llround(v.y * 1000.0)});
    sum += ClipperLib::Area(path);
    paths.push_back(std::move(path));
  }
  ClipperLib::Clipper clipper;
  clipper.AddPaths(paths, ClipperLib::ptSubject, true);
  ClipperLib::Paths united;
  clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  double unionArea = 0;
  for (const auto& path : united) unionArea += ClipperLib::Area(path);
  return (sum - unionArea) * 1e-6;
}

/// Everything a full decomposition promises, checked on `pieces` for `outline`: each piece one
/// Box2D keeps whole, no overlap, points well inside the outline in exactly one piece, points
/// outside in none, and the area the full build gives (both may drop corners flatter than
/// 0.08 px, so they may differ from the outline by that along its length).
void expectCoversLikeAFullBuild(const std::vector<Vec2>& outline, const Pieces& pieces, const std::string& name,
                                std::mt19937& rng) {
  const ConvexDecompositionOptions o;
  for (const auto& piece : pieces) {
    ASSERT_GE(piece.size(), 3u) << name;
    ASSERT_LE(piece.size(), static_cast<size_t>(o.maxVertices)) << name;
    for (size_t i = 0; i < piece.size(); ++i) {
      const Vec2 a = piece[i], b = piece[(i + 1) % piece.size()], c = piece[(i + 2) % piece.size()];
      ASSERT_GT((b - a).cross(c - b), 0) << name << ": not strictly convex counter-clockwise";
    }
    ASSERT_GE(pieceArea(piece), o.minPieceArea) << name;
    std::vector<b2Vec2> metres;
    for (Vec2 v : piece) metres.push_back({v.x / kPixelsPerMetre, v.y / kPixelsPerMetre});
    b2PolygonShape shape;
    shape.Set(metres.data(), static_cast<int32>(metres.size()));
    ASSERT_EQ(shape.m_count, static_cast<int32>(piece.size())) << name << ": Box2D dropped a corner";
  }
  EXPECT_LT(overlapArea(pieces), 0.01) << name;
  const ConvexDecomposition full = decomposeConvex(outline);
  ASSERT_TRUE(full.problems.empty()) << name << ": " << full.problems[0];
  const double tolerance = 0.5 * o.minVertexDistance * perimeter(outline);
  EXPECT_NEAR(totalArea(pieces), totalArea(full.pieces), tolerance) << name;
  EXPECT_NEAR(totalArea(pieces), std::abs(signedDoubleArea(outline)) * 0.5, tolerance) << name;

  Vec2 lo = outline[0], hi = outline[0];
  for (Vec2 p : outline) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  std::uniform_real_distribution<float> ux(lo.x, hi.x), uy(lo.y, hi.y);
  int wrong = 0;
  for (int s = 0; s < 150; ++s) {
    const Vec2 p{ux(rng), uy(rng)};
    int covering = 0;
    for (const auto& piece : pieces) covering += strictlyInside(piece, p);
    const int expected = winding(outline, p) != 0;
    if (covering == expected || distanceToOutline(outline, p) < 0.5) continue;
    if (++wrong <= 3)
      ADD_FAILURE() << name << ": (" << p.x << ", " << p.y << ") in " << covering << " piece(s), expected " << expected;
  }
}

/// A terrain collider's band: a hill line of `perEdge` points `spacing` apart, then the same
/// line `thickness` lower (or pushed out along its normals), back to the start.
std::vector<Vec2> hillBand(int perEdge, float spacing, float amplitude, float wavelength, float thickness,
                           bool alongNormals) {
  std::vector<Vec2> line;
  for (int i = 0; i < perEdge; ++i) {
    const float x = spacing * static_cast<float>(i) - 3000;
    line.push_back({x, amplitude * std::sin(x / wavelength) + 0.4f * amplitude * std::sin(x / (0.37f * wavelength))});
  }
  std::vector<Vec2> outline = line;
  for (int i = perEdge - 1; i >= 0; --i) {
    const Vec2 tangent = (line[static_cast<size_t>(std::min(i + 1, perEdge - 1))] -
                          line[static_cast<size_t>(std::max(i - 1, 0))]).normalized();
    const Vec2 down = alongNormals ? Vec2{tangent.y, -tangent.x} : Vec2{0, -1};
    outline.push_back(line[static_cast<size_t>(i)] + down * thickness);
  }
  return outline;
}

/// A wobbly disc of `count` points: its pieces meet in the middle, many touching no outline point.
std::vector<Vec2> wobblyDisc(int count, float radius) {
  std::vector<Vec2> outline;
  for (int i = 0; i < count; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(count);
    const float r = radius + 0.04f * radius * std::sin(7 * a) + 0.02f * radius * std::sin(13 * a);
    outline.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return outline;
}

std::vector<Vec2> reversed(std::vector<Vec2> p) { return {p.rbegin(), p.rend()}; }

/// Moves a run of `run` neighbouring points of the upper edge (and, with `bothEdges`, the points
/// below them) by up to `reach` px each way plus `shift`, tapering towards the run's ends as a
/// dragged marker bends a terrain. The first half of the outline is the upper edge.
void dragRun(std::vector<Vec2>& outline, int run, Vec2 reach, Vec2 shift, bool bothEdges, std::mt19937& rng) {
  const int perEdge = static_cast<int>(outline.size()) / 2;
  std::uniform_int_distribution<int> where(1, perEdge - run - 1);
  std::uniform_real_distribution<float> u(-1, 1);
  const int first = where(rng);
  const Vec2 move{u(rng) * reach.x + shift.x, u(rng) * reach.y + shift.y};
  for (int k = 0; k < run; ++k) {
    const float taper = run == 1 ? 1.0f : std::sin(kPi * static_cast<float>(k + 1) / static_cast<float>(run + 1));
    outline[static_cast<size_t>(first + k)] += move * taper;
    if (bothEdges) outline[outline.size() - 1 - static_cast<size_t>(first + k)] += move * taper;
  }
}

// A drag, step by step: each edit moves a run of neighbouring points, the cover follows it where
// it can, and after every edit its pieces must be what a full build promises for the outline as
// it is now. Edits the cover cannot vouch for (crossings) go back to a full build, as the world
// does. 8 cases × 8 drags × 12 edits of outlines of 300 to 930 points: about 1.5 s, 7 s under
// the sanitizers.
TEST(ConvexCover, LocalEditsCoverTheOutlineLikeAFullBuild) {
  struct Case {
    const char* name;
    std::vector<Vec2> outline;
    int run;
    Vec2 reach, shift;
    bool bothEdges;
    double minLocalShare;  ///< of the edits, how many at least the cover must follow
  } cases[] = {
      {"one point of a thin band nudged", hillBand(200, 12, 90, 200, 24, false), 1, {4, 4}, {}, false, 0.9},
      {"a marker's run on both edges, as the drag scene's 930-point band", hillBand(465, 13, 90, 190, 64, true), 48,
       {40, 40}, {}, true, 0.9},
      {"a few points thrown far", hillBand(200, 12, 90, 200, 40, false), 3, {400, 400}, {}, false, 0.0},
      // Inside the band, across the pieces beside it: the outline stays clean, and only the
      // check that a moved edge stays out of kept pieces keeps them from overlapping.
      {"a point slid far along inside a thick band", hillBand(200, 12, 30, 300, 400, false), 1, {300, 20},
       {0, -150}, false, 0.0},
      {"finely sampled gentle slope (most corners flat and dropped)", hillBand(300, 2, 8, 900, 30, false), 5,
       {1.5f, 1.5f}, {}, false, 0.8},
      {"thick band, 512 px", hillBand(300, 16, 120, 250, 512, false), 16, {30, 30}, {}, true, 0.9},
      {"clockwise outline", reversed(hillBand(200, 12, 90, 200, 40, true)), 8, {20, 20}, {}, true, 0.9},
      {"a wobbly disc, its run pulled out or pushed in", wobblyDisc(300, 500), 12, {60, 60}, {}, false, 0.5},
  };
  for (const Case& c : cases) {
    int local = 0, edits = 0;
    for (int seed = 0; seed < 8; ++seed) {
      std::mt19937 rng(static_cast<unsigned>(1000 * seed + 17));
      std::vector<Vec2> outline = c.outline;
      ConvexCover cover;
      cover.reset(outline, decomposeConvex(outline));
      ASSERT_TRUE(cover.following()) << c.name;
      for (int edit = 0; edit < 12; ++edit) {
        std::vector<Vec2> moved = outline;
        dragRun(moved, c.run, c.reach, c.shift, c.bothEdges, rng);
        const ConvexDecomposition fresh = decomposeConvex(moved);
        if (!fresh.problems.empty()) continue;  // crossing or too close: the full path's own tests
        outline = moved;
        ++edits;
        const size_t before = cover.pieceCount();
        std::optional<CoverChange> change = cover.update(outline);
        const std::string name = std::string(c.name) + ", seed " + std::to_string(seed) + ", edit " + std::to_string(edit);
        if (change) {
          ++local;
          EXPECT_EQ(cover.pieceCount(), before - change->removed.size() + change->added.size()) << name;
          EXPECT_LE(4 * change->removed.size(), 3 * before) << name;
        } else {
          cover.reset(outline, fresh);
        }
        expectCoversLikeAFullBuild(outline, cover.pieces(), name, rng);
        if (HasFatalFailure()) return;
      }
    }
    EXPECT_GE(local, c.minLocalShare * edits) << c.name << ": " << local << " of " << edits << " edits local";
  }
}

/// A marker held on the drag scene's band and lifted by `lift` from where it started: the 48
/// points from 200 on, on both edges, move up by `lift` tapered to 0 at the run's ends.
void liftHeldRun(std::vector<Vec2>& outline, const std::vector<Vec2>& start, float lift) {
  constexpr int kRun = 48, kFirst = 200;
  for (int k = 0; k < kRun; ++k) {
    const float taper = std::sin(kPi * static_cast<float>(k + 1) / static_cast<float>(kRun + 1));
    for (size_t i : {static_cast<size_t>(kFirst + k), outline.size() - 1 - static_cast<size_t>(kFirst + k)})
      outline[i] = start[i] + Vec2{0, lift * taper};
  }
}

// A marker held and moved a little every frame, as a drag does: once the region it moves has
// been cut again, the next frames bend the same pieces (each added piece is a removed one with
// its corners moved) instead of cutting the region again.
TEST(ConvexCover, ADragBendsTheSamePiecesFrameAfterFrame) {
  std::vector<Vec2> outline = hillBand(465, 13, 90, 190, 64, true);
  const std::vector<Vec2> start = outline;
  ConvexCover cover;
  cover.reset(outline, decomposeConvex(outline));
  ASSERT_TRUE(cover.following());
  constexpr int kFrames = 60;
  int bent = 0;
  std::mt19937 rng(3);
  for (int frame = 1; frame <= kFrames; ++frame) {
    liftHeldRun(outline, start, 40 * std::sin(static_cast<float>(frame) / 10));
    const Pieces before = cover.pieces();
    const std::optional<CoverChange> change = cover.update(outline);
    ASSERT_TRUE(change) << "frame " << frame << ": a small move is followed";
    bool same = change->removed.size() == change->added.size();
    for (size_t k = 0; same && k < change->added.size(); ++k)
      same = change->added[k].size() == before[change->removed[k]].size();
    bent += same;
    expectCoversLikeAFullBuild(outline, cover.pieces(), "frame " + std::to_string(frame), rng);
    if (HasFatalFailure()) return;
  }
  EXPECT_GE(bent, kFrames * 3 / 4) << bent << " of " << kFrames << " frames bent the pieces they had";
}

}  // namespace
}  // namespace vl

namespace vl {
namespace {

std::vector<Vec2> shifted(std::vector<Vec2> outline, Vec2 by) {
  for (Vec2& p : outline) p += by;
  return outline;
}

// A terrain's collider dragged frame after frame: Box2D's fixtures are the pieces that cover the
// outline, the fixtures of pieces away from the marker are the ones made before (only the new
// pieces are new fixtures), and nothing leaks.
TEST(PhysicsWorldLocalRebuild, FixturesFollowTheMovedPointsAndTheRestStay) {
  test::LogCapture log;
  PhysicsWorld2D world(test::projectSettings());
  const Vec2 offset{10, -5};
  std::vector<Vec2> outline = hillBand(465, 13, 90, 190, 64, true);
  const BodyId ground = world.createBody({.type = BodyType::Static});
  const ColliderId collider = world.addCollider(ground, ColliderShape::polygon(outline, offset));
  test::runSteps(world, 1);
  std::mt19937 rng(5);
  for (int frame = 0; frame < 10; ++frame) {
    const std::string name = "frame " + std::to_string(frame);
    const Pieces before = world.colliderPieces(collider);
    const uint64_t madeBefore = world.fixturesMade(), reshapedBefore = world.fixturesReshaped();
    dragRun(outline, 48, {30, 30}, {}, true, rng);
    world.setColliderShape(collider, ColliderShape::polygon(outline, offset));
    test::runSteps(world, 1);
    const Pieces after = world.colliderPieces(collider);
    const uint64_t made = world.fixturesMade() - madeBefore;
    const uint64_t reshaped = world.fixturesReshaped() - reshapedBefore;
    EXPECT_EQ(made + reshaped, newPieces(before, after)) << name << ": a piece that stayed got a new fixture";
    EXPECT_LT(4 * made, after.size()) << name << ": rebuilt in full";
    EXPECT_EQ(world.fixtureCount(collider), after.size()) << name;
    EXPECT_EQ(world.totalFixtureCount(), after.size()) << name;
    EXPECT_EQ(world.proxyCount(), after.size()) << name;
    expectCoversLikeAFullBuild(shifted(outline, offset), after, name, rng);
  }
  EXPECT_TRUE(log.messages.empty()) << log.messages[0];
}

// A marker held and moved a little every frame on a static terrain: the pieces that only bend
// keep their fixtures, which take the new corners in place, and Box2D's pieces and broad-phase
// bounds follow; a ball on the terrain never ends up inside it, and rests on its surface after.
TEST(PhysicsWorldLocalRebuild, BentPiecesKeepTheirFixtures) {
  test::LogCapture log;
  PhysicsWorld2D world(test::projectSettings());
  std::vector<Vec2> outline = hillBand(465, 13, 90, 190, 64, true);
  const std::vector<Vec2> start = outline;
  const BodyId ground = world.createBody({.type = BodyType::Static});
  const ColliderId collider = world.addCollider(ground, ColliderShape::polygon(outline));
  // Dropped onto the upper edge near the moved run and left to settle.
  constexpr float kRadius = 10;
  const BodyId ball = world.createBody({.position = outline[224] + Vec2{0, 30}});
  world.addCollider(ball, ColliderShape::circle(kRadius));
  test::runSteps(world, 60);
  constexpr int kFrames = 60;
  std::mt19937 rng(9);
  uint64_t made = 0, reshaped = 0;
  for (int frame = 1; frame <= kFrames; ++frame) {
    liftHeldRun(outline, start, 20 * std::sin(static_cast<float>(frame) / 10));
    const uint64_t madeBefore = world.fixturesMade(), reshapedBefore = world.fixturesReshaped();
    world.setColliderShape(collider, ColliderShape::polygon(outline));
    test::runSteps(world, 1);
    made += world.fixturesMade() - madeBefore;
    reshaped += world.fixturesReshaped() - reshapedBefore;
    const Pieces pieces = world.colliderPieces(collider);
    const std::string name = "frame " + std::to_string(frame);
    EXPECT_EQ(world.proxyCount(), pieces.size() + 1) << name;  // and the ball's
    EXPECT_TRUE(world.boundsCurrent(collider)) << name << ": Box2D's broad phase kept old bounds";
    expectCoversLikeAFullBuild(outline, pieces, name, rng);
    if (HasFatalFailure()) return;
    // The surface may drop away from under the ball faster than it falls, but never pass it.
    EXPECT_EQ(winding(outline, world.position(ball)), 0) << name << ": the ball is inside the terrain";
  }
  EXPECT_GT(reshaped, 4 * made) << reshaped << " fixtures bent in place, " << made << " made";
  test::runSteps(world, 60);
  EXPECT_LT(distanceToOutline(outline, world.position(ball)), kRadius + 1) << "the ball does not rest on the surface";
  EXPECT_TRUE(log.messages.empty()) << log.messages[0];
}

// What the local rebuild does not follow is built in full, exactly as a collider added with that
// shape (the same pieces), with the same messages; a reported outline is not followed, and the
// collider is followed again after its next clean full build.
TEST(PhysicsWorldLocalRebuild, ChangesItCannotFollowAreBuiltInFull) {
  const std::vector<Vec2> band = hillBand(200, 12, 90, 200, 40, false);
  auto moved = [&band](size_t index, Vec2 to) {
    std::vector<Vec2> outline = band;
    outline[index] = to;
    return outline;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A hairpin band, 20 px thick: out along y = 0 and back along y = −120. The middle of its upper
  // arm pressed onto the lower arm (ramps of 200 px either side) bends its pieces without
  // breaking them: only the outline crossing itself says the pieces now overlap.
  const std::vector<Vec2> hairpin = [] {
    std::vector<Vec2> centre;
    for (int i = 0; i <= 200; ++i) centre.push_back({12.0f * static_cast<float>(i), 0});
    for (int i = 1; i < 16; ++i) {
      const float a = kPi * static_cast<float>(i) / 16;
      centre.push_back({2400 + 60 * std::sin(a), -60 + 60 * std::cos(a)});
    }
    for (int i = 200; i >= 0; --i) centre.push_back({12.0f * static_cast<float>(i), -120});
    std::vector<Vec2> left, right;
    for (size_t i = 0; i < centre.size(); ++i) {
      const Vec2 tangent = (centre[std::min(i + 1, centre.size() - 1)] - centre[i > 0 ? i - 1 : 0]).normalized();
      left.push_back(centre[i] + Vec2{-tangent.y, tangent.x} * 10);
      right.push_back(centre[i] - Vec2{-tangent.y, tangent.x} * 10);
    }
    left.insert(left.end(), right.rbegin(), right.rend());
    return left;
  }();
  // Two spikes on a block, each its own triangle: one tip swung into the other spike leaves its
  // triangle whole and counter-clockwise, and the outline crossing itself.
  const std::vector<Vec2> spikes{{0, 0},     {100, 0},   {100, 40},  {300, 60},  {100, 80},
                                 {100, 120}, {300, 140}, {100, 160}, {100, 200}, {0, 200}};
  std::vector<Vec2> swung = spikes;
  swung[3] = {280, 150};
  std::vector<Vec2> pressed = hairpin;
  for (Vec2& p : pressed)
    if (p.y > -20) p.y -= 120 * std::clamp(std::min(p.x - 800, 1600 - p.x) / 200, 0.0f, 1.0f);
  struct Case {
    const char* name;
    std::vector<Vec2> start;
    ColliderShape shape;
    bool stepFirst;        ///< the world steps once after the collider is added
    const char* reported;  ///< part of the message the full build gives, or "" for none
  } cases[] = {
      {"another number of points", band, ColliderShape::polygon(std::vector<Vec2>(band.begin() + 1, band.end())), true,
       ""},
      {"every point moved by a new offset", band, ColliderShape::polygon(band, {0, 0.5f}), true, ""},
      {"a point pulled through the other edge", band, ColliderShape::polygon(moved(100, band[100] - Vec2{0, 80})),
       true, "crosses itself"},
      {"a hairpin's arm pressed onto the other", hairpin, ColliderShape::polygon(pressed), true, "crosses itself"},
      {"a spike swung into its neighbour", spikes, ColliderShape::polygon(swung), true, "crosses itself"},
      {"a point no longer finite", band, ColliderShape::polygon(moved(100, {nan, 0})), true, "non-finite"},
      {"a point moved onto its neighbour", band, ColliderShape::polygon(moved(100, band[101] + Vec2{0.05f, 0})), true,
       "too close"},
      {"points moved before the world stepped (as a scene loads)", band,
       ColliderShape::polygon(moved(100, band[100] + Vec2{3, 7})), false, ""},
  };
  for (const Case& c : cases) {
    test::LogCapture log;
    PhysicsWorld2D world(test::projectSettings());
    const BodyId ground = world.createBody({.type = BodyType::Static});
    const ColliderId collider = world.addCollider(ground, ColliderShape::polygon(c.start));
    if (c.stepFirst) test::runSteps(world, 1);
    const uint64_t madeBefore = world.fixturesMade();
    world.setColliderShape(collider, c.shape);
    world.flushPendingShapes();
    std::vector<Vec2> local;
    for (Vec2 p : c.shape.points) local.push_back(p + c.shape.offset);
    const ConvexDecomposition full = decomposeConvex(local);
    EXPECT_TRUE(canonicalPieces(world.colliderPieces(collider)) == canonicalPieces(full.pieces)) << c.name << ": other pieces";
    EXPECT_EQ(world.fixturesMade() - madeBefore, full.pieces.size()) << c.name;
    if (*c.reported)
      EXPECT_TRUE(log.contains(c.reported)) << c.name;
    else
      EXPECT_TRUE(log.messages.empty()) << c.name << ": " << log.messages[0];

    if (!*c.reported || c.start != band) continue;
    // Reported outlines are not followed: back to the clean band it is built in full, and then
    // followed again.
    test::runSteps(world, 1);
    world.setColliderShape(collider, ColliderShape::polygon(band));
    const uint64_t madeBack = world.fixturesMade();
    test::runSteps(world, 1);
    EXPECT_EQ(world.fixturesMade() - madeBack, world.fixtureCount(collider)) << c.name;
    world.setColliderShape(collider, ColliderShape::polygon(moved(60, band[60] + Vec2{0, 5})));
    const uint64_t madeAgain = world.fixturesMade();
    test::runSteps(world, 1);
    EXPECT_LT(4 * (world.fixturesMade() - madeAgain), world.fixtureCount(collider)) << c.name << ": not followed again";
  }
}

}  // namespace
}  // namespace vl
