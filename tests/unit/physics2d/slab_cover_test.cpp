// Local rebuilds of long outlines by slabs (SlabCover, and PhysicsWorld2D's use of it) against
// full decompositions of the same outlines: clean bands, bands thick enough to loop over
// themselves at every crest, and drags that change the number of points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/physics2d/slab_cover.h"
#include "tests/support/piece_tiling.h"
#include "tests/unit/physics2d/physics_fixtures.h"
#include "tests/unit/physics2d/piece_geometry.h"

namespace vl {
namespace {

using Pieces = test::PieceList;
using test::distanceToOutline;
using test::newPieces;
using test::winding;

/// A terrain collider's band of 2 × perEdge points: a hill line 12 px between points, its two
/// edges pushed out by half of `thickness` along the line's normals. Thicker than its tightest
/// bends (480 px on these hills), each edge loops over itself at every crest.
std::vector<Vec2> longBand(int perEdge, float thickness) {
  std::vector<Vec2> centre;
  for (int i = 0; i < perEdge; ++i) {
    const float x = 12.0f * static_cast<float>(i) - 20000;
    const float t = x / 207;
    centre.push_back({x, 90 * std::sin(t * 0.9f) + 40 * std::sin(t * 2.3f)});
  }
  std::vector<Vec2> upper, lower;
  for (size_t i = 0; i < centre.size(); ++i) {
    const Vec2 tangent = (centre[std::min(i + 1, centre.size() - 1)] - centre[i > 0 ? i - 1 : 0]).normalized();
    const Vec2 normal{-tangent.y, tangent.x};
    upper.push_back(centre[i] + normal * (thickness / 2));
    lower.push_back(centre[i] - normal * (thickness / 2));
  }
  upper.insert(upper.end(), lower.rbegin(), lower.rend());
  return upper;
}

/// A marker's drag: a run of `run` points of the upper edge (and the points below them) moved
/// by up to `reach` px, tapered to its ends. With `resample`, the run of the lower edge is also
/// given a few points more or fewer, spread along where it was (as a bend repair cuts ribs).
/// `at`: where the run starts, else anywhere.
void drag(std::vector<Vec2>& outline, int run, float reach, bool resample, std::mt19937& rng, int at = -1) {
  const int perEdge = static_cast<int>(outline.size()) / 2;  // before any resampling
  std::uniform_int_distribution<int> where(1, perEdge - run - 1);
  std::uniform_real_distribution<float> u(-1, 1);
  const int first = at >= 0 ? at : where(rng);
  const Vec2 move{u(rng) * reach, u(rng) * reach};
  for (int k = 0; k < run; ++k) {
    const float taper = std::sin(kPi * static_cast<float>(k + 1) / static_cast<float>(run + 1));
    outline[static_cast<size_t>(first + k)] += move * taper;
    outline[outline.size() - 1 - static_cast<size_t>(first + k)] += move * taper;
  }
  if (!resample) return;
  // Points [from, from + run) of the lower edge replaced by run + extra points along them.
  const size_t from = outline.size() - static_cast<size_t>(first + run);
  std::vector<Vec2> stretch(outline.begin() + static_cast<std::ptrdiff_t>(from),
                            outline.begin() + static_cast<std::ptrdiff_t>(from) + run);
  const int extra = std::uniform_int_distribution<int>(-4, 4)(rng);
  std::vector<Vec2> replaced;
  const int count = run + extra;
  for (int k = 0; k < count; ++k) {
    const float at = static_cast<float>(k) * static_cast<float>(run - 1) / static_cast<float>(count - 1);
    const size_t i = std::min(static_cast<size_t>(at), stretch.size() - 2);
    const float t = at - static_cast<float>(i);
    replaced.push_back(stretch[i] + (stretch[i + 1] - stretch[i]) * t);
  }
  outline.erase(outline.begin() + static_cast<std::ptrdiff_t>(from),
                outline.begin() + static_cast<std::ptrdiff_t>(from) + run);
  outline.insert(outline.begin() + static_cast<std::ptrdiff_t>(from), replaced.begin(), replaced.end());
}

/// What a tiling of `outline` must be, as the full build's own tests check it.
void expectTilesLikeAFullBuild(const std::vector<Vec2>& outline, const Pieces& pieces, const std::string& name) {
  const ConvexDecomposition full = decomposeConvex(outline);
  const test::PieceTiling tiling = test::measureTiling(outline, pieces, test::splitSlack(outline));
  EXPECT_EQ(test::tilingFault(tiling, full.droppedArea), "") << name;
  // Both may drop corners flatter than 0.08 px, not always the same ones.
  EXPECT_NEAR(tiling.piecesArea, test::totalArea(full.pieces), 0.08 * tiling.perimeter) << name;
}

// Random drags of long outlines, clean and crossing, some changing the number of points: after
// each, the followed pieces tile the outline as a full build's do, the change names the pieces
// that went (ascending) and keeps the others as they were, and only a small share of them goes.
TEST(SlabCover, LocalUpdatesTileLikeAFullBuild) {
  struct Case {
    const char* name;
    std::vector<Vec2> outline;
    int run;
    float reach;
    bool resample;
    bool undo = false;  ///< every other edit takes the one before back
  } cases[] = {
      {"a clean band of 4,000 points", longBand(2000, 64), 24, 40, false},
      {"a clean band, its lower edge resampled", longBand(2000, 64), 24, 40, true},
      {"a band looped over itself at every crest", longBand(2000, 480), 24, 60, false},
      {"a looped band, resampled, dragged far", longBand(2000, 480), 40, 300, true},
      // Back from far: the edges before reach into slabs the edges after do not.
      {"a far drag of a clean band taken back", longBand(2000, 64), 40, 900, false, true},
  };
  for (const Case& c : cases) {
    int local = 0, edits = 0;
    for (int seed = 0; seed < 2; ++seed) {
      std::mt19937 rng(static_cast<unsigned>(31 * seed + 7));
      std::vector<Vec2> outline = c.outline, undone;
      SlabCover cover;
      cover.reset(outline, decomposeConvex(outline));
      ASSERT_TRUE(cover.following()) << c.name;
      ASSERT_GT(cover.slabCount(), 4u) << c.name;
      for (int edit = 0; edit < 6; ++edit) {
        const std::string name =
            std::string(c.name) + ", seed " + std::to_string(seed) + ", edit " + std::to_string(edit);
        if (c.undo && edit % 2 == 1) {
          outline = undone;
        } else {
          undone = outline;
          drag(outline, c.run, c.reach, c.resample, rng);
        }
        ++edits;
        const Pieces before = cover.pieces();
        const std::optional<CoverChange> change = cover.update(outline);
        if (!change) {
          cover.reset(outline, decomposeConvex(outline));
          continue;
        }
        ++local;
        ASSERT_TRUE(std::is_sorted(change->removed.begin(), change->removed.end())) << name;
        // At most two of the full build's slabs (an eighth of the outline each) cut again.
        EXPECT_LT(3 * change->removed.size(), before.size()) << name << ": most of the outline cut again";
        // The kept pieces in their order, then the added ones.
        Pieces expected;
        size_t next = 0;
        for (size_t k = 0; k < before.size(); ++k) {
          if (next < change->removed.size() && change->removed[next] == k) {
            ++next;
            continue;
          }
          expected.push_back(before[k]);
        }
        expected.insert(expected.end(), change->added.begin(), change->added.end());
        EXPECT_TRUE(expected == cover.pieces()) << name << ": the change does not say what became of the pieces";
        expectTilesLikeAFullBuild(outline, cover.pieces(), name);
        if (HasFailure()) return;
      }
    }
    EXPECT_GE(local, edits * 3 / 4) << c.name << ": " << local << " of " << edits << " edits local";
  }
}

// The same drag as a terrain gives it, told where the points changed and not: the same pieces.
TEST(SlabCover, AToldChangeGivesWhatComparingEveryPointGives) {
  std::vector<Vec2> outline = longBand(2000, 480);
  SlabCover told, compared;
  told.reset(outline, decomposeConvex(outline));
  compared.reset(outline, decomposeConvex(outline));
  std::mt19937 rng(11);
  for (int edit = 0; edit < 4; ++edit) {
    const std::vector<Vec2> before = outline;
    drag(outline, 24, 60, false, rng);
    OutlineChange change{static_cast<uint32_t>(outline.size()), {}};
    for (uint32_t i = 0; i < outline.size(); ++i)
      if (!(outline[i] == before[i])) change.add(i, i + 1);
    ASSERT_TRUE(told.update(outline, &change));
    ASSERT_TRUE(compared.update(outline));
    EXPECT_TRUE(told.pieces() == compared.pieces()) << "edit " << edit;
  }
}

// A long terrain collider's marker held and moved frame after frame, clean or looping over
// itself: only the fixtures of the pieces that changed are made again (the rest keep theirs, so
// Box2D's broad phase sees only the new ones), Box2D holds exactly the cover's pieces, and a
// crossing outline is not reported again on every frame.
TEST(PhysicsWorldLocalRebuild, LongOutlinesRemakeOnlyTheFixturesOfTheSlabsThatChanged) {
  struct Case {
    const char* name;
    std::vector<Vec2> outline;
    bool crossing;
  } cases[] = {
      {"clean", longBand(4000, 64), false},
      {"looped", longBand(4000, 480), true},
  };
  for (const Case& c : cases) {
    test::LogCapture log;
    PhysicsWorld2D world(test::projectSettings());
    std::vector<Vec2> outline = c.outline;
    const BodyId ground = world.createBody({.type = BodyType::Static});
    const ColliderId collider = world.addCollider(ground, ColliderShape::polygon(outline));
    test::runSteps(world, 1);
    const size_t messagesAtLoad = log.messages.size();
    EXPECT_EQ(messagesAtLoad > 0, c.crossing) << c.name;
    std::mt19937 rng(5);
    for (int frame = 0; frame < 8; ++frame) {
      const std::string name = std::string(c.name) + ", frame " + std::to_string(frame);
      const Pieces before = world.colliderPieces(collider);
      const uint64_t madeBefore = world.fixturesMade(), bentBefore = world.fixturesReshaped();
      drag(outline, 24, 40, frame % 2 == 1, rng, 1500);
      world.setColliderShape(collider, ColliderShape::polygon(outline));
      test::runSteps(world, 1);
      const Pieces after = world.colliderPieces(collider);
      const uint64_t made = world.fixturesMade() - madeBefore, bent = world.fixturesReshaped() - bentBefore;
      // The pieces that changed have new fixtures or bent old ones, and little else: the full
      // build's slab touched first (a sixteenth of the outline), then the few slabs the drag
      // reaches into. A piece that stayed keeps its fixture as it was.
      EXPECT_EQ(made + bent, newPieces(before, after)) << name;
      EXPECT_LT((frame == 0 ? 8 : 16) * made, after.size()) << name << ": rebuilt in full";
      EXPECT_EQ(world.proxyCount(), after.size()) << name;
      EXPECT_TRUE(world.boundsCurrent(collider)) << name << ": Box2D's broad phase kept bounds a bent piece outgrew";
      if (frame % 4 == 0) expectTilesLikeAFullBuild(outline, after, name);
    }
    EXPECT_EQ(log.messages.size(), messagesAtLoad) << c.name << ": " << log.messages.back();
  }
}


// A marker of a long terrain held and moved up and down for a while, as a drag moves it, the
// terrain told where its points changed: a ball resting far from it does not move at all (the
// pieces under it keep their fixtures and its contact), and a ball on the moved stretch never
// ends up inside the terrain and rests on its surface after.
TEST(PhysicsWorldLocalRebuild, BallsRestOnALongColliderWhileItIsDragged) {
  test::LogCapture log;
  PhysicsWorld2D world(test::projectSettings());
  const std::vector<Vec2> start = longBand(4000, 64);
  std::vector<Vec2> outline = start;
  const uint32_t count = static_cast<uint32_t>(outline.size()), first = 1500, run = 24;
  const BodyId ground = world.createBody({.type = BodyType::Static});
  const ColliderId collider = world.addCollider(ground, ColliderShape::polygon(outline));
  constexpr float kRadius = 10;
  // Balls that do not roll, so that they come to rest on the hills' slopes.
  const BodyId far = world.createBody({.position = outline[3000] + Vec2{0, kRadius + 2}, .fixedRotation = true});
  const BodyId near =
      world.createBody({.position = outline[first + run / 2] + Vec2{0, kRadius + 2}, .fixedRotation = true});
  for (BodyId ball : {far, near}) world.addCollider(ball, ColliderShape::circle(kRadius), {.friction = 0.8f});
  test::runSteps(world, 120);
  const Vec2 rested = world.position(far);
  uint64_t made = 0, bent = 0;
  for (int frame = 1; frame <= 60; ++frame) {
    const std::string name = "frame " + std::to_string(frame);
    const float lift = 30 * std::sin(static_cast<float>(frame) / 6);
    OutlineChange changed{count, {}};
    changed.add(first, first + run);
    changed.add(count - first - run, count - first);
    for (uint32_t k = 0; k < run; ++k) {
      const float taper = std::sin(kPi * static_cast<float>(k + 1) / static_cast<float>(run + 1));
      for (uint32_t i : {first + k, count - 1 - first - k}) outline[i] = start[i] + Vec2{0, lift * taper};
    }
    const uint64_t madeBefore = world.fixturesMade(), bentBefore = world.fixturesReshaped();
    world.setColliderShape(collider, ColliderShape::polygon(outline), &changed);
    test::runSteps(world, 1);
    made += world.fixturesMade() - madeBefore;
    bent += world.fixturesReshaped() - bentBefore;
    EXPECT_LT((world.position(far) - rested).length(), 0.001f) << name << ": the far ball moved";
    EXPECT_EQ(winding(outline, world.position(near)), 0) << name << ": the near ball is inside the terrain";
    EXPECT_TRUE(world.boundsCurrent(collider)) << name;
    if (HasFailure()) return;
  }
  EXPECT_GT(made + bent, 0u) << "the drag changed no piece";
  EXPECT_LT(made, 60u * 64u) << "the drag made " << made << " fixtures";
  test::runSteps(world, 90);
  EXPECT_LT(distanceToOutline(outline, world.position(near)), kRadius + 1)
      << "the near ball does not rest on the surface";
  EXPECT_LT((world.position(far) - rested).length(), 0.001f) << "the far ball moved";
  EXPECT_TRUE(log.messages.empty()) << log.messages[0];
}


// A long terrain pinched thinner than Box2D resolves at one place far from a drag: the full
// build drops the pinch as slivers and says so once; a drag elsewhere then rebuilds only near
// the marker (not the whole collider every frame), and the pieces tile the outline as a full
// build's do, what it dropped aside.
TEST(PhysicsWorldLocalRebuild, ALongOutlineWithADroppedSliverIsRebuiltOnlyNearTheDrag) {
  test::LogCapture log;
  std::vector<Vec2> outline = longBand(4000, 64);
  const size_t count = outline.size();
  for (size_t i = 3000; i < 3006; ++i) {
    Vec2& upper = outline[i];
    Vec2& lower = outline[count - 1 - i];
    const Vec2 middle = (upper + lower) * 0.5f;
    upper = middle + (upper - middle) * (0.03f / 32);
    lower = middle + (lower - middle) * (0.03f / 32);
  }
  ASSERT_GT(decomposeConvex(outline).droppedArea, 0) << "the pinch is no sliver";
  const std::vector<Vec2> start = outline;
  PhysicsWorld2D world(test::projectSettings());
  const BodyId ground = world.createBody({.type = BodyType::Static});
  const ColliderId collider = world.addCollider(ground, ColliderShape::polygon(outline));
  test::runSteps(world, 1);
  const size_t messagesAtLoad = log.messages.size();
  EXPECT_GT(messagesAtLoad, 0u) << "the slivers were not reported";
  const uint32_t first = 1500, run = 24;
  std::mt19937 rng(3);
  for (int frame = 1; frame <= 6; ++frame) {
    const std::string name = "frame " + std::to_string(frame);
    OutlineChange changed{static_cast<uint32_t>(count), {}};
    changed.add(first, first + run);
    changed.add(static_cast<uint32_t>(count) - first - run, static_cast<uint32_t>(count) - first);
    for (uint32_t k = 0; k < run; ++k) {
      const float taper = std::sin(kPi * static_cast<float>(k + 1) / static_cast<float>(run + 1));
      for (size_t i : {size_t{first + k}, count - 1 - first - k})
        outline[i] = start[i] + Vec2{0, 25 * std::sin(static_cast<float>(frame)) * taper};
    }
    const uint64_t madeBefore = world.fixturesMade();
    world.setColliderShape(collider, ColliderShape::polygon(outline), &changed);
    test::runSteps(world, 1);
    const Pieces after = world.colliderPieces(collider);
    EXPECT_LT(8 * (world.fixturesMade() - madeBefore), after.size()) << name << ": rebuilt in full";
    if (frame % 3 == 0) expectTilesLikeAFullBuild(outline, after, name);
    if (HasFailure()) return;
  }
  EXPECT_EQ(log.messages.size(), messagesAtLoad) << log.messages.back();
}

}  // namespace
}  // namespace vl
