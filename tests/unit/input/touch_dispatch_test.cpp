// Pointer events → node touch events: who gets them, which kind, and the movement they carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/event_touch.h"
#include "engine/input/input_system.h"
#include "engine/ui/mesh_renderer.h"
#include "tests/unit/ui/ui_scene_fixture.h"

using namespace vl;

namespace {

struct Heard {
  std::string node;
  NodeEvent type;
  Vec2 delta;
  bool operator==(const Heard&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Heard& h) {
  static const char* names[] = {"transform", "size", "start", "move", "end", "cancel"};
  return os << h.node << ":" << names[int(h.type)] << "(" << h.delta.x << "," << h.delta.y << ")";
}

class TouchDispatch : public vl::testing::UiScene {
 protected:
  /// A 100 × 100 node listening to every touch event, recording what it hears.
  std::shared_ptr<Node> target(Node& parent, const std::string& name, Vec3 pos, uint32_t layer = Layers::UI_2D) {
    auto n = child(parent, name, layer, pos);
    box(*n, {100, 100});
    for (NodeEvent e : {NodeEvent::TouchStart, NodeEvent::TouchMove, NodeEvent::TouchEnd, NodeEvent::TouchCancel})
      n->on(e, [this, name, e](const NodeEventArgs& a) { heard.push_back({name, e, a.touch->getDelta()}); });
    return n;
  }

  void feed(const std::vector<PointerEvent>& events) {
    for (const auto& e : events) engine.input().push(e);
    engine.input().dispatch(*scene);
  }

  std::vector<Heard> heard;
};

PointerEvent down(float x, float y) { return {PointerPhase::Down, 1, {x, y}}; }
PointerEvent move(float x, float y) { return {PointerPhase::Move, 1, {x, y}}; }
PointerEvent up(float x, float y) { return {PointerPhase::Up, 1, {x, y}}; }

constexpr NodeEvent kStart = NodeEvent::TouchStart, kMove = NodeEvent::TouchMove, kEnd = NodeEvent::TouchEnd,
                    kCancel = NodeEvent::TouchCancel;

}  // namespace

// Canvas at the screen centre, camera ortho height 360 on a 1280 × 720 canvas: one pixel is one
// design unit, and canvas pixel (640, 360) is the canvas's origin. Node "A" covers 590…690 × 310…410.
TEST_F(TouchDispatch, PointerSequencesBecomeTouchEventsOnTheNodeWhereTheTouchStarted) {
  struct Case {
    const char* name;
    std::vector<PointerEvent> events;
    std::vector<Heard> want;
  };
  const std::vector<Case> cases = {
      {"tap on the node", {down(640, 360), up(645, 362)}, {{"A", kStart, {}}, {"A", kEnd, {5, -2}}}},
      {"start outside, then move over it", {down(100, 100), move(640, 360), up(640, 360)}, {}},
      {"release elsewhere cancels", {down(640, 360), move(900, 360), up(900, 360)},
       {{"A", kStart, {}}, {"A", kMove, {260, 0}}, {"A", kCancel, {}}}},
      {"moves carry design units, y up", {down(640, 360), move(650, 350), move(650, 350), move(620, 380)},
       {{"A", kStart, {}}, {"A", kMove, {10, 10}}, {"A", kMove, {0, 0}}, {"A", kMove, {-30, -30}}}},
      {"move without a press is ignored", {move(640, 360), up(640, 360)}, {}},
      {"pointer cancel", {down(640, 360), {PointerPhase::Cancel, 1, {640, 360}}}, {{"A", kStart, {}}, {"A", kCancel, {}}}},
  };
  Node& c = canvas();
  target(c, "A", {0, 0, 0});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    heard.clear();
    feed(k.events);
    EXPECT_EQ(heard, k.want);
    engine.input().reset();
  }
}

TEST_F(TouchDispatch, TheTopmostTouchableNodeWins) {
  Node& c = canvas();
  target(c, "under", {0, 0, 0});
  target(c, "over", {30, 0, 0});  // drawn later: on top where they overlap
  auto plain = child(c, "no listener", Layers::UI_2D, {0, 0, 0});
  box(*plain, {400, 400});  // drawn last, but does not listen: never blocks
  struct Case {
    float x;
    const char* want;
  };
  for (const Case& k : {Case{640, "over"}, Case{600, "under"}, Case{710, "over"}}) {
    heard.clear();
    feed({down(k.x, 360), up(k.x, 360)});
    ASSERT_FALSE(heard.empty()) << k.x;
    EXPECT_EQ(heard[0].node, k.want) << k.x;
  }
}

TEST_F(TouchDispatch, OnlyCamerasThatSeeTheNodesLayerDeliverToIt) {
  Node& c = canvas(Layers::UI_2D);  // this camera does not see DEFAULT
  target(c, "unseen", {0, 0, 0}, Layers::DEFAULT);
  feed({down(640, 360), up(640, 360)});
  EXPECT_TRUE(heard.empty());

  // An overlay camera of higher priority that sees OBJECTS: its node is on top of everything.
  target(c, "world", {0, 0, 0});
  auto overlay = child(*scene, "overlay", Layers::UI_2D, {640, 360, 0});
  camera(*child(*overlay, "overlayCamera", 0, {0, 0, 1000}), 100, 1u << 14);
  target(*overlay, "button", {0, 0, 0}, 1u << 14);
  scene->removeChild(overlay.get());
  scene->insertChild(overlay, 0);  // first in the tree, but its camera has the higher priority
  feed({down(640, 360), up(640, 360)});
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard[0].node, "button");
}

TEST_F(TouchDispatch, HitTestInvertsTheNodesRotationAndScale) {
  Node& c = canvas();
  auto bar = target(c, "bar", {0, 0, 0});
  bar->getComponent<UITransform>()->setContentSize(200, 20);
  bar->setAngle(90);  // now 20 wide and 200 high on screen
  bar->setScale(1, 0.5f);  // its 20 local height now covers 10 horizontally
  struct Case {
    Vec2 pixel;
    bool hit;
  };
  for (const Case& k : {Case{{640, 280}, true}, Case{{644, 440}, true}, Case{{720, 360}, false}, Case{{647, 360}, false}}) {
    heard.clear();
    feed({down(k.pixel.x, k.pixel.y), up(k.pixel.x, k.pixel.y)});
    EXPECT_EQ(!heard.empty(), k.hit) << k.pixel.x << "," << k.pixel.y;
  }
}

TEST_F(TouchDispatch, MovementScalesWithTheCameraAndTheCanvasPixels) {
  struct Case {
    const char* name;
    int canvasW, canvasH;
    float orthoHeight;
    Vec2 want;  // delta of a 10-pixel move right and down
  };
  for (const Case& k : {Case{"1:1", 1280, 720, 360, {10, -10}}, Case{"zoomed-out camera", 1280, 720, 720, {20, -20}},
                        Case{"high-density canvas", 2560, 1440, 360, {5, -5}}}) {
    SCOPED_TRACE(k.name);
    scene = Node::create("scene");
    engine.view().setCanvasSize(k.canvasW, k.canvasH);
    Node& c = canvas(Layers::UI_2D, k.orthoHeight);
    auto n = target(c, "A", {0, 0, 0});
    n->getComponent<UITransform>()->setContentSize(10000, 10000);
    heard.clear();
    const float cx = float(k.canvasW) / 2, cy = float(k.canvasH) / 2;
    feed({down(cx, cy), move(cx + 10, cy + 10)});
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NEAR(heard[1].delta.x, k.want.x, 1e-4);
    EXPECT_NEAR(heard[1].delta.y, k.want.y, 1e-4);
    engine.input().reset();
  }
}

TEST_F(TouchDispatch, ATouchWhoseNodeLeftTheSceneIsCancelled) {
  Node& c = canvas();
  auto a = target(c, "A", {0, 0, 0});
  feed({down(640, 360)});
  a->removeFromParent();  // still alive (we hold it), no longer in the scene
  feed({move(650, 360), move(660, 360)});
  EXPECT_EQ(heard, (std::vector<Heard>{{"A", kStart, {}}, {"A", kCancel, {10, 0}}}));
  EXPECT_EQ(engine.input().activeTouches(), 0u);

  // Destroyed outright: nothing to tell, and nothing breaks.
  auto b = target(c, "B", {0, 0, 0});
  heard.clear();
  feed({down(640, 360)});
  b->destroyImmediate();
  b.reset();
  feed({move(650, 360), up(650, 360)});
  EXPECT_EQ(heard, (std::vector<Heard>{{"B", kStart, {}}}));
}

TEST_F(TouchDispatch, EventTargetIsTheTouchedNode) {
  Node& c = canvas();
  auto a = target(c, "A", {0, 0, 0});
  Node* seen = nullptr;
  Vec2 location;
  a->on(NodeEvent::TouchStart, [&](const NodeEventArgs& e) {
    seen = e.touch->target;
    location = e.touch->getLocation();
  });
  feed({down(650, 350)});
  EXPECT_EQ(seen, a.get());
  // World location: canvas at (640, 360), camera at its origin, 10 px right and up of centre.
  EXPECT_NEAR(location.x, 650, 1e-4);
  EXPECT_NEAR(location.y, 370, 1e-4);
}

// A node that draws a mesh is touched on the triangles it draws, not through its content box:
// a fill's box stays where its author left it while its polygon is drawn elsewhere. Canvas pixel
// (640, 360) is the node's origin; its 100 × 100 box covers 590…690 × 310…410; its triangle
// (200, 0), (300, 0), (200, 100) covers pixels 840…940 × 260…360.
TEST_F(TouchDispatch, MeshNodesAreTouchedWhereTheirTrianglesAreDrawn) {
  struct Case {
    const char* name;
    Vec3 scale;
    bool material;
    bool sprite;  // draws a sprite into its box as well
    Vec2 pixel;
    bool hit;
  };
  const Case cases[] = {
      {"inside the triangle", {1, 1, 1}, true, false, {850, 350}, true},
      {"on its edge", {1, 1, 1}, true, false, {900, 360}, true},
      {"in the box, nothing drawn there", {1, 1, 1}, true, false, {640, 360}, false},
      {"beside the hypotenuse", {1, 1, 1}, true, false, {930, 270}, false},
      {"no material: drawn nowhere", {1, 1, 1}, false, false, {850, 350}, false},
      {"mirrored: back faces are culled", {-1, 1, 1}, true, false, {430, 350}, false},
      {"mirrored twice faces the viewer", {-1, -1, 1}, true, false, {430, 370}, true},
      {"a sprite as well: its box counts", {1, 1, 1}, true, true, {640, 360}, true},
  };
  auto material = std::make_shared<Material>();
  const auto fillScene = [&](const Case& k) {
    scene = Node::create("scene");
    auto n = target(canvas(), "fill", {0, 0, 0});
    n->setScale(k.scale);
    n->addComponent<UIMeshRenderer>();
    auto* r = n->addComponent<MeshRenderer>();
    if (k.material) r->setMaterial(material);
    ASSERT_TRUE(r->setMeshData({{200, 0, 0, 300, 0, 0, 200, 100, 0}, {0, 0, 1, 0, 0, 1}, {0, 1, 2}}));
    if (k.sprite) n->addComponent<Sprite>()->setSpriteFrame(frame(2, 2));
    heard.clear();
    engine.input().reset();
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    fillScene(k);
    feed({down(k.pixel.x, k.pixel.y), up(k.pixel.x, k.pixel.y)});
    EXPECT_EQ(!heard.empty(), k.hit);
  }

  // Released on the drawing it ends; released in the box, off the drawing, it is cancelled.
  fillScene(cases[0]);
  feed({down(850, 350), up(860, 340), down(850, 350), up(640, 360)});
  EXPECT_EQ(heard, (std::vector<Heard>{{"fill", kStart, {}}, {"fill", kEnd, {10, 10}}, {"fill", kStart, {}},
                                       {"fill", kCancel, {-210, -10}}}));
}
