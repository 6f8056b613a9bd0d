// Scenes stepped frame by frame with the director: editing by markers, following, and what the
// delivered application does with markers of strips that are not editable.
#include "engine/ui/sprite.h"
#include "geometry/components/move_with_touch.h"
#include "tests/unit/terrain/vorlane_fixture.h"

namespace vl::testing {
namespace {

using SceneSteps = TerrainScene;

TEST_F(SceneSteps, DraggedMarkerRebuildsInTheSameFrameAndStillnessRebuildsNothing) {
  Vorlane* v = addTerrain("ground", {{-300, 0, 0}, {0, 40, 0}, {300, 0, 0}});
  v->_editWhenRun = true;
  v->_gizmotag = makeFrame(64, 64);
  frame();
  auto settled = meshOf(*v);
  ASSERT_TRUE(settled);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(meshOf(*v), settled) << "no movement, no rebuild";

  Node* marker = v->node()->children()[1].get();
  EXPECT_TRUE(marker->getComponent<MoveWithTouch>());
  EXPECT_EQ(marker->getComponent<UITransform>()->contentSize(), (Size{80, 80}));
  marker->setPosition({0, 40.5f, 0});
  frame();
  EXPECT_NE(meshOf(*v), settled);
  EXPECT_EQ(v->controlPoints()[1], (Vec3{0, 40.5f, 0}));
}

TEST_F(SceneSteps, MarkerHeadingsPointAtTheNextMarker) {
  Vorlane* v = addTerrain("t", {{-280.425f, 6.675f, 0}, {25.597f, -106.255f, 0}});
  v->_editWhenRun = true;
  v->_gizmotag = makeFrame(64, 64);
  frame();
  EXPECT_NEAR(v->node()->children()[0]->angle(), 339.74, 0.01);
  EXPECT_EQ(v->node()->children()[1]->angle(), 0);
}

TEST_F(SceneSteps, NewStripWithEditingOnGrowsMarkersOneUnitAboveItsPoints) {
  Vorlane* v = addTerrain("fresh");
  v->_editWhenRun = true;
  v->_gizmotag = makeFrame(64, 64);
  frame();
  ASSERT_EQ(v->node()->children().size(), 4u);
  EXPECT_EQ(v->node()->children()[0]->name(), "gizmo_1");
  EXPECT_EQ(v->node()->children()[0]->position(), (Vec3{-500, -129, 0}));
  frame();
  EXPECT_EQ(v->controlPoints()[0], (Vec3{-500, -129, 0})) << "the strip follows its new markers";
}

TEST_F(SceneSteps, EditingOffRemovesMarkersOnTheFirstFrameAndKeepsTheLoadedShape) {
  Vorlane* v = addTerrain("static", {{-100, 0, 0}, {0, 30, 0}, {100, 0, 0}});
  v->_gizmotag = makeFrame(64, 64);
  frame();
  for (const auto& c : v->node()->children()) EXPECT_TRUE(c->pendingDestroy()) << c->name();
  frame();
  EXPECT_TRUE(v->node()->children().empty());
  EXPECT_EQ(v->controlPoints(), (PointList{{-100, 0, 0}, {0, 30, 0}, {100, 0, 0}}));
}

TEST_F(SceneSteps, FollowerTakesTargetsPointsPlaceAndScaleAndPicksUpItsChange) {
  Vorlane* surface = addTerrain("surface", {{-300, 0, 0}, {0, 40, 0}, {300, 0, 0}});
  surface->_editWhenRun = true;
  surface->_gizmotag = makeFrame(64, 64);
  surface->node()->setPosition({50, 60, 0});
  surface->node()->setScale(2, 1, 1);
  Vorlane* fill = addTerrain("fill", {{1, 1, 0}});
  fill->_gizmotag = makeFrame(64, 64);
  fill->_syncOnOff = true;
  fill->_syncTarget = surface->node()->self();
  frame();
  frame();
  EXPECT_EQ(fill->vertexesSegment(), surface->vertexesSegment());
  EXPECT_EQ(fill->node()->position(), (Vec3{50, 60, 0}));
  EXPECT_EQ(fill->node()->scale(), (Vec3{2, 1, 1}));
  for (const auto& c : fill->node()->children())
    if (c->name().starts_with("gizmo_")) {
      EXPECT_TRUE(c->pendingDestroy());
    }
  auto followed = meshOf(*fill);
  frame();
  EXPECT_EQ(meshOf(*fill), followed) << "unchanged target, no rebuild";

  surface->node()->children()[1]->setPosition({0, 80, 0});
  frame();  // surface rebuilds this frame; the follower sees it now or on the next update
  frame();
  EXPECT_NE(meshOf(*fill), followed);
  EXPECT_EQ(fill->controlPoints()[1], (Vec3{0, 80, 0}));
}

// Whoever moves a marker (a drag, the page, physics on a rope) moves it through its node, whose
// transform-changed event tells the strip; markers that did not move are left as they are.
TEST_F(SceneSteps, MarkersAtRestAreLeftAloneAndAMovedOneRebuildsTheStrip) {
  Vorlane* v = addTerrain("ground", {{-300, 0, 0}, {0, 40, 0}, {300, 0, 0}});
  v->_editWhenRun = true;
  v->_gizmotag = makeFrame(64, 64);
  frame();  // the markers appear
  frame();  // and the strip follows them
  const auto settled = meshOf(*v);
  Node* first = v->node()->children()[0].get();
  Node* middle = v->node()->children()[1].get();
  const float heading = first->angle();
  first->setAngle(5);
  middle->getComponent<Sprite>()->setColor({1, 2, 3, 4});
  middle->setPosition(middle->position());  // written again unchanged, as a physics write-back does
  frame();
  frame();
  EXPECT_EQ(meshOf(*v), settled) << "no marker moved, no rebuild";
  EXPECT_EQ(first->angle(), 5) << "a marker at rest is not turned";
  EXPECT_EQ(middle->getComponent<Sprite>()->color(), (Color{1, 2, 3, 4})) << "nor styled";

  v->setGizmoColor({10, 20, 30, 255});
  frame();
  for (Node* m : {first, middle}) EXPECT_EQ(m->getComponent<Sprite>()->color(), (Color{10, 20, 30, 200}));

  middle->setPosition({0, 90, 0});
  frame();
  EXPECT_NE(meshOf(*v), settled);
  EXPECT_EQ(v->controlPoints()[1], (Vec3{0, 90, 0}));
  EXPECT_NE(first->angle(), heading) << "its neighbour turns towards it again";
  EXPECT_NEAR(first->angle(), Vorlane::_vectorAngle({300, 90}), 1e-3);
}

}  // namespace
}  // namespace vl::testing
