// Edits of a running demo scene through the engine's edit history: each edit of a table is done,
// undone and redone, compared as the scene writer writes the scene; undoing everything gives back
// the scene as loaded; the stack keeps its last steps; a drag is one step; a refused write leaves
// none. Frames run between the edits, so the terrains react as they do in the page.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

#include "demo_scene_fixture.h"
#include "engine/app/node_edits.h"
#include "engine/assets/scene_writer.h"
#include "engine/input/event_touch.h"
#include "geometry/components/move_with_touch.h"
#include "terrain/marker_edits.h"
#include "terrain/vorlane.h"

namespace vl::testing {
namespace {

constexpr const char* kStrip = "横向地形-1-平滑";      // smoothed, draggable markers gizmo_2 … gizmo_6
constexpr const char* kSurface = "横向地表-1-平滑";

/// Drops from a written scene what moves by itself (the bouncing balls' dynamic bodies), so that
/// two writes of the same edits compare equal whatever frame they were taken at.
void dropMovingBodies(nlohmann::json& nodes) {
  for (auto it = nodes.begin(); it != nodes.end();) {
    bool moving = false;
    for (const auto& c : (*it)["components"])
      moving = moving || (c["type"] == "cc.RigidBody2D" && c.value("props", nlohmann::json::object()).value("_type", 2) != 0);
    if (moving) {
      it = nodes.erase(it);
      continue;
    }
    if (it->contains("children")) dropMovingBodies((*it)["children"]);
    ++it;
  }
}

class SceneEdits : public DemoScene {
 protected:
  void SetUp() override {
    DemoScene::SetUp();
    load("scene_BASE1");
    step(3);
    edits().editing(*engine.director().getScene());
    asLoaded = written();
  }
  EditHistory& edits() { return engine.edits(); }
  std::string written() {
    nlohmann::json doc = nlohmann::json::parse(writeSceneDocument(*engine.director().getScene(), engine.classes()));
    dropMovingBodies(doc["nodes"]);
    return doc.dump(1);
  }
  bool perform(std::optional<EditCommand> c) { return c && edits().perform(std::move(*c)); }
  std::optional<EditCommand> set(Node* n, const char* cls, const char* property, Value v) {
    return writePropertyEdit(*n->getComponentByName(cls), property, v, engine.classes());
  }
  Node* strip() { return at({"Canvas", kStrip}); }
  Node* marker(const char* name) { return at({"Canvas", kStrip, name}); }

  std::string asLoaded;
};

TEST_F(SceneEdits, EveryEditUndoesAndRedoesToTheSameDocumentAndUndoingAllGivesTheSceneAsLoaded) {
  struct Edit {
    const char* what;
    std::function<bool()> run;
  };
  const Edit table[] = {
      {"move a marker", [&] { Node* m = marker("gizmo_3"); return perform(moveNodeCommand(*m, m->position(), m->position() + Vec3{40, -25, 0})); }},
      {"write an accessor", [&] { return perform(set(at({"Canvas", kSurface}), "Vorlane", "thickness", 77.0)); }},
      {"write a field through its rule", [&] { return perform(set(strip(), "Vorlane", "smoothness", 7.0)); }},
      {"insert a marker", [&] {
         const Vec3 a = marker("gizmo_2")->position(), b = marker("gizmo_3")->position();
         return perform(insertMarkerCommand(*strip(), toVec2((a + b) * 0.5f) + Vec2{0, 5}));
       }},
      {"remove a marker", [&] { return perform(removeNodeCommand(*marker("gizmo_5"), "remove gizmo_5")); }},
      {"duplicate a terrain", [&] { return perform(duplicateNodeCommand(*at({"Canvas", kSurface}), engine.classes(), engine.assets())); }},
      {"add a node from a fragment", [&] {
         return perform(addNodeCommand(*at({"Canvas"}), R"({"name": "added", "position": [10, 20, 0],
             "components": [{"type": "cc.UITransform", "props": {"_contentSize": [30, 40]}}]})",
                                       engine.classes(), engine.assets()));
       }},
  };
  for (const Edit& e : table) {
    const std::string before = written();
    ASSERT_TRUE(e.run()) << e.what;
    step(2);
    const std::string after = written();
    EXPECT_NE(after, before) << e.what;
    ASSERT_TRUE(edits().undo()) << e.what;
    step(2);
    EXPECT_EQ(written(), before) << e.what;
    ASSERT_TRUE(edits().redo()) << e.what;
    step(2);
    EXPECT_EQ(written(), after) << e.what;
  }
  EXPECT_EQ(edits().undoSteps(), std::size(table));
  EXPECT_TRUE(edits().dirty());
  while (edits().undo()) step(1);
  step(2);
  EXPECT_EQ(written(), asLoaded);
  EXPECT_FALSE(edits().dirty());
  EXPECT_EQ(edits().redoSteps(), std::size(table));
}

TEST_F(SceneEdits, TheTerrainTakesAnInsertedMarkerBetweenItsNeighbours) {
  Vorlane* terrain = strip()->getComponent<Vorlane>();
  const std::size_t count = terrain->controlPoints().size();
  const Vec3 a = marker("gizmo_2")->position(), b = marker("gizmo_3")->position();
  ASSERT_TRUE(perform(insertMarkerCommand(*strip(), toVec2((a + b) * 0.5f))));
  step(1);
  ASSERT_EQ(terrain->controlPoints().size(), count + 1);
  EXPECT_EQ(terrain->controlPoints()[0], a);
  EXPECT_EQ(terrain->controlPoints()[2], b);
  Node* added = marker("gizmo_7");  // the next number after gizmo_6
  ASSERT_NE(added, nullptr);
  EXPECT_NE(added->getComponent<MoveWithTouch>(), nullptr);  // styled and draggable as the others
  EXPECT_EQ(added->siblingIndex(), marker("gizmo_2")->siblingIndex() + 1);
  // On a marker there is nothing to insert between.
  EXPECT_FALSE(insertMarkerCommand(*strip(), toVec2(b)));
  EXPECT_TRUE(log.mentions("insertMarker"));
}

TEST_F(SceneEdits, TheStackKeepsItsLastStepsAndANewEditClearsRedo) {
  Node* m = marker("gizmo_4");
  const Vec3 start = m->position();
  constexpr int kEdits = 300;  // more than the stack keeps
  for (int i = 1; i <= kEdits; ++i) {
    ASSERT_TRUE(perform(moveNodeCommand(*m, m->position(), start + Vec3{float(i), 0, 0})));
    if (i == 250) {
      EXPECT_GE(edits().undoSteps(), 200u);
    }
  }
  EXPECT_EQ(edits().undoSteps(), EditHistory::kMaxSteps);
  int undone = 0;
  while (edits().undo()) ++undone;
  EXPECT_EQ(undone, int(EditHistory::kMaxSteps));
  EXPECT_EQ(m->position(), (start + Vec3{float(kEdits - int(EditHistory::kMaxSteps)), 0, 0}));  // the oldest were dropped
  EXPECT_TRUE(edits().dirty());  // not back where it was loaded
  ASSERT_TRUE(edits().redo());
  ASSERT_TRUE(perform(moveNodeCommand(*m, m->position(), start)));
  EXPECT_FALSE(edits().canRedo());
}

TEST_F(SceneEdits, AWholeDragIsOneStep) {
  Node* m = marker("gizmo_3");
  auto* drag = m->getComponent<MoveWithTouch>();
  ASSERT_NE(drag, nullptr);
  const Vec3 start = m->position();
  const auto touch = [&](NodeEvent type, Vec2 delta) {
    EventTouch e;
    e.type = type;
    e.delta = delta;
    e.target = m;
    if (type == NodeEvent::TouchStart) drag->onTouchStart(&e);
    else if (type == NodeEvent::TouchMove) drag->onTouchMove(&e);
    else drag->onTouchEnd(&e);
  };
  // The demo's own drags leave no steps.
  touch(NodeEvent::TouchStart, {});
  touch(NodeEvent::TouchMove, {5, 5});
  touch(NodeEvent::TouchEnd, {});
  EXPECT_FALSE(edits().canUndo());

  edits().setRecordDrags(true);
  const Vec3 before = m->position();
  touch(NodeEvent::TouchStart, {});
  for (int i = 0; i < 20; ++i) {
    touch(NodeEvent::TouchMove, {3, -2});
    step(1);
  }
  touch(NodeEvent::TouchEnd, {});
  EXPECT_EQ(edits().undoSteps(), 1u);
  ASSERT_TRUE(edits().undo());
  EXPECT_EQ(m->position(), before);
  ASSERT_TRUE(edits().redo());
  EXPECT_EQ(m->position(), (before + Vec3{60, -40, 0}));
  EXPECT_NE(before, start);

  // A group opened by hand folds whatever it holds into one step too.
  edits().beginGroup("two moves");
  ASSERT_TRUE(perform(moveNodeCommand(*m, m->position(), start)));
  ASSERT_TRUE(perform(set(strip(), "Vorlane", "thickness", 90.0)));
  edits().endGroup();
  EXPECT_EQ(edits().undoSteps(), 2u);
  ASSERT_TRUE(edits().undo());
  EXPECT_EQ(m->position(), (before + Vec3{60, -40, 0}));
}

TEST_F(SceneEdits, ARefusedWriteLeavesNoStep) {
  Node* terrain = strip();
  const auto smoothnessOf = [&] { return std::get<double>(engine.classes().get(*terrain->getComponentByName("Vorlane"), "smoothness")); };
  const double smoothness = smoothnessOf();
  EXPECT_FALSE(set(terrain, "Vorlane", "renderMode", 9.0));      // not one of the modes
  EXPECT_FALSE(set(terrain, "Vorlane", "smoothness", std::string("smooth")));  // of the wrong kind
  EXPECT_FALSE(set(terrain, "Vorlane", "noSuchField", 1.0));
  EXPECT_FALSE(edits().canUndo());
  EXPECT_EQ(smoothnessOf(), smoothness);
  // An adjusted write is a step, and its undo gives back the value it replaced.
  ASSERT_TRUE(perform(set(terrain, "Vorlane", "smoothness", 7.0)));
  EXPECT_EQ(smoothnessOf(), 8.0);
  ASSERT_TRUE(edits().undo());
  EXPECT_EQ(smoothnessOf(), smoothness);
}

TEST_F(SceneEdits, StepsNamingANodeThatIsGoneFailWithAMessage) {
  Node* m = marker("gizmo_6");
  ASSERT_TRUE(perform(moveNodeCommand(*m, m->position(), m->position() + Vec3{10, 0, 0})));
  m->destroy();
  step(1);
  EXPECT_FALSE(edits().undo());
  EXPECT_TRUE(log.mentions("the node is gone"));
  // A removed node comes back as itself: a later step naming it still finds it.
  Node* other = marker("gizmo_4");
  const std::string id = other->id();
  ASSERT_TRUE(perform(removeNodeCommand(*other, "remove")));
  ASSERT_TRUE(edits().undo());
  ASSERT_EQ(marker("gizmo_4"), other);
  EXPECT_EQ(other->id(), id);
}

TEST_F(SceneEdits, ANewSceneStartsANewHistory) {
  Node* m = marker("gizmo_3");
  ASSERT_TRUE(perform(moveNodeCommand(*m, m->position(), m->position() + Vec3{10, 0, 0})));
  load("scene_BASE2");
  edits().editing(*engine.director().getScene());
  EXPECT_FALSE(edits().canUndo());
  EXPECT_FALSE(edits().dirty());
}

}  // namespace
}  // namespace vl::testing
