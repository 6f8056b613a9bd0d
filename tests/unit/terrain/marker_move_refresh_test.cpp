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

}  // namespace
}  // namespace vl::testing
