// The refresh after markers moved rebuilds only the stretch they reach; what it leaves must be
// what a whole refresh of the same points makes, bit for bit: segment points, outline, mesh
// positions, texture coordinates and indices, collider points, for the strip and for a strip
// following it (and one following that one). Long strips in every mode, open and closed, with both UV modes, under random
// edits: small moves, moves that change a segment's step count, tight bends the bend repair cuts,
// several markers at once, and changes too wide to patch. No tolerance: the patch runs the very
// operations of the whole build on the same values, so the bend repair's cuts far off match too.
#include <cstring>
#include <random>

#include "engine/physics2d/components/collider_2d.h"
#include "geometry/builders/useful_tools.h"
#include "tests/unit/terrain/vorlane_fixture.h"

namespace vl::testing {
namespace {

enum class Styles { None, Widths, WidthsAndSharp };

struct Case {
  const char* name;
  TerrainRenderMode mode;
  bool closed;
  TerrainUVRenderMode uvMode;
  int markers;
  /// Every field the patch reads set off its default: offsets, a collider thickness of its own,
  /// texture turned, a mirrored node, smoothness 8.
  bool otherFields = false;
  Styles styles = Styles::None;
};

/// Widths from 0.5 to 1.5 along the strip; sharp: every seventh marker a corner too.
PointStyles stylesFor(const Case& c) {
  if (c.styles == Styles::None) return {};
  PointStyles styles(static_cast<std::size_t>(c.markers));
  for (std::size_t i = 0; i < styles.size(); ++i)
    styles[i] = {1.0f + 0.5f * float(std::sin(0.3 * double(i))), c.styles == Styles::WidthsAndSharp && i % 7 == 3};
  return styles;
}

/// A hill line (open) or a wobbly ring (closed), 50 px between markers.
PointList longCurve(const Case& c, std::mt19937& random) {
  std::uniform_real_distribution<float> wobble(-12, 12);
  PointList points;
  const float radius = c.markers * 50 / (2 * kPi);
  for (int i = 0; i < c.markers; ++i) {
    if (c.closed) {
      const float a = 2 * kPi * float(i) / float(c.markers);
      points.push_back({radius * std::cos(a) + wobble(random), radius * std::sin(a) + wobble(random), 0});
    } else {
      const float x = 50.0f * float(i);
      points.push_back({x, 110 * std::sin(x / 900) + 45 * std::sin(x / 370 + 1) + wobble(random), 0});
    }
  }
  return points;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

template <class List>
::testing::AssertionResult sameList(const List& made, const List& whole, const char* what) {
  if (made.size() != whole.size())
    return ::testing::AssertionFailure() << what << ": " << made.size() << " entries, a whole refresh " << whole.size();
  for (std::size_t i = 0; i < made.size(); ++i) {
    bool same;
    if constexpr (std::is_same_v<typename List::value_type, Vec3>)
      same = sameBits(made[i].x, whole[i].x) && sameBits(made[i].y, whole[i].y) && sameBits(made[i].z, whole[i].z);
    else if constexpr (std::is_same_v<typename List::value_type, Vec2>)
      same = sameBits(made[i].x, whole[i].x) && sameBits(made[i].y, whole[i].y);
    else if constexpr (std::is_same_v<typename List::value_type, float>)
      same = sameBits(made[i], whole[i]);
    else
      same = made[i] == whole[i];
    if (!same) return ::testing::AssertionFailure() << what << " differs first at " << i << " of " << made.size();
  }
  return ::testing::AssertionSuccess();
}

class StretchRefresh : public TerrainScene {
 protected:
  Vorlane* strip(const std::string& name, TerrainRenderMode mode, bool closed, TerrainUVRenderMode uvMode,
                 float thickness) {
    Vorlane* v = addTerrain(name);
    v->_renderMode = mode;
    v->_renderUVMode = uvMode;
    v->_headTailCloseOnoff = closed;
    v->_thickness = thickness;
    v->_physcisOnOff = true;
    return v;
  }

  /// `made` against a strip of the same fields given the same control points and refreshed
  /// whole for the first time.
  ::testing::AssertionResult equalsWholeRefresh(const Vorlane& made, const std::string& what) {
    Vorlane* whole = strip("whole", made._renderMode, made._headTailCloseOnoff, made._renderUVMode, made._thickness);
    whole->_offset = made._offset;
    whole->_offsetCollider = made._offsetCollider;
    whole->_physicsThickness = made._physicsThickness;
    whole->_updownFix = made._updownFix;
    whole->_smoothness = made._smoothness;
    whole->_pointStyles = made._pointStyles;
    whole->node()->setScale(made.node()->scale());
    whole->_controlPoints = made._controlPoints;
    whole->_refreshAll();
    const auto madeMesh = meshOf(made), wholeMesh = meshOf(*whole);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    if (!madeMesh || !wholeMesh) result = ::testing::AssertionFailure() << "no mesh";
    if (result) result = sameList(made._vertexesSegment, whole->_vertexesSegment, "segment points");
    if (result) result = sameList(made._vertexes, whole->_vertexes, "outline");
    if (result) result = sameList(madeMesh->data().positions, wholeMesh->data().positions, "mesh positions");
    if (result) result = sameList(madeMesh->data().uvs, wholeMesh->data().uvs, "texture coordinates");
    if (result) result = sameList(madeMesh->data().indices, wholeMesh->data().indices, "indices");
    if (result) result = sameList(made.colliderPoints(), whole->colliderPoints(), "collider points");
    whole->node()->destroy();
    if (!result) result << " (" << what << ")";
    return result;
  }
};

TEST_F(StretchRefresh, RandomMarkerMovesOnLongStripsEqualAWholeRefresh) {
  const Case cases[] = {
      {"vertical, open, grid", TerrainRenderMode::VERTICAL_MODE, false, TerrainUVRenderMode::UV_REPEAT_GRID, 2000},
      {"tangent, open, length", TerrainRenderMode::TANGENT_MODE, false, TerrainUVRenderMode::UV_REPEAT_LENGTH, 600},
      {"centred, open, length", TerrainRenderMode::TANGENT_MODE_CENTER, false, TerrainUVRenderMode::UV_REPEAT_LENGTH,
       1000},
      {"vertical, closed, length", TerrainRenderMode::VERTICAL_MODE, true, TerrainUVRenderMode::UV_REPEAT_LENGTH, 300},
      {"tangent, closed, grid", TerrainRenderMode::TANGENT_MODE, true, TerrainUVRenderMode::UV_REPEAT_GRID, 200},
      {"centred, closed, grid", TerrainRenderMode::TANGENT_MODE_CENTER, true, TerrainUVRenderMode::UV_REPEAT_GRID, 400},
      {"tangent, open, length, other fields", TerrainRenderMode::TANGENT_MODE, false,
       TerrainUVRenderMode::UV_REPEAT_LENGTH, 300, true},
      {"vertical, open, grid, other fields", TerrainRenderMode::VERTICAL_MODE, false, TerrainUVRenderMode::UV_REPEAT_GRID,
       300, true},
      {"vertical, open, length, widths", TerrainRenderMode::VERTICAL_MODE, false, TerrainUVRenderMode::UV_REPEAT_LENGTH,
       300, false, Styles::Widths},
      {"tangent, closed, length, widths", TerrainRenderMode::TANGENT_MODE, true, TerrainUVRenderMode::UV_REPEAT_LENGTH,
       300, false, Styles::Widths},
      {"centred, open, grid, widths", TerrainRenderMode::TANGENT_MODE_CENTER, false,
       TerrainUVRenderMode::UV_REPEAT_GRID, 300, false, Styles::Widths},
      {"tangent, open, grid, widths, other fields", TerrainRenderMode::TANGENT_MODE, false,
       TerrainUVRenderMode::UV_REPEAT_GRID, 300, true, Styles::Widths},
      {"vertical, closed, grid, sharp", TerrainRenderMode::VERTICAL_MODE, true, TerrainUVRenderMode::UV_REPEAT_GRID,
       300, false, Styles::WidthsAndSharp},
      {"tangent, open, length, sharp", TerrainRenderMode::TANGENT_MODE, false, TerrainUVRenderMode::UV_REPEAT_LENGTH,
       300, false, Styles::WidthsAndSharp},
      {"tangent, closed, grid, sharp", TerrainRenderMode::TANGENT_MODE, true, TerrainUVRenderMode::UV_REPEAT_GRID, 300,
       false, Styles::WidthsAndSharp},
      {"centred, open, length, sharp", TerrainRenderMode::TANGENT_MODE_CENTER, false,
       TerrainUVRenderMode::UV_REPEAT_LENGTH, 300, false, Styles::WidthsAndSharp},
      {"centred, closed, length, sharp, other fields", TerrainRenderMode::TANGENT_MODE_CENTER, true,
       TerrainUVRenderMode::UV_REPEAT_LENGTH, 300, true, Styles::WidthsAndSharp},
  };
  std::mt19937 random(20270103);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vorlane* surface = strip("surface", c.mode, c.closed, c.uvMode, 0);
    surface->_controlPoints = longCurve(c, random);
    surface->_pointStyles = stylesFor(c);
    // The follower takes another mode and UV mode, and a thick band whose bends need repair.
    const auto followerMode = static_cast<TerrainRenderMode>((static_cast<int>(c.mode) + 1) % 3);
    const auto followerUV = c.uvMode == TerrainUVRenderMode::UV_REPEAT_GRID ? TerrainUVRenderMode::UV_REPEAT_LENGTH
                                                                            : TerrainUVRenderMode::UV_REPEAT_GRID;
    // (With kinks every few markers, a band that thick folds inside every corner and the folds
    // reach from kink to kink, round a ring to its seam: such a ring is rebuilt whole.)
    const float followerThickness = c.styles == Styles::WidthsAndSharp && c.closed ? 150 : 400;
    Vorlane* follower = strip("follower", followerMode, c.closed, followerUV, followerThickness);
    follower->_syncOnOff = true;
    follower->_syncTarget = surface->node()->self();
    // And a strip following the follower, in the third mode.
    Vorlane* chained = strip("chained", static_cast<TerrainRenderMode>((static_cast<int>(c.mode) + 2) % 3), c.closed,
                             c.uvMode, 60);
    chained->_syncOnOff = true;
    chained->_syncTarget = follower->node()->self();
    if (c.otherFields)
      for (Vorlane* v : {surface, follower, chained}) {
        v->_offset = {7, -5, 0};
        v->_offsetCollider = {-3, 4, 0};
        v->_physicsThickness = 24;
        v->_updownFix = true;
        v->_smoothness = 8;
        v->node()->setScale(-1, 1, 1);
      }
    frame();
    frame();
    ASSERT_TRUE(equalsWholeRefresh(*surface, "as loaded"));
    if (c.styles != Styles::None) {  // the styles are in force, on the followers too
      const PointStyles styles = surface->_pointStyles;
      surface->_pointStyles.clear();
      EXPECT_FALSE(equalsWholeRefresh(*surface, "plain"));
      surface->_pointStyles = styles;
      EXPECT_EQ(chained->pointStyles(), styles);
      EXPECT_EQ(surface->segmentKinks().empty(), c.styles == Styles::Widths);
    }

    const int n = c.markers;
    const bool styled = c.styles != Styles::None;
    std::uniform_int_distribution<int> anyMarker(0, n - 1), kind(0, styled ? 10 : 9), few(1, 3);
    std::uniform_real_distribution<float> small(-6, 6), large(-160, 160), bend(-600, 600);
    for (int edit = 0; edit < 24; ++edit) {
      PointList& points = surface->_controlPoints;
      const int k = kind(random);
      const int at = anyMarker(random);
      if (k < 4) {  // one marker, a little
        points[at] += Vec3{small(random), small(random), 0};
      } else if (k < 7) {  // a few neighbours, far enough to change step counts
        for (int j = 0, m = few(random); j < m; ++j) points[(at + j) % n] += Vec3{large(random), large(random), 0};
      } else if (k < 8) {  // a tight bend the thick band's repair cuts, far across the strip
        points[at] += Vec3{bend(random) / 4, bend(random), 0};
      } else if (k < 9) {  // two markers far apart: one stretch reaching over most of the strip
        points[at] += Vec3{small(random), small(random), 0};
        points[(at + n / 2) % n] += Vec3{small(random), small(random), 0};
      } else if (k == 10) {  // a marker moved and another one, beyond its stretch, restyled
        points[at] += Vec3{small(random), small(random), 0};
        PointStyle& other = surface->_pointStyles[static_cast<std::size_t>((at + 4) % n)];
        other.widthScale = other.widthScale > 1 ? 0.7f : 1.3f;
        other.sharp = c.styles == Styles::WidthsAndSharp && !other.sharp;
      } else {  // the same marker back and forth
        const Vec3 was = points[at];
        points[at] += Vec3{large(random), 0, 0};
        surface->_refreshAll();
        frame();
        points[at] = was;
      }
      surface->_refreshAll();
      frame();  // the follower takes the stretch
      const std::string what = "edit " + std::to_string(edit) + " at marker " + std::to_string(at);
      ASSERT_TRUE(equalsWholeRefresh(*surface, what + ", surface"));
      ASSERT_TRUE(equalsWholeRefresh(*follower, what + ", follower"));
      ASSERT_TRUE(equalsWholeRefresh(*chained, what + ", chained follower"));
    }
    // The edits were patched (not every one: wide ones, a ring's seam and some bends are not).
    EXPECT_GT(surface->stretchRefreshCount(), 8u);
    EXPECT_GT(follower->stretchRefreshCount(), 8u);
    EXPECT_GT(chained->stretchRefreshCount(), 8u);
    surface->node()->destroy();
    follower->node()->destroy();
    chained->node()->destroy();
    frame();
  }
}

// A straight run of markers gives joints whose edges are exactly parallel (the plain offset point
// is used there, and a whole build logs each). Only a stretch that rebuilds one of them is left
// to a whole build; a marker moved far from them is patched.
TEST_F(StretchRefresh, AParallelJointFarFromTheMovedMarkerLeavesTheDragToThePatch) {
  for (const TerrainRenderMode mode : {TerrainRenderMode::TANGENT_MODE, TerrainRenderMode::TANGENT_MODE_CENTER}) {
    for (const bool closed : {false, true}) {
      SCOPED_TRACE(std::string(mode == TerrainRenderMode::TANGENT_MODE ? "tangent" : "centred") +
                   (closed ? ", closed" : ", open"));
      Case c{"hills", mode, closed, TerrainUVRenderMode::UV_REPEAT_GRID, 300};
      std::mt19937 random(7);
      Vorlane* v = strip("level", mode, closed, c.uvMode, 40);
      v->_controlPoints = longCurve(c, random);
      // Markers 200 … 206 on one level line: the samples between them lie exactly on it.
      const Vec3 from = v->_controlPoints[200], to = v->_controlPoints[206];
      for (int i = 201; i <= 206; ++i) v->_controlPoints[i] = {from.x + (to.x - from.x) * float(i - 200) / 6, from.y, 0};
      frame();
      messages.clear();
      v->_refreshAll();
      ASSERT_TRUE(logged(LogLevel::Log, "parallel edges at a joint")) << "the fixture has no parallel joint";

      const uint64_t before = v->stretchRefreshCount();
      v->_controlPoints[60] += Vec3{3, -4, 0};  // far from the straight run
      messages.clear();
      v->_refreshAll();
      EXPECT_EQ(v->stretchRefreshCount(), before + 1);
      EXPECT_TRUE(equalsWholeRefresh(*v, "moved far from the straight run"));

      v->_controlPoints[203].x += 5;  // along the line: the stretch is straight again
      v->_refreshAll();
      EXPECT_EQ(v->stretchRefreshCount(), before + 1);
      EXPECT_TRUE(equalsWholeRefresh(*v, "slid along the straight run"));
      v->_controlPoints[204].y += 0.5f;  // bent: the joints it rebuilds are parallel no more
      v->_refreshAll();
      EXPECT_EQ(v->stretchRefreshCount(), before + 2);
      EXPECT_TRUE(equalsWholeRefresh(*v, "bent the straight run"));
      v->_controlPoints[199] += Vec3{1, 1, 0};  // next to what is left of it
      v->_refreshAll();
      EXPECT_EQ(v->stretchRefreshCount(), before + 2);
      EXPECT_TRUE(equalsWholeRefresh(*v, "moved next to the straight run"));
      v->node()->destroy();
      frame();
    }
  }
}

// A sharp corner at the very start of the rebuilt stretch: moving the marker two along changes
// only the corner's outgoing side, yet whether the thick band's inner side folds there is told
// from the pair before it too, and the fold's search reaches back over the unchanged side. Swept
// through sharper and wider turns, with the fold coming and going, in both tangent modes.
TEST_F(StretchRefresh, AFoldComingAndGoingAtASharpCornerOnTheStretchsEdgeEqualsAWholeRefresh) {
  for (const TerrainRenderMode mode : {TerrainRenderMode::TANGENT_MODE, TerrainRenderMode::TANGENT_MODE_CENTER}) {
    SCOPED_TRACE(mode == TerrainRenderMode::TANGENT_MODE ? "tangent" : "centred");
    Vorlane* v = strip("corner", mode, false, TerrainUVRenderMode::UV_REPEAT_LENGTH, 260);
    for (int i = 0; i < 40; ++i) v->_controlPoints.push_back({120.0f * float(i), 30 * std::sin(0.5f * float(i)), 0});
    v->_pointStyles.resize(40);
    v->_pointStyles[20].sharp = true;
    frame();
    // A short arm on from the corner (marker 21), and marker 22 swung round it: the arm's bend,
    // and with it the corner's outgoing side, turns from back over the band to straight on.
    v->_controlPoints[21] = v->_controlPoints[20] + Vec3{50, 60, 0};
    v->_refreshAll();
    const uint64_t before = v->stretchRefreshCount();
    for (int step = 0; step <= 36; ++step) {
      const float angle = kPi * (-1 + float(step) / 18);
      v->_controlPoints[22] = v->_controlPoints[21] + Vec3{150 * std::cos(angle), 150 * std::sin(angle), 0};
      v->_refreshAll();
      ASSERT_TRUE(equalsWholeRefresh(*v, "marker 22 at " + std::to_string(angle)));
    }
    EXPECT_GT(v->stretchRefreshCount(), before + 18);
    v->node()->destroy();
    frame();
  }
}

// A marker dragged up and down in the hills of a long centred strip folds its collider's upper
// edge in runs of frames: the collider is then retried where it folds, and patched from that
// retry while the fold stays in the same segments. Every frame's strip and collider are a whole
// refresh's.
TEST_F(StretchRefresh, AColliderRetriedWhereItFoldsFollowsTheDragAsAWholeRefresh) {
  Vorlane* surface = strip("surface", TerrainRenderMode::TANGENT_MODE_CENTER, false,
                           TerrainUVRenderMode::UV_REPEAT_LENGTH, 0);
  PointList hills;
  for (int i = 0; i < 300; ++i) {
    const float x = -600 + 50.0f * float(i);
    hills.push_back({x, -120 + 110 * std::sin(x / 900) + 45 * std::sin(x / 370 + 1) + 12 * std::sin(x / 97), 0});
  }
  surface->_controlPoints = hills;
  frame();
  frame();
  int retried = 0;
  for (int f = 1; f < 130; ++f) {
    surface->_controlPoints[14] = hills[14] + Vec3{0, 40 * std::sin(float(f) / 10), 0};
    if (f % 9 == 8) surface->_controlPoints[200].y += 3;  // now and then a marker far off
    surface->_refreshAll();
    frame();
    // The collider retries whenever the strip's upper edge (its first pass) crosses itself.
    retried += UsefulTools::isPolylineSelfIntersect(surface->_vertexes, 2).result;
    ASSERT_TRUE(equalsWholeRefresh(*surface, "frame " + std::to_string(f)));
  }
  EXPECT_GE(retried, 10) << "the drag should fold the collider's upper edge in runs of frames";
  EXPECT_GT(surface->stretchRefreshCount(), 100u);
}

}  // namespace
}  // namespace vl::testing
