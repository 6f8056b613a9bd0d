// The tests' long level (engine_long_level: 2000 markers 50 px apart, about 100,000 px of hills,
// a ground band following the surface, both with colliders, balls dropped on the first screen),
// loaded from the bundle "tests" as the benchmarks load it, and stepped headless.
#include <algorithm>
#include <vector>

#include "engine/physics2d/components/collider_2d.h"
#include "terrain/vorlane.h"
#include "tests/unit/demo/demo_scene_fixture.h"

namespace vl::testing {
namespace {

class LongLevel : public DemoScene {
 protected:
  void SetUp() override {
    DemoScene::SetUp();
    ASSERT_TRUE(loadTestBundle(engine.assets(), ".", VORLANE_SCENE_DIR));
  }
};

/// The surface's height at `x` between the two markers around it (the curve passes through them;
/// 50 px apart, it leaves their chord by a few px).
float surfaceAt(const std::vector<Node*>& markers, float x) {
  auto after = std::lower_bound(markers.begin(), markers.end(), x,
                                [](const Node* m, float v) { return m->worldPosition().x < v; });
  if (after == markers.begin() || after == markers.end()) return -1e9f;
  const Vec3 b = (*after)->worldPosition(), a = (*(after - 1))->worldPosition();
  return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

// The whole length builds (both strips, both colliders, every marker) without a word on the
// console, and 60 frames later every ball (rolling down the hills) is still on top of the
// surface: none fell through a collider nor was thrown off.
TEST_F(LongLevel, LoadsWholeAndKeepsTheBallsOnTheSurface) {
  load("engine_long_level");
  Node* surface = at({"Canvas", "surface"});
  Node* fill = at({"Canvas", "fill"});
  ASSERT_NE(surface, nullptr);
  ASSERT_NE(fill, nullptr);
  std::vector<Node*> markers;
  for (auto& c : surface->children())
    if (c->name().starts_with("gizmo_")) markers.push_back(c.get());
  ASSERT_EQ(markers.size(), 2000u);
  EXPECT_GE(markers.back()->worldPosition().x - markers.front()->worldPosition().x, 99000.f);
  for (Node* strip : {surface, fill}) {
    const auto* terrain = strip->getComponent<Vorlane>();
    ASSERT_NE(terrain, nullptr) << strip->name();
    const auto& outline = terrain->colliderPoints();
    ASSERT_FALSE(outline.empty()) << strip->name();
    const auto [lo, hi] = std::minmax_element(outline.begin(), outline.end(),
                                              [](Vec2 a, Vec2 b) { return a.x < b.x; });
    EXPECT_GE(hi->x - lo->x, 99000.f) << strip->name() << "'s collider does not run the whole length";
  }

  step(60);
  for (int i = 0; i < 5; ++i) {
    Node* ball = at({"Canvas", ("ball" + std::to_string(i)).c_str()});
    ASSERT_NE(ball, nullptr);
    const Vec2 p = world2(ball);
    const float ground = surfaceAt(markers, p.x);
    EXPECT_GT(p.y, ground) << ball->name() << " at " << p.x << ", " << p.y << " is under the surface (" << ground << ")";
    EXPECT_LT(p.y, ground + 400) << ball->name() << " flew off";
  }
  EXPECT_EQ(log.count(LogLevel::Warn), 0u);
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace vl::testing
