// What a user sees in the physics demo scenes, stepped headless: a closed area's fill is grabbed
// where it is drawn, not through its node's stored rectangle, and a swinging rope's strip, its two
// end caps and its markers show the same positions in every frame.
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

/// Vertex i of a renderer's mesh, in its node's frame.
Vec2 vertex(const MeshRenderer& renderer, size_t i) {
  const auto& p = renderer.mesh()->data().positions;
  return {p[3 * i], p[3 * i + 1]};
}

class FillTouch : public DemoScene {
 protected:
  /// The canvas pixel that shows `world` through the scene camera.
  Vec2 pixelOf(Vec2 world) {
    return at({"Canvas", "Camera"})->getComponent<Camera>()->worldToScreen(world, engine.view());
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
  // Low in the box, on screen: above it the fill of "area3" is drawn over the box.
  const Vec2 inBox = world2(fill) + Vec2{-90, -63};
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

using RopeFrames = DemoScene;

// The ropes swing by physics; the user sees, in every frame, the strip drawn through the markers
// and the caps joined to the strip's ends: the inner edge of each cap quad is the strip's first or
// last pair of outline vertices, and the strip's ends are the first and last markers.

TEST_F(RopeFrames, StripCapsAndMarkersShowTheSamePositionsEveryFrame) {
  load("scene_ROPE");
  const char* ropes[] = {"VL_ROPE", "VL_ROPE-001"};
  constexpr float kTolerance = 0.01f;
  float worstCap = 0, worstMarker = 0, swing = 0;
  Vec2 firstTail[2];
  for (int frame = 0; frame < 240; ++frame) {
    step();
    for (size_t r = 0; r < 2; ++r) {
      Node* rope = at({"Canvas", ropes[r]});
      const auto* strip = rope->getComponent<MeshRenderer>();
      const auto* head = rope->getChildByName("_headNode_")->getComponent<MeshRenderer>();
      const auto* tail = rope->getChildByName("_tailNode_")->getComponent<MeshRenderer>();
      ASSERT_TRUE(strip->mesh() && head->mesh() && tail->mesh());
      const size_t n = strip->mesh()->vertexCount();
      // Head quad: C, D, A, B (A, B at the strip's start); tail quad: E, B, C, D (E, B at its end).
      // Which of A and B is upper depends on the mode; compare as an unordered pair.
      const auto pairGap = [](Vec2 a, Vec2 b, Vec2 u, Vec2 v) {
        return std::min(std::max(distance(a, u), distance(b, v)), std::max(distance(a, v), distance(b, u)));
      };
      worstCap = std::max(worstCap, pairGap(vertex(*head, 2), vertex(*head, 3), vertex(*strip, 0), vertex(*strip, 1)));
      worstCap = std::max(worstCap,
                          pairGap(vertex(*tail, 0), vertex(*tail, 1), vertex(*strip, n - 2), vertex(*strip, n - 1)));

      std::vector<Node*> markers;
      for (auto& c : rope->children())
        if (c->name().starts_with("gizmo_")) markers.push_back(c.get());
      const auto& segment = rope->getComponent<Vorlane>()->vertexesSegment();
      const Vec3 first = markers.front()->position(), last = markers.back()->position();
      worstMarker = std::max({worstMarker, distance({segment.front().x, segment.front().y}, {first.x, first.y}),
                              distance({segment.back().x, segment.back().y}, {last.x, last.y})});
      const Vec2 tailEnd{last.x, last.y};
      if (frame == 0) firstTail[r] = tailEnd;
      swing = std::max(swing, distance(tailEnd, firstTail[r]));
    }
  }
  EXPECT_GT(swing, 50.0f) << "the ropes fall and swing, so the check sees moving points";
  EXPECT_LT(worstCap, kTolerance) << "px between a cap's inner edge and the strip's end";
  EXPECT_LT(worstMarker, kTolerance) << "px between the strip's ends and the end markers";
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace vl::testing
