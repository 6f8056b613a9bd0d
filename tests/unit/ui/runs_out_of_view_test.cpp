// A node with many leaf children has runs of them passed over when they lie out of the camera's
// view. The picture must be the one a visit of every node draws, sprite by sprite, whatever
// changed since the runs were measured: a child moved, resized (by its setter or its reflected
// field), re-anchored, given a child, reordered; the parent or the camera moved.
#include <cmath>
#include <functional>

#include "engine/core/reflection.h"
#include "engine/ui/sprite.h"
#include "tests/unit/ui/ui_scene_fixture.h"

using namespace vl;

namespace {

class RunsOutOfView : public vl::testing::UiScene {
 protected:
  // Canvas at the origin, its camera seeing x in [−640, 640], y in [−360, 360]; a strip of 200
  // markers 40 × 40, 50 px apart from x = −5000: a few dozen in view.
  void SetUp() override {
    UiScene::SetUp();
    Node& c = canvas();
    c.setPosition(0, 0);
    cameraNode = c.getChildByName("Camera");
    strip = child(c, "strip");
    for (int i = 0; i < 200; ++i) {
      auto m = child(*strip, markerName(i), Layers::UI_2D, {-5000.0f + 50.0f * float(i), 0, 0});
      sprite(*m, {40, 40});
    }
    run();
  }

  /// Centres of the sprites drawn, in draw order (4 vertices each, batched draws included).
  std::vector<Vec2> drawnCentres() {
    std::vector<Vec2> out;
    for (const auto* d : render().draws())
      for (size_t i = 0; i + 3 < d->worldPositions.size(); i += 4) {
        Vec2 c{0, 0};
        for (size_t k = 0; k < 4; ++k) c = {c.x + d->worldPositions[i + k].x / 4, c.y + d->worldPositions[i + k].y / 4};
        out.push_back(c);
      }
    return out;
  }

  /// What a visit of every node draws: each sprite whose own corners are not all beyond one edge.
  std::vector<Vec2> eachSpriteByItself() {
    std::vector<Vec2> out;
    const Vec3 eye = cameraNode->worldPosition();
    strip->walk([&](Node& n) {
      const auto* t = n.getComponent<UITransform>();
      if (!t || !n.getComponent<Sprite>()) return;
      const Rect r = t->localRect();
      const Mat4& w = n.worldMatrix();
      bool left = true, right = true, below = true, above = true;
      Vec2 centre{0, 0};
      for (Vec3 corner : {Vec3{r.x, r.y, 0}, Vec3{r.x + r.width, r.y, 0}, Vec3{r.x, r.y + r.height, 0},
                          Vec3{r.x + r.width, r.y + r.height, 0}}) {
        const Vec3 p = w.transformPoint(corner);
        left = left && p.x < eye.x - 640;
        right = right && p.x > eye.x + 640;
        below = below && p.y < eye.y - 360;
        above = above && p.y > eye.y + 360;
        centre = {centre.x + p.x / 4, centre.y + p.y / 4};
      }
      if (!(left || right || below || above)) out.push_back(centre);
    });
    return out;
  }

  static void expectSame(const std::vector<Vec2>& got, const std::vector<Vec2>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(got[i].x, want[i].x, 1e-2) << what << ", sprite " << i;
      EXPECT_NEAR(got[i].y, want[i].y, 1e-2) << what << ", sprite " << i;
    }
  }

  static std::string markerName(int i) {
    std::string name = "m";
    name += std::to_string(i);
    return name;
  }
  Node* marker(int i) { return strip->getChildByName(markerName(i)); }

  Node* cameraNode = nullptr;
  std::shared_ptr<Node> strip;
};

}  // namespace

TEST_F(RunsOutOfView, ThePictureIsEverySpriteDrawnByItselfAfterEachChange) {
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Step> steps = {
      {"as built", [] {}},
      {"a far marker moved into view", [&] { marker(3)->setPosition(10, 100); }},
      {"a far marker widened into view by its setter",
       [&] { marker(20)->getComponent<UITransform>()->setContentSize({8000, 40}); }},
      {"a far marker widened into view by its reflected field",
       [&] {
         auto* t = marker(190)->getComponent<UITransform>();
         ASSERT_TRUE(engine.classes().set(*t, "_contentSize", Value{Vec3{9000, 40, 0}}));
       }},
      {"a far marker re-anchored into view",
       [&] { marker(40)->getComponent<UITransform>()->setAnchorPoint({-60, 0.5f}); }},
      {"a far marker given a child in view",
       [&] {
         auto kid = child(*marker(60), "kid", Layers::UI_2D, {2000, -200, 0});
         sprite(*kid, {40, 40});
       }},
      {"a far marker moved first", [&] { marker(150)->setSiblingIndex(0); }},
      {"the strip moved", [&] { strip->setPosition(3000, 50); }},
      {"the camera moved", [&] { cameraNode->setPosition(-2500, 0, 1000); }},
      {"a marker taken out", [&] { strip->removeChild(marker(45)); }},
  };
  for (const Step& step : steps) {
    step.change();
    expectSame(drawnCentres(), eachSpriteByItself(), step.what);
    EXPECT_GT(engine.renderer().lastFrame().nodesPassedOver, 30) << step.what << ": runs out of view are passed over";
  }
}
