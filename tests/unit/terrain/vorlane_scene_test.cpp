// Scenes stepped frame by frame with the director: editing by markers, following, and what the
// delivered application does with markers of strips that are not editable.
#include <cmath>
#include <functional>
#include <random>

#include "engine/physics2d/components/collider_2d.h"
#include "engine/physics2d/components/physics_system_2d.h"
#include "engine/physics2d/convex_decomposition.h"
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

// A follower that holds its target's very points takes the target's sampling with them, so that
// its collider too says where a drag changed it and the physics world compares only there. What
// could go wrong is a change told too narrowly: pieces would stay on points that are gone. So
// after every random drag each piece corner of both colliders must be a point of the outline
// (when the outline is clean enough for its pieces to stand on its points).
TEST_F(SceneSteps, FollowersColliderKeepsStandingOnItsOutlineThroughRandomDrags) {
  struct Case {
    TerrainRenderMode mode;
    bool closed;
  };
  const Case cases[] = {{TerrainRenderMode::VERTICAL_MODE, false},     {TerrainRenderMode::TANGENT_MODE, false},
                        {TerrainRenderMode::TANGENT_MODE_CENTER, false}, {TerrainRenderMode::VERTICAL_MODE, true},
                        {TerrainRenderMode::TANGENT_MODE, true},         {TerrainRenderMode::TANGENT_MODE_CENTER, true}};
  std::mt19937 random(7);
  int name = 0, checked = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode) << (c.closed ? " closed" : " open"));
    std::uniform_real_distribution<float> wobble(-40, 40);
    std::vector<Vec3> markers;
    for (int i = 0; i < 16; ++i) {
      if (c.closed) {
        const double a = -2 * M_PI * i / 16;  // clockwise: the band lies outside the ring
        markers.push_back({static_cast<float>(700 * std::cos(a)), static_cast<float>(350 * std::sin(a)), 0});
      } else {
        markers.push_back({-1200.0f + 150.0f * static_cast<float>(i), wobble(random), 0});
      }
    }
    Vorlane* surface = addTerrain("surface" + std::to_string(++name), markers);
    Vorlane* fill = addTerrain("fill" + std::to_string(name));
    for (Vorlane* v : {surface, fill}) {
      v->_renderMode = c.mode;
      v->_headTailCloseOnoff = c.closed;
      v->_thickness = 60;
      v->_physicsThickness = 60;
      v->_physcisOnOff = true;
      v->_gizmotag = makeFrame(64, 64);
    }
    surface->_editWhenRun = true;
    fill->_syncOnOff = true;
    fill->_syncTarget = surface->node()->self();
    for (int i = 0; i < 4; ++i) frame();

    std::uniform_int_distribution<size_t> pick(0, markers.size() - 1);
    std::uniform_real_distribution<float> nudge(-25, 25);
    for (int drag = 0; drag < 20; ++drag) {
      Node* marker = surface->node()->getChildByName("gizmo_" + std::to_string(pick(random) + 1));
      ASSERT_TRUE(marker);
      marker->setPosition(marker->position() + Vec3{nudge(random), nudge(random), 0});
      frame();
      frame();  // the follower sees the change now or on the next update
      ASSERT_EQ(fill->vertexesSegment(), surface->vertexesSegment());
      for (Vorlane* v : {surface, fill}) {
        const std::vector<Vec2>& outline = v->colliderPoints();
        ASSERT_EQ(outline, v->_calculateColliderPoints()) << v->node()->name() << ": the collider is a full build's";
        // An outline that touches itself is cut through Clipper, whose corners need not be outline
        // points (and the physics world then builds it in full anyway).
        if (decomposeConvex(outline).corners.empty()) continue;
        ++checked;
        auto* collider = v->node()->getChildByName("physicContainerNode")->getComponent<PolygonCollider2D>();
        for (const auto& piece : engine.physics().world().colliderPieces(collider->colliderId()))
          for (const Vec2& corner : piece) {
            bool onOutline = false;
            for (const Vec2& p : outline) onOutline = onOutline || (std::abs(p.x - corner.x) < 0.01f && std::abs(p.y - corner.y) < 0.01f);
            ASSERT_TRUE(onOutline) << v->node()->name() << " drag " << drag << ": a piece corner (" << corner.x << ", "
                                   << corner.y << ") is no point of the outline";
          }
      }
    }
    surface->node()->destroy();
    fill->node()->destroy();
    frame();
  }
  // A ring's polygon meets itself at its seam: only the open strips are checked.
  EXPECT_GT(checked, 100) << "the open strips' outlines were clean enough to check";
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

  Node* last = v->node()->children()[2].get();
  last->setAngle(7);  // turned by someone else while at rest

  middle->setPosition({0, 90, 0});
  frame();
  EXPECT_NE(meshOf(*v), settled);
  EXPECT_EQ(last->angle(), 0) << "a marker turned by someone else is turned back with the next move";
  EXPECT_EQ(v->controlPoints()[1], (Vec3{0, 90, 0}));
  EXPECT_NE(first->angle(), heading) << "its neighbour turns towards it again";
  EXPECT_NEAR(first->angle(), Vorlane::_vectorAngle({300, 90}), 1e-3);
}

// The strip keeps its list of markers while its node stands unchanged: each way the children can
// change under it, between frames, is still seen on the next one.
TEST_F(SceneSteps, AMarkerRenamedAddedReorderedOrAskedToGoIsSeenOnTheNextFrame) {
  Vorlane* v = addTerrain("ground", {{-300, 0, 0}, {0, 40, 0}, {300, 0, 0}, {600, 20, 0}});
  v->_editWhenRun = true;
  v->_gizmotag = makeFrame(64, 64);
  auto other = Node::create("rock");
  other->setPosition({900, 10, 0});
  v->node()->addChild(other);
  frame();
  frame();
  ASSERT_EQ(v->controlPoints().size(), 4u);
  const auto xs = [&] {
    std::vector<float> out;
    for (const Vec3& p : v->controlPoints()) out.push_back(p.x);
    return out;
  };
  const auto child = [&](std::string_view name) { return v->node()->getChildByName(name); };
  struct Step {
    const char* change;
    std::function<void()> apply;
    std::vector<float> expected;
  };
  const std::vector<Step> steps{
      {"a marker renamed out of the list", [&] { child("gizmo_2")->setName("stone"); }, {-300, 300, 600}},
      {"another child named into it", [&] { other->setName("gizmo_9"); }, {-300, 300, 600, 900}},
      {"a marker moved to the front", [&] { child("gizmo_4")->setSiblingIndex(0); }, {600, -300, 300, 900}},
      {"a marker asked to go", [&] { child("gizmo_3")->destroy(); }, {600, -300, 900}},
      {"a new marker added", [&] {
         auto m = Node::create("gizmo_5");
         m->setPosition({1200, 0, 0});
         v->node()->addChild(m);
       }, {600, -300, 900, 1200}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.change);
    step.apply();
    frame();
    EXPECT_EQ(xs(), step.expected);
    frame();  // and stays so at rest
    EXPECT_EQ(xs(), step.expected);
  }
}

// The caps and the collider's holder are found by name while the node stands unchanged: one taken
// away, asked to go or renamed between frames is made again by the next refresh.
TEST_F(SceneSteps, ACapOrTheCollidersHolderTakenAwayIsMadeAgainByTheNextRefresh) {
  Vorlane* v = addTerrain("ground", {{-300, 0, 0}, {0, 40, 0}, {300, 0, 0}});
  v->_editWhenRun = true;
  v->_gizmotag = makeFrame(64, 64);
  v->_physcisOnOff = true;
  v->_headTailFixedOnOff = true;
  v->_headTailFrame = makeFrame(64, 32);
  frame();
  const auto live = [&](std::string_view name) -> Node* {
    for (const auto& c : v->node()->children())
      if (c->name() == name && !c->pendingDestroy()) return c.get();
    return nullptr;
  };
  struct Step {
    const char* change;
    std::string child;
    std::function<void(Node&)> apply;
  };
  const std::vector<Step> steps{
      {"the holder asked to go", v->_physicsNodeName, [](Node& n) { n.destroy(); }},
      {"the holder renamed", v->_physicsNodeName, [](Node& n) { n.setName("old collider"); }},
      {"the head cap taken out", Vorlane::kHeadNodeName, [](Node& n) { n.removeFromParent(); }},
      {"the tail cap asked to go", Vorlane::kTailNodeName, [](Node& n) { n.destroy(); }},
  };
  float y = 40;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.change);
    Node* before = live(step.child);
    ASSERT_TRUE(before);
    step.apply(*before);
    v->node()->getChildByName("gizmo_2")->setPosition({0, y += 10, 0});
    frame();
    Node* after = live(step.child);
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    if (step.child == v->_physicsNodeName) {
      ASSERT_TRUE(after->getComponent<PolygonCollider2D>());
      EXPECT_EQ(after->getComponent<PolygonCollider2D>()->points(), v->colliderPoints());
    } else {
      EXPECT_TRUE(after->getComponent<MeshRenderer>());
    }
  }
}

}  // namespace
}  // namespace vl::testing
