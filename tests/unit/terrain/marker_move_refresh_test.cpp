// One marker moved and its strips refreshed, as the benchmarks time it: the strips are the
// marker's own and every strip following it, each after the one it follows, whatever their order
// in the scene, so that one call leaves the whole chain up to date.
#include "terrain/marker_move_refresh.h"

#include "tests/unit/terrain/vorlane_fixture.h"

namespace vl::testing {
namespace {

using MarkerMoveRefresh = TerrainScene;

TEST_F(MarkerMoveRefresh, AFollowerOfAFollowerListedFirstInTheSceneIsRefreshedAfterTheStripItFollows) {
  // Scene order: the second follower, an unrelated strip, the first follower, the surface.
  Vorlane* band = addTerrain("band");
  Vorlane* other = addTerrain("other", {{-100, 0, 0}, {0, 20, 0}, {100, 0, 0}});
  Vorlane* fill = addTerrain("fill");
  Vorlane* surface = addTerrain("surface", {{-300, 0, 0}, {0, 40, 0}, {300, 0, 0}});
  for (Vorlane* v : {band, other, fill, surface}) {
    v->_editWhenRun = true;
    v->_gizmotag = makeFrame(64, 64);
  }
  fill->_syncOnOff = true;
  fill->_syncTarget = surface->node()->self();
  band->_syncOnOff = true;
  band->_syncTarget = fill->node()->self();
  for (int i = 0; i < 3; ++i) frame();

  Node* marker = surface->node()->getChildByName("gizmo_2");
  ASSERT_TRUE(marker);
  const std::vector<Vorlane*> strips = stripsMovedWith(*marker);
  EXPECT_EQ(strips, (std::vector<Vorlane*>{surface, fill, band}));

  moveMarkerAndRefresh(*marker, {0, 90, 0}, strips);
  for (Vorlane* v : {surface, fill, band}) {
    ASSERT_EQ(v->controlPoints().size(), 3u) << v->node()->name();
    EXPECT_EQ(v->controlPoints()[1], (Vec3{0, 90, 0})) << v->node()->name() << " within the same call";
  }
  EXPECT_EQ(band->vertexesSegment(), surface->vertexesSegment());
  EXPECT_EQ(other->controlPoints()[1], (Vec3{0, 20, 0}));
}

TEST_F(MarkerMoveRefresh, AChildOfANodeWithoutAStripMovesNoStrip) {
  Vorlane* surface = addTerrain("surface", {{-300, 0, 0}, {0, 40, 0}, {300, 0, 0}});
  auto plain = Node::create("plain");
  auto child = Node::create("gizmo_1");
  plain->addChild(child);
  scene->addChild(plain);
  frame();
  EXPECT_TRUE(stripsMovedWith(*child).empty());
  EXPECT_TRUE(stripsMovedWith(*surface->node()).empty()) << "the strip's node is no marker of a strip";
}

TEST_F(MarkerMoveRefresh, MarkersMovedInTurnOverManyFramesLeaveTheStripOnAllTheirPositions) {
  // A frame reads only the markers that said they moved: what the others stand on must still be
  // where they are, whichever moved before, however often, and after the marker list changed.
  Vorlane* surface = addTerrain("surface", {{-300, 0, 0}, {-150, 30, 0}, {0, 10, 0}, {150, 40, 0}, {300, 0, 0}});
  surface->_editWhenRun = true;
  surface->_gizmotag = makeFrame(64, 64);
  for (int i = 0; i < 3; ++i) frame();
  const auto marker = [&](int n) { return surface->node()->getChildByName("gizmo_" + std::to_string(n)); };
  const auto expectOnMarkers = [&](const char* step) {
    std::vector<Vec3> positions;
    for (const auto& child : surface->node()->children())
      if (child->name().starts_with("gizmo_")) positions.push_back(child->position());
    EXPECT_EQ(surface->controlPoints(), positions) << step;
  };
  struct Move {
    int marker;
    Vec3 to;
    const char* step;
  };
  const Move moves[] = {{2, {-150, 70, 0}, "one moved"},       {4, {150, -20, 0}, "another, the first at rest"},
                        {2, {-150, 30, 0}, "the first back"},  {1, {-300, 25, 0}, "the head"},
                        {5, {300, 15, 0}, "the tail"},          {3, {0, 10.0001f, 0}, "a nudge"}};
  for (const Move& m : moves) {
    ASSERT_TRUE(marker(m.marker));
    marker(m.marker)->setPosition(m.to);
    frame();
    expectOnMarkers(m.step);
  }
  // Two in one frame, then one after a marker joined the list (all read again, then watched).
  marker(2)->setPosition({-150, -40, 0});
  marker(4)->setPosition({150, 90, 0});
  frame();
  expectOnMarkers("two in one frame");
  auto added = Node::create("gizmo_6");
  added->setPosition({450, 20, 0});
  surface->node()->addChild(added);
  frame();
  expectOnMarkers("a marker added");
  marker(3)->setPosition({0, -60, 0});
  frame();
  marker(6)->setPosition({450, -35, 0});
  frame();
  expectOnMarkers("moves after the list changed");
}

}  // namespace
}  // namespace vl::testing
