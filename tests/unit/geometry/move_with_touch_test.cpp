// MoveWithTouch: the touch's movement is added to the local position as it is.
#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/input/event_touch.h"
#include "engine/ui/camera.h"
#include "engine/ui/ui_transform.h"
#include "geometry/components/move_with_touch.h"
#include "geometry/components/register_geometry.h"

using namespace vl;

namespace {

class MoveWithTouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Node::create("scene");
    // A 1280 × 720 screen: the camera at the centre, orthoHeight 360 → 1 unit per pixel.
    auto cameraNode = Node::create("Camera");
    cameraNode->setPosition(640, 360, 1000);
    cameraNode->addComponent<Camera>();
    scene->addChild(cameraNode);
    parent = Node::create("parent");
    parent->setPosition(640, 360, 0);
    handle = Node::create("gizmo_1");
    handle->addComponent<UITransform>()->setContentSize(80, 80);
    drag = handle->addComponent<MoveWithTouch>();
    parent->addChild(handle);
    scene->addChild(parent);
    engine.director().runSceneImmediate(scene);
  }

  void move(Vec2 delta) {
    EventTouch touch;
    touch.type = NodeEvent::TouchMove;
    touch.delta = delta;
    touch.target = handle.get();
    NodeEventArgs args;
    args.touch = &touch;
    handle->emit(NodeEvent::TouchMove, args);
  }

  Engine engine{ComponentTable{registerGeometryComponents}};
  std::shared_ptr<Node> scene, parent, handle;
  MoveWithTouch* drag = nullptr;
};

}  // namespace

TEST_F(MoveWithTouchTest, MovementIsAddedUnchangedToTheLocalPosition) {
  struct Case {
    Vec3 parentScale;
    Vec2 delta;
    Vec3 worldMove;  // how far the handle moves on screen
  };
  const Case cases[] = {
      {{1, 1, 1}, {12, -7}, {12, -7, 0}},
      {{1, 1, 1}, {900, 650}, {900, 650, 0}},  // fast motion: no clamping
      {{-1, 1, 1}, {10, 5}, {-10, 5, 0}},      // mirrored parent: moves opposite horizontally
      {{2, 2, 1}, {10, 5}, {20, 10, 0}},       // scaled parent: the local move is scaled on screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.parentScale.x << " delta " << c.delta.x);
    parent->setScale(c.parentScale);
    handle->setPosition(3, 4, 0);
    const Vec3 world = handle->worldPosition();
    move(c.delta);
    EXPECT_EQ(handle->position(), (Vec3{3 + c.delta.x, 4 + c.delta.y, 0}));
    const Vec3 moved = handle->worldPosition();
    EXPECT_NEAR(moved.x - world.x, c.worldMove.x, 1e-3);
    EXPECT_NEAR(moved.y - world.y, c.worldMove.y, 1e-3);
  }
}

TEST_F(MoveWithTouchTest, DisabledOrRemovedComponentStopsListening) {
  drag->setEnabled(false);
  move({10, 10});
  EXPECT_EQ(handle->position(), (Vec3{0, 0, 0}));
  for (NodeEvent e : {NodeEvent::TouchStart, NodeEvent::TouchMove, NodeEvent::TouchEnd, NodeEvent::TouchCancel})
    EXPECT_FALSE(handle->hasListeners(e));

  // Removal (what the terrain does when editing is switched off) takes effect by the next
  // frame's input dispatch.
  drag->setEnabled(true);
  handle->destroyComponent(drag);
  engine.director().tick(1 / 60.f);
  move({10, 10});
  EXPECT_EQ(handle->position(), (Vec3{0, 0, 0}));
}

TEST_F(MoveWithTouchTest, PointerDragMovesOnlyWhenItStartsOnTheNode) {
  auto& input = engine.input();
  auto frame = [this] { engine.director().tick(1 / 60.f); };

  // The handle covers pixels 600..680 × 320..400. Start outside, pass over it, release on it.
  input.pointerDown(0, 100, 100);
  frame();
  input.pointerMove(0, 640, 360);
  frame();
  input.pointerMove(0, 650, 350);
  frame();
  input.pointerUp(0, 650, 350);
  frame();
  EXPECT_EQ(handle->position(), (Vec3{0, 0, 0}));

  // Start on it: the movement since the previous event is added (pixels, y down → units, y up).
  input.pointerDown(0, 640, 360);
  frame();
  input.pointerMove(0, 660, 350);
  frame();
  input.pointerMove(0, 700, 340);
  frame();
  input.pointerCancel(0, 700, 340);
  frame();
  EXPECT_NEAR(handle->position().x, 60, 1e-3);
  EXPECT_NEAR(handle->position().y, 20, 1e-3);
}
