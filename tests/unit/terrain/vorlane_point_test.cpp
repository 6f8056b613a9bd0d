// A control point's settings on its marker (VorlanePoint): read by the strip in marker order,
// following the markers through insertion, removal and a scene file, refused out of range.
#include <cmath>

#include "engine/assets/scene_loader.h"
#include "engine/assets/scene_writer.h"
#include "engine/core/edit_history.h"
#include "engine/ui/sprite.h"
#include "terrain/marker_edits.h"
#include "terrain/vorlane_point.h"
#include "tests/unit/terrain/vorlane_fixture.h"

namespace vl::testing {
namespace {

// Fixture for tests that style single markers. The strip reads marker settings during a frame, so
// each test writes them, calls frame() and only then looks at pointStyles(), the mesh or the
// collider.
class PointSettings : public TerrainScene {
 protected:
  /// An editable strip of five markers, styled and built.
  Vorlane* editableStrip() {
    // Index 1 and index 3 are peaks at y 60 and index 2 is the valley between them. Indices here
    // count from zero while marker names count from one, so index 1 is the node gizmo_2.
    Vorlane* v = addTerrain("ground", {{-400, 0, 0}, {-200, 60, 0}, {0, 0, 0}, {200, 60, 0}, {400, 0, 0}});
    // Both fields go in before frame(), because that frame is the one that creates the markers the
    // tests then look up.
    v->_editWhenRun = true;
    v->_gizmotag = makeFrame(64, 64);
    frame();
    return v;
  }
  /// The i-th marker child, in child order.
  Node* marker(Vorlane& v, std::size_t i) {
    // The prefix test stands first so that `i--` runs for markers alone. Other children, such as
    // the collider's node, do not use up the index: for i = 2 two markers count it down to 0 and
    // the third is returned.
    for (const auto& c : v.node()->children())
      if (c->name().starts_with(Vorlane::kGizmoPrefix) && i-- == 0) return c.get();
    // Reached when the strip has i markers or fewer. Callers dereference the result at once, so
    // they must pass an index that exists after the last frame.
    return nullptr;
  }
  // Returns false both for a marker without a VorlanePoint and for a value the registry refuses,
  // which is why the refusal test also reads the old value back.
  bool setOn(Node& m, const char* property, Value value) {
    Component* c = m.getComponent<VorlanePoint>();
    return c && engine.classes().set(*c, property, value);
  }
};

TEST_F(PointSettings, PlainMarkersCarryDefaultsAndTheStripHoldsNoStyles) {
  Vorlane* v = editableStrip();
  for (std::size_t i = 0; i < 5; ++i) {
    const auto* p = marker(*v, i)->getComponent<VorlanePoint>();
    ASSERT_NE(p, nullptr) << "every marker gets its point's settings, as its image and box";
    EXPECT_EQ(p->style(), PointStyle{});
  }
  // The list ends at the last styled point, so five default markers leave it empty instead of
  // holding five default entries.
  EXPECT_TRUE(v->pointStyles().empty());
}

TEST_F(PointSettings, WritesThroughTheRegistryRebuildOnTheNextFrameAndRefuseOutOfRange) {
  Vorlane* v = editableStrip();
  const MeshState before = meshOf(*v);
  ASSERT_TRUE(setOn(*marker(*v, 1), "sharp", true));
  ASSERT_TRUE(setOn(*marker(*v, 3), "widthScale", 0.5));
  frame();
  // Markers 1 and 3 are styled, so the list runs from index 0 to 3. Index 2 stays as a default
  // entry to keep positions aligned, and marker 4 is dropped.
  ASSERT_EQ(v->pointStyles().size(), 4u) << "trimmed after the last styled point";
  EXPECT_TRUE(v->pointStyles()[1].sharp);
  EXPECT_EQ(v->pointStyles()[3].widthScale, 0.5f);
  EXPECT_NE(meshOf(*v), before);
  const MeshState rebuilt = meshOf(*v);
  // A second frame without any write shows that the settings are compared and not just applied
  // again, which would rebuild the mesh each frame.
  frame();
  EXPECT_EQ(meshOf(*v), rebuilt) << "nothing new, no rebuild";

  struct Case {
    Value value;
  };
  // Zero and negatives lie below the range and 17 above it. NaN needs its own case because it
  // compares false with either bound, so a rule asking only "too small or too large" would let it
  // in.
  for (const Case& c : {Case{0.0}, Case{-1.0}, Case{17.0}, Case{std::nan("")}}) {
    // Cleared in each round so that the warning found below belongs to this value and not to an
    // earlier one.
    messages.clear();
    EXPECT_FALSE(setOn(*marker(*v, 3), "widthScale", c.value));
    EXPECT_FALSE(setOn(*marker(*v, 3), "_widthScale", c.value));
    EXPECT_EQ(marker(*v, 3)->getComponent<VorlanePoint>()->widthScale(), 0.5f) << "the previous value stays";
    EXPECT_TRUE(logged(LogLevel::Warn, "widthScale")) << "said why";
  }
  messages.clear();
  // One bad entry refuses the whole list: entry 0 is valid and entry 1 has width 40, yet the size
  // stays 4 and does not become 2. The message counts points from zero.
  v->setPointStyles({{1, false}, {40, false}});
  EXPECT_TRUE(logged(LogLevel::Warn, "point 1"));
  EXPECT_EQ(v->pointStyles().size(), 4u);
}

TEST_F(PointSettings, StylesStayWithTheirMarkersThroughInsertionAndRemoval) {
  Vorlane* v = editableStrip();
  ASSERT_TRUE(setOn(*marker(*v, 2), "sharp", true));
  frame();
  ASSERT_EQ(v->pointStyles().size(), 3u);

  // A marker between the first two: the sharp one is now fourth.
  auto insert = insertMarkerCommand(*v->node(), {-300, 40});
  // Checked before it is dereferenced, since the command is then moved into the edit history.
  ASSERT_TRUE(insert);
  ASSERT_TRUE(engine.edits().perform(std::move(*insert)));
  frame();
  ASSERT_EQ(v->controlPoints().size(), 6u);
  // The new marker at x -300 takes index 1, between -400 and -200, so the sharp point moves from
  // index 2 to 3 and the list grows from 3 entries to 4.
  ASSERT_EQ(v->pointStyles().size(), 4u);
  EXPECT_TRUE(v->pointStyles()[3].sharp);
  EXPECT_FALSE(v->pointStyles()[1].sharp) << "the new marker is plain";
  EXPECT_NE(marker(*v, 1)->getComponent<VorlanePoint>(), nullptr);

  // The first marker removed: the sharp one is third again.
  ASSERT_TRUE(engine.edits().perform(removeNodeCommand(*marker(*v, 0), "remove gizmo_1")));
  frame();
  ASSERT_EQ(v->controlPoints().size(), 5u);
  ASSERT_EQ(v->pointStyles().size(), 3u);
  EXPECT_TRUE(v->pointStyles()[2].sharp);
  // Takes back the removal alone. The inserted marker stays, so there are six markers again and
  // the sharp one returns to index 3.
  engine.edits().undo();
  frame();
  ASSERT_EQ(v->pointStyles().size(), 4u);
  EXPECT_TRUE(v->pointStyles()[3].sharp);
}

TEST_F(PointSettings, ASceneFileKeepsThemAndAStaticStripKeepsThemWithoutMarkers) {
  Vorlane* v = editableStrip();
  ASSERT_TRUE(setOn(*marker(*v, 1), "widthScale", 2.5));
  ASSERT_TRUE(setOn(*marker(*v, 2), "sharp", true));
  frame();
  const std::string text = writeSceneDocument(*scene, engine.classes());
  EXPECT_NE(text.find("_widthScale"), std::string::npos);
  EXPECT_NE(text.find("_sharp"), std::string::npos);

  auto loaded = loadSceneDocument(text, "saved", engine.classes(), engine.assets());
  ASSERT_TRUE(loaded);
  Node* ground = loaded->getChildByName("ground");
  ASSERT_NE(ground, nullptr);
  Vorlane* back = ground->getComponent<Vorlane>();
  ASSERT_NE(back, nullptr);
  engine.director().runSceneImmediate(loaded);
  frame();
  // Marker 0 was never styled but needs its default entry, since entries are matched by position.
  // The two plain markers at the end are trimmed.
  const PointStyles expected{{1, false}, {2.5f, false}, {1, true}};
  EXPECT_EQ(back->pointStyles(), expected) << "read when the strip loaded";
  // As the delivered application drops the markers of a strip not editable at run time.
  back->_editWhenRun = false;
  back->_gizmotag = makeFrame(64, 64);  // a frame made here has no id a file could name
  frame();
  frame();
  EXPECT_EQ(back->node()->getChildByName("gizmo_2"), nullptr);
  EXPECT_EQ(back->pointStyles(), expected) << "kept without markers";
}

/// Whether two edges of the closed polygon that share no corner cross.
bool crossesItself(const std::vector<Vec2>& loop) {
  // Cross product of o→a and o→b: positive when b lies to the left of o→a, zero when the three are
  // in line. From (0,0) through (1,0) to (0,1) it gives 1. The doubles keep the sign exact enough
  // for long edges.
  const auto side = [](Vec2 o, Vec2 a, Vec2 b) {
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
  };
  const std::size_t n = loop.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 2; j < n; ++j) {
      // Starting j at i + 2 skips the next edge, and this line skips the last edge, which ends at
      // corner 0 where the first begins. In a square only the pairs 0-2 and 1-3 are left to test.
      if (i == 0 && j == n - 1) continue;
      const Vec2 a = loop[i], b = loop[(i + 1) % n], c = loop[j], d = loop[(j + 1) % n];
      // A crossing needs each edge's ends on opposite sides of the other edge. The strict
      // comparison means that edges which merely touch, where one product is 0, do not count.
      if (side(c, d, a) * side(c, d, b) < 0 && side(a, b, c) * side(a, b, d) < 0) return true;
    }
  return false;
}

TEST_F(PointSettings, ASharpMarkerKinksTheBandAndTheColliderFollowsInEveryMode) {
  for (TerrainRenderMode mode :
       {TerrainRenderMode::VERTICAL_MODE, TerrainRenderMode::TANGENT_MODE, TerrainRenderMode::TANGENT_MODE_CENTER}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Vorlane* v = editableStrip();
    v->_physcisOnOff = true;
    v->setRenderMode(mode);
    frame();
    const std::vector<Vec2> smooth = v->colliderPoints();
    ASSERT_GE(smooth.size(), 3u);
    // A sharp peak: the curve runs straight into it along the chord from the marker before.
    ASSERT_TRUE(setOn(*marker(*v, 1), "sharp", true));
    frame();
    ASSERT_EQ(v->segmentKinks().size(), 1u);
    const std::vector<Vec2> sharp = v->colliderPoints();
    EXPECT_NE(sharp, smooth);
    EXPECT_FALSE(crossesItself(sharp));
    for (std::size_t i = 0; i < sharp.size(); ++i)
      EXPECT_FALSE(sharp[i] == sharp[(i + 1) % sharp.size()]) << "a repeated point at " << i;
    // Kinks are indices into the segment points. The exact comparison requires the curve to pass
    // through the sharp marker itself and not merely close to it.
    const Vec3 peak = v->vertexesSegment()[v->segmentKinks()[0]];
    EXPECT_EQ(peak, (Vec3{-200, 60, 0}));
    // Each mode gets a strip of its own, so this one is destroyed and a frame run before the next
    // is added.
    v->node()->destroy();
    frame();
  }
}

TEST_F(PointSettings, AFollowerTakesTheKinksWithTheCurve) {
  Vorlane* leader = editableStrip();
  leader->setRenderMode(TerrainRenderMode::TANGENT_MODE_CENTER);
  Vorlane* follower = addTerrain("follower");
  follower->setRenderMode(TerrainRenderMode::TANGENT_MODE_CENTER);
  // Following has to be on before the target is set, as a target given while it is off is refused.
  follower->setSyncOnOff(true);
  follower->setSyncTarget(leader->node()->self());
  frame();
  ASSERT_TRUE(setOn(*marker(*leader, 2), "sharp", true));
  frame();
  // The second frame lets the follower catch up whichever of the two strips is updated first.
  frame();
  ASSERT_EQ(leader->segmentKinks().size(), 1u);
  EXPECT_EQ(follower->pointStyles(), leader->pointStyles());
  EXPECT_EQ(follower->segmentKinks(), leader->segmentKinks());
  EXPECT_EQ(follower->vertexesSegment(), leader->vertexesSegment());
  EXPECT_EQ(follower->_vertexes, leader->_vertexes) << "the same corner, mitred or bevelled alike";
}

TEST_F(PointSettings, ClearingTheLastSharpPointAsAMarkerMovesRefreshesAsAWholeBuildWould) {
  std::vector<Vec3> points;
  // Forty points 50 px apart, from x -1000 to 950, so that moving one marker changes only a small
  // part of the curve and a refresh by stretch is possible.
  for (int i = 0; i < 40; ++i) points.push_back({-1000.0f + 50 * float(i), 60 * std::sin(float(i) * 0.8f), 0});
  for (TerrainRenderMode mode : {TerrainRenderMode::TANGENT_MODE, TerrainRenderMode::TANGENT_MODE_CENTER}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Vorlane* v = addTerrain("long", points);
    v->_editWhenRun = true;
    v->_gizmotag = makeFrame(64, 64);
    v->_physcisOnOff = true;
    v->setRenderMode(mode);
    frame();
    ASSERT_TRUE(setOn(*marker(*v, 20), "sharp", true));
    frame();
    ASSERT_FALSE(v->segmentKinks().empty());
    // Cleared in the frame a marker moved: the kinked outline is no base to patch.
    ASSERT_TRUE(setOn(*marker(*v, 20), "sharp", false));
    marker(*v, 22)->setPosition(marker(*v, 22)->position() + Vec3{0, 7, 0});
    frame();
    EXPECT_TRUE(v->segmentKinks().empty());
    // Compares the result of the last refresh with a complete rebuild from the same points. Both
    // outlines are copied first because _refreshAll() overwrites them.
    const auto builtWhole = [&] {
      const PointList now = v->_vertexes;
      const std::vector<Vec2> collider = v->colliderPoints();
      v->_refreshAll();  // whole: nothing moved since
      EXPECT_EQ(now, v->_vertexes);
      EXPECT_EQ(collider, v->colliderPoints());
    };
    builtWhole();
    // The next small move is refreshed by its stretch again.
    const uint64_t stretches = v->stretchRefreshCount();
    marker(*v, 22)->setPosition(marker(*v, 22)->position() + Vec3{0, 7, 0});
    frame();
    EXPECT_EQ(v->stretchRefreshCount(), stretches + 1) << "refreshed by its stretch";
    builtWhole();
    v->node()->destroy();
    frame();
  }
}

TEST_F(PointSettings, CornerFramesDrawOnePiecePartPerKindWhileThereAreSuchCorners) {
  Vorlane* v = editableStrip();  // peaks at markers 2 and 4, a valley at 3
  v->setRenderMode(TerrainRenderMode::TANGENT_MODE_CENTER);
  v->setOuterCornerFrame(makeFrame(32, 32));
  frame();
  const auto* r = v->node()->getComponent<MeshRenderer>();
  // Gives 0 for a part index past the end as well as for a part without a mesh, so "no piece"
  // reads the same either way. The part list is read anew on each call.
  const auto pieceVertices = [&](size_t part) {
    return part < r->parts().size() && r->parts()[part].mesh ? r->parts()[part].mesh->vertexCount() : 0;
  };
  const size_t children = v->node()->children().size();
  EXPECT_TRUE(r->parts().empty()) << "no sharp point, no piece";
  for (std::size_t i : {1u, 2u, 3u}) ASSERT_TRUE(setOn(*marker(*v, i), "sharp", true));
  frame();
  // Indices 1 and 3 are the two peaks, at four vertices each. The sharp valley at index 2 adds
  // nothing here, as it belongs to the inner part.
  EXPECT_EQ(pieceVertices(Vorlane::kOuterCornersPart), 8u) << "a quad on each peak";
  EXPECT_EQ(pieceVertices(Vorlane::kInnerCornersPart), 0u) << "no inner frame";
  EXPECT_EQ(v->node()->children().size(), children) << "parts of the strip, no node of their own";
  EXPECT_EQ(v->controlPoints().size(), 5u);

  ASSERT_TRUE(engine.classes().set(*v, "innerCornerFrame", Value{AssetRef{makeFrame(64, 32)}}));
  frame();
  EXPECT_EQ(pieceVertices(Vorlane::kInnerCornersPart), 4u) << "a quad in the valley";
  // Only the valley stays sharp. The outer part must read empty while the inner one keeps its own
  // index and its four vertices.
  for (std::size_t i : {1u, 3u}) ASSERT_TRUE(setOn(*marker(*v, i), "sharp", false));
  frame();
  frame();
  EXPECT_EQ(pieceVertices(Vorlane::kOuterCornersPart), 0u) << "gone with the last peak";
  EXPECT_EQ(pieceVertices(Vorlane::kInnerCornersPart), 4u);
  ASSERT_TRUE(setOn(*marker(*v, 2), "sharp", false));
  frame();
  frame();
  EXPECT_TRUE(r->parts().empty()) << "no sharp point left";
}

}  // namespace
}  // namespace vl::testing
