// The values a demo scene stores as its terrains computed them (the scene tool writes them in,
// demo/scenes/bake_scenes.cpp): every marker's rotation is the heading its terrain gives it, and
// every collider holder's outline is the one the terrain's first refresh makes, float for float.
// A second implementation of the geometry, or a change to the engine's without baking again,
// shows here as the first point that differs.
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/physics2d/components/collider_2d.h"
#include "terrain/builders/edit_math.h"
#include "terrain/vorlane.h"
#include "tests/unit/demo/demo_scene_fixture.h"

namespace vl::testing {
namespace {

using nlohmann::json;

/// The stored collider outlines of a scene document, by component id.
std::map<std::string, json> storedOutlines(const std::string& scene) {
  std::ifstream in(std::string(VORLANE_SCENE_DIR) + "/" + scene + ".json", std::ios::binary);
  const json doc = json::parse(std::string(std::istreambuf_iterator<char>(in), {}), nullptr, false);
  std::map<std::string, json> out;
  const auto visit = [&](const auto& self, const json& nodes) -> void {
    for (const json& n : nodes) {
      for (const json& c : n.value("components", json::array()))
        if (c.value("type", "") == "cc.PolygonCollider2D") out[c.value("id", "")] = c.value("props", json::object()).value("_points", json());
      self(self, n.value("children", json::array()));
    }
  };
  if (!doc.is_discarded()) visit(visit, doc["nodes"]);
  return out;
}

std::vector<Vorlane*> terrainsOf(Node& scene) {
  std::vector<Vorlane*> out;
  scene.walk([&](Node& n) {
    for (Vorlane* t : n.getComponents<Vorlane>()) out.push_back(t);
  });
  return out;
}

using StoredValues = DemoScene;

TEST_F(StoredValues, MarkerHeadingsAndColliderOutlinesAreWhatTheTerrainsCompute) {
  size_t headings = 0, outlines = 0;
  for (const char* scene : {"scene_BASE1", "scene_BASE2", "scene_CLOSEDAREA", "scene_ROPE", "scene_HILLCLIMB"}) {
    SCOPED_TRACE(scene);
    const auto stored = storedOutlines(scene);
    load(scene);
    // Before any frame: a rope's markers are bodies, which the first physics step turns.
    for (Vorlane* terrain : terrainsOf(*engine.director().getScene())) {
      std::vector<Node*> markers;
      for (const auto& child : terrain->node()->children())
        if (child->name().starts_with(Vorlane::kGizmoPrefix)) markers.push_back(child.get());
      PointList positions;
      for (const Node* m : markers) positions.push_back(m->position());
      const std::vector<double> expected = markerHeadings(positions, terrain->_headTailCloseOnoff);
      for (size_t i = 0; i < markers.size(); ++i, ++headings)
        EXPECT_EQ(markers[i]->angle(), static_cast<float>(expected[i])) << terrain->node()->name() << "/" << markers[i]->name();
    }

    step(1);
    for (Vorlane* terrain : terrainsOf(*engine.director().getScene())) {
      if (!terrain->_physcisOnOff) continue;
      const Node* holder = terrain->node()->getChildByName(terrain->_physicsNodeName);
      ASSERT_NE(holder, nullptr) << terrain->node()->name();
      const auto* collider = holder->getComponent<PolygonCollider2D>();
      ASSERT_NE(collider, nullptr);
      const auto it = stored.find(collider->id());
      ASSERT_NE(it, stored.end()) << terrain->node()->name() << ": the document stores no collider " << collider->id();
      const json& points = it->second;
      ASSERT_TRUE(points.is_array()) << terrain->node()->name() << ": no stored outline";
      ASSERT_EQ(points.size(), collider->points().size()) << terrain->node()->name();
      for (size_t i = 0; i < points.size(); ++i) {
        const Vec2 p = collider->points()[i];
        ASSERT_EQ(points[i][0].get<float>(), p.x) << terrain->node()->name() << " point " << i;
        ASSERT_EQ(points[i][1].get<float>(), p.y) << terrain->node()->name() << " point " << i;
      }
      ++outlines;
    }
  }
  // Every terrain with physics in the five scenes (3 + 1 + 4 + 0 + 3), and every marker.
  EXPECT_EQ(outlines, 11u);
  EXPECT_EQ(headings, 83u);
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace vl::testing
