// What a user sees in the physics demo scenes, stepped headless: a closed area's fill is grabbed
// where it is drawn, not through its node's stored rectangle.
#include <algorithm>
#include <cmath>

#include "engine/input/input_system.h"
#include "engine/ui/camera.h"
#include "engine/ui/mesh_renderer.h"
#include "engine/ui/ui_transform.h"
#include "engine/ui/view.h"
#include "terrain/vorlane.h"
#include "tests/unit/demo/demo_scene_fixture.h"

namespace vl::testing {
namespace {

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

class FillTouch : public DemoScene {
 protected:
  /// The canvas pixel that shows `world` through the scene camera.
  Vec2 pixelOf(Vec2 world) {
    Camera* camera = at({"Canvas", "Camera"})->getComponent<Camera>();
    const View& view = engine.view();
    // screenToWorld is affine: read its origin and axes back, then invert them.
    const Vec2 o = camera->screenToWorld({0, 0}, view);
    const Vec2 ex = camera->screenToWorld({1, 0}, view) - o, ey = camera->screenToWorld({0, 1}, view) - o;
    const Vec2 d = world - o;
    const float det = ex.x * ey.y - ex.y * ey.x;
    return {(d.x * ey.y - d.y * ey.x) / det, (ex.x * d.y - ex.y * d.x) / det};
  }
  /// Presses at `world`, pulls 40 px right and lets go; how far the node moved.
  Vec2 drag(Node& node, Vec2 world) {
    const Vec2 px = pixelOf(world);
    const Vec3 before = node.worldPosition();
    engine.input().pointerDown(1, px.x, px.y);
    engine.input().pointerMove(1, px.x + 40, px.y);
    engine.input().pointerUp(1, px.x + 40, px.y);
    step();
    const Vec3 after = node.worldPosition();
    return {after.x - before.x, after.y - before.y};
  }
};

// The fill of "area1" draws the quadrilateral its ring hands it, some 600 px left of its node,
// while its stored 200 × 200 box sits around the node. A press on the drawn quadrilateral grabs
// the fill; a press inside the box, where nothing of the fill is drawn, does not.
TEST_F(FillTouch, FillIsGrabbedWhereItIsDrawnNotThroughItsStoredBox) {
  load("scene_CLOSEDAREA");
  step(2);
  Node* fill = at({"Canvas", "area1", "MeshSprite"});
  Node* ring = at({"Canvas", "area1", "vl3"});
  ASSERT_TRUE(fill && ring);
  ASSERT_EQ(fill->getComponent<UITransform>()->contentSize(), (Size{200, 200}));  // stored, kept

  // Inside the drawn quadrilateral: the middle of its corners, away from the ring's markers.
  Vec2 inside{0, 0};
  for (const char* corner : {"gizmo_1", "gizmo_2", "gizmo_3", "gizmo_4"}) {
    const Vec3 w = ring->getChildByName(corner)->worldPosition();
    inside = inside + Vec2{w.x / 4, w.y / 4};
  }
  // In the box's lower left corner: the box's centre is covered by the fill of "area3".
  const Vec2 inBox = world2(fill) + Vec2{-90, -90};
  ASSERT_TRUE(fill->getComponent<UITransform>()->hitTest(inBox));
  ASSERT_GT(distance(inside, inBox), 400.0f) << "the drawing lies far from the stored box";
  // Nothing else takes touches at either point: whether anything moves is up to the fill alone.
  for (Vec2 p : {inside, inBox}) {
    const Node* picked = engine.input().pick(*engine.director().getScene(), pixelOf(p));
    ASSERT_TRUE(picked == nullptr || picked == fill) << picked->name();
  }

  const Vec2 fromBox = drag(*fill, inBox);
  EXPECT_LT(fromBox.length(), 0.01f) << "a press in the stored box, away from the drawing, grabs nothing";
  const Vec2 fromDrawing = drag(*fill, inside);
  EXPECT_NEAR(fromDrawing.x, 40, 0.01) << "a press on the drawn fill grabs it";
  EXPECT_NEAR(fromDrawing.y, 0, 0.01);
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace vl::testing
