// The scene writer is the loader's inverse: load → write → load gives back every node and every
// property the registry can read (fields and accessors), and writing again gives the same text.
// Checked on the shipped documents, and on a small document for how values are written.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/assets/scene_loader.h"
#include "engine/assets/scene_writer.h"
#include "engine/core/reflection.h"
#include "tests/support/log_capture.h"
#include "tests/support/main_bundle.h"
#include "tests/support/product_components.h"

namespace vl::testing {
namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Equal as a scene keeps them: references by the id of what they point at, NaN equal to NaN.
bool sameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  const auto sameTarget = [](auto x, auto y) { return (!x && !y) || (x && y && x->id() == y->id()); };
  if (auto* n = std::get_if<NodeRef>(&a)) return sameTarget(n->lock(), std::get<NodeRef>(b).lock());
  if (auto* c = std::get_if<ComponentRef>(&a)) return sameTarget(c->lock(), std::get<ComponentRef>(b).lock());
  if (auto* d = std::get_if<double>(&a)) return *d == std::get<double>(b) || (std::isnan(*d) && std::isnan(std::get<double>(b)));
  if (auto* r = std::get_if<AssetRef>(&a)) return *r == std::get<AssetRef>(b);
  if (auto* s = std::get_if<std::string>(&a)) return *s == std::get<std::string>(b);
  if (auto* v = std::get_if<Vec3>(&a)) return *v == std::get<Vec3>(b);
  if (auto* c = std::get_if<Color>(&a)) return *c == std::get<Color>(b);
  if (auto* l = std::get_if<std::vector<Vec3>>(&a)) return *l == std::get<std::vector<Vec3>>(b);
  if (auto* f = std::get_if<bool>(&a)) return *f == std::get<bool>(b);
  if (auto* e = std::get_if<AngleFrameList>(&a)) return *e == std::get<AngleFrameList>(b);
  return true;  // both none
}

/// Every difference between two trees that the registry can see, as "path: what".
void compareTrees(const Node& a, const Node& b, const ClassRegistry& classes, const std::string& path,
                  std::vector<std::string>& out) {
  const std::string here = path + "/" + a.name();
  if (a.name() != b.name() || a.id() != b.id()) out.push_back(here + ": name or id");
  if (a.active() != b.active() || a.layer() != b.layer()) out.push_back(here + ": active or layer");
  if (a.position() != b.position() || a.angle() != b.angle() || a.scale() != b.scale()) out.push_back(here + ": transform");
  if (a.components().size() != b.components().size()) {
    out.push_back(here + ": component count");
    return;
  }
  for (size_t i = 0; i < a.components().size(); ++i) {
    const Component &ca = *a.components()[i], &cb = *b.components()[i];
    const std::string comp = here + " " + ca.className();
    if (std::string_view(ca.className()) != cb.className() || ca.id() != cb.id() || ca.enabled() != cb.enabled()) {
      out.push_back(comp + ": class, id or enabled");
      continue;
    }
    if (const ClassInfo* info = classes.find(ca.className()))
      for (const PropertyInfo& p : info->properties)
        if (p.get && !sameValue(p.get(ca), p.get(cb))) out.push_back(comp + "." + p.name);
  }
  if (a.children().size() != b.children().size()) {
    out.push_back(here + ": child count");
    return;
  }
  for (size_t i = 0; i < a.children().size(); ++i) compareTrees(*a.children()[i], *b.children()[i], classes, here, out);
}

class SceneWriter : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(loadMainBundle(engine.assets(), ".", VORLANE_SCENE_DIR)); }

  std::shared_ptr<Node> load(const std::string& text, const std::string& source) {
    return loadSceneDocument(text, source, engine.classes(), engine.assets());
  }

  Engine engine{productComponents()};
};

TEST_F(SceneWriter, LoadWriteLoadKeepsEveryPropertyOfTheShippedScenes) {
  // The scripts' documents as they come (before baking) and as shipped; engine_hostile and
  // engine_deep hold what the loader refuses or cuts, so their trees are not their text.
  std::vector<std::string> documents;
  for (const char* scene : {"scene_START", "scene_BASE1", "scene_BASE2", "scene_CLOSEDAREA", "scene_ROPE",
                            "scene_HILLCLIMB", "engine_test", "engine_bench", "engine_drag", "example_terrain_tools"}) {
    documents.push_back(std::string(VORLANE_SCENE_DATA_DIR) + "/" + scene + ".json");
    documents.push_back(std::string(VORLANE_SCENE_DIR) + "/" + scene + ".json");
  }
  for (const std::string& path : documents) {
    SCOPED_TRACE(path);
    auto first = load(readText(path), path);
    ASSERT_NE(first, nullptr);
    const std::string written = writeSceneDocument(*first, engine.classes());
    auto second = load(written, "written");
    ASSERT_NE(second, nullptr);
    std::vector<std::string> differences;
    compareTrees(*first, *second, engine.classes(), "", differences);
    EXPECT_TRUE(differences.empty()) << differences.size() << " differences, the first: " << differences.front();
    EXPECT_EQ(writeSceneDocument(*second, engine.classes()), written);
  }
}

TEST_F(SceneWriter, WritesShortNumbersLeavesOutDefaultsAndNamesReferencesById) {
  const std::string document = R"({"name": "small", "nodes": [
    {"name": "a", "id": "a", "layer": 33554432, "position": [436.368, -0.1, 0], "angle": 339.74463,
     "active": false, "components": [
       {"type": "cc.UITransform", "id": "a/t", "props": {"_contentSize": [610.747, 83.422], "_anchorPoint": [0.5, 0.5]}},
       {"type": "cc.RigidBody2D", "id": "a/b", "enabled": false, "props": {"_type": 2, "_gravityScale": 1}}],
     "children": [
       {"name": "no id", "layer": 0, "position": [0, 0, 0], "components": []},
       {"name": "c", "id": "c", "layer": 0, "position": [0, 0, 0], "components": [
         {"type": "cc.Canvas", "id": "c/canvas"}]}]}]})";
  auto scene = load(document, "small");
  ASSERT_NE(scene, nullptr);
  const std::string written = writeSceneDocument(*scene, engine.classes());
  for (const char* part : {"436.368", "-0.1", "339.74463", "610.747", "83.422", "\"active\": false", "\"enabled\": false"})
    EXPECT_NE(written.find(part), std::string::npos) << part << " in\n" << written;
  // Defaults (anchor 0.5, 0.5; a dynamic body with gravity scale 1) are left out, as a document may.
  for (const char* part : {"_anchorPoint", "_type", "_gravityScale", "\"props\": {}", "436.36801"})
    EXPECT_EQ(written.find(part), std::string::npos) << part << " in\n" << written;
}

TEST_F(SceneWriter, AReferenceToANodeWithoutAnIdIsWrittenAsNoneWithAMessage) {
  auto scene = Node::create("refs");
  auto target = Node::create("target");  // no id: made at run time, not by a document
  auto holder = Node::create("holder");
  holder->setId("holder");
  scene->addChild(holder);
  holder->addChild(target);
  Component* canvas = engine.classes().addComponent(*holder, "cc.Canvas");
  ASSERT_NE(canvas, nullptr);
  auto* camera = engine.classes().addComponent(*target, "cc.Camera");
  ASSERT_TRUE(engine.classes().set(*canvas, "_cameraComponent", ComponentRef(camera->self())));
  LogCapture log;
  const std::string written = writeSceneDocument(*scene, engine.classes());
  EXPECT_NE(written.find("\"_cameraComponent\": null"), std::string::npos) << written;
  EXPECT_TRUE(log.mentions("without an id; written as none"));
}

}  // namespace
}  // namespace vl::testing
