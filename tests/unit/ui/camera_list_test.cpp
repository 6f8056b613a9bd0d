// The running scene's cameras come from the engine's list, not from a search of the tree: the list
// must give what the search gives (enabled cameras on active nodes, by priority, ties in tree order)
// however cameras and their nodes change.
#include <functional>

#include "engine/core/engine_context.h"
#include "engine/ui/camera_list.h"
#include "engine/ui/render_order.h"
#include "tests/unit/ui/ui_scene_fixture.h"

using namespace vl;

namespace {

class CameraListing : public vl::testing::UiScene {
 protected:
  std::vector<std::string> drawing() {
    std::vector<std::string> out;
    for (Camera* c : camerasByPriority(*scene)) out.push_back(c->node()->name() + ":" + std::to_string(c->priority()));
    return out;
  }
};

}  // namespace

TEST_F(CameraListing, TheListGivesWhatASearchOfTheTreeGivesAfterEachChange) {
  //   scene ─ a (camera 1) ─ a1 (camera 0)
  //         ─ b (camera 1)
  //         ─ c (camera 0, camera 1)
  auto a = child(*scene, "a");
  auto a1 = child(*a, "a1");
  auto b = child(*scene, "b");
  auto c = child(*scene, "c");
  camera(*a, 1, 1);
  camera(*a1, 0, 1);
  Camera* onB = camera(*b, 1, 1);
  camera(*c, 0, 1);
  camera(*c, 1, 1);
  const auto searched = drawing();  // not running yet: found by a search of the tree
  EXPECT_EQ(searched, (std::vector<std::string>{"a1:0", "c:0", "a:1", "b:1", "c:1"}));
  run();
  EXPECT_EQ(drawing(), searched);

  std::shared_ptr<Node> held;
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> expected;
  };
  const std::vector<Step> steps = {
      {"b moved before a", [&] { b->setSiblingIndex(0); }, {"a1:0", "c:0", "b:1", "a:1", "c:1"}},
      {"a1 moved under c", [&] { c->insertChild(a1, 0); }, {"c:0", "a1:0", "b:1", "a:1", "c:1"}},
      {"b's camera disabled", [&] { onB->setEnabled(false); }, {"c:0", "a1:0", "a:1", "c:1"}},
      {"c deactivated", [&] { c->setActive(false); }, {"a:1"}},
      {"c active, b's camera enabled again",
       [&] {
         c->setActive(true);
         onB->setEnabled(true);
       },
       {"c:0", "a1:0", "b:1", "a:1", "c:1"}},
      {"a's priority lowered", [&] { a->getComponent<Camera>()->setPriority(-1); }, {"a:-1", "c:0", "a1:0", "b:1", "c:1"}},
      {"a destroyed", [&] { a->destroy(); }, {"c:0", "a1:0", "b:1", "c:1"}},
      {"a camera on a node added last", [&] { camera(*child(*scene, "d"), 0, 1); }, {"c:0", "a1:0", "d:0", "b:1", "c:1"}},
      {"c taken out of the scene", [&] { held = c->removeFromParent(); }, {"d:0", "b:1"}},
      {"the frame ends", [&] { engine.director().tick(1 / 60.f); }, {"d:0", "b:1"}},
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(drawing(), step.expected) << step.what;
  }
  EXPECT_EQ(scene->engine()->find<CameraList>()->size(), 2u) << "cameras destroyed or out of the scene are unlisted";
}
