// The shipped scene documents: valid, every reference resolves, and the key values are in place.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "engine/app/engine.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/log.h"
#include "tests/support/product_components.h"
#include "tests/support/log_capture.h"

using nlohmann::json;

namespace {

// Each name is used twice: as the file name without its extension, and as the value the document's
// own "name" field must hold. The first two tests loop over the whole list, so a scene added here
// is checked for references and for loading at once.
const char* const kScenes[] = {"scene_START", "scene_BASE1", "scene_BASE2", "scene_HILLCLIMB", "scene_ROPE",
                               "scene_CLOSEDAREA"};

// Binary mode keeps the bytes as stored. A file that can't be opened gives an empty string and no
// error, so a wrong path shows up later, when the text is parsed.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// With exceptions turned off, bad JSON comes back as a discarded value instead of a throw, which
// lets a test assert on `is_discarded()`.
json readJson(const std::string& path) { return json::parse(readText(path), nullptr, false); }

json scene(const std::string& name) { return readJson(std::string(VORLANE_SCENE_DIR) + "/" + name + ".json"); }

/// Asset uuids a scene may name: the catalogue's frames, the bundle's effects and its clips.
std::set<std::string> knownAssets() {
  std::set<std::string> out;
  // This path and the bundle's are relative, so the test must run from the directory that holds
  // `resources` and `webapp`; scene documents come from a directory set at build time.
  json cat = readJson("resources/textures/catalogue.json");
  // Scenes name a frame by its uuid plus this suffix, while effects and clips go by the bare uuid.
  // Without the suffix no frame reference would be found in the set.
  for (const auto& f : cat["frames"]) out.insert(f["uuid"].get<std::string>() + "@f9941");
  json config = readJson("webapp/assets/main/config.json");
  for (const auto& e : config["effects"]) out.insert(e["uuid"].get<std::string>());
  for (const auto& f : config["files"])
    if (f["kind"] == "animation") out.insert(f["uuid"].get<std::string>());
  return out;
}

// Builds the same suffixed form as `knownAssets`, so the result compares directly with a scene's
// "asset" value.
std::string frameUuid(const std::string& name) {
  json cat = readJson("resources/textures/catalogue.json");
  for (const auto& f : cat["frames"])
    if (f["name"] == name) return f["uuid"].get<std::string>() + "@f9941";
  return {};
}

// The maps hold pointers into the parsed document, so that document must outlive the index and
// stay unmodified while it is in use.
struct Index {
  std::map<std::string, const json*> nodes, components;
  std::vector<std::pair<std::string, std::string>> refs;  // kind, id
  std::vector<std::string> duplicates;

  void collectRefs(const json& v) {
    if (v.is_object()) {
      // Only an object with exactly one key, holding a string, counts as a reference: {"node":
      // "x"} is recorded, {"node": null} is not. Recursion then goes on into the values, so
      // references inside lists and nested objects are found too.
      for (const char* kind : {"node", "component", "asset"})
        if (v.size() == 1 && v.contains(kind) && v[kind].is_string()) refs.push_back({kind, v[kind].get<std::string>()});
      for (const auto& [k, e] : v.items()) collectRefs(e);
    } else if (v.is_array()) {
      for (const auto& e : v) collectRefs(e);
    }
  }
  void add(const json& n) {
    const std::string id = n["id"].get<std::string>();
    // `emplace` keeps the first entry and reports the second as a duplicate. Nodes and components
    // have separate maps, so an id must be unique within its own kind; one shared by a node and a
    // component isn't reported.
    if (!nodes.emplace(id, &n).second) duplicates.push_back(id);
    for (const auto& c : n["components"]) {
      const std::string cid = c["id"].get<std::string>();
      if (!components.emplace(cid, &c).second) duplicates.push_back(cid);
      if (c.contains("props")) collectRefs(c["props"]);
    }
    if (n.contains("children"))
      for (const auto& k : n["children"]) add(k);
  }
};

/// Node by names from a root: {"Canvas", "button1", "基础组件"}.
const json* at(const json& doc, std::initializer_list<const char*> path) {
  // Goes down one level per name. The inner loop doesn't stop at a match, so among siblings of the
  // same name the last one wins. The result points into `doc`, which therefore has to be a
  // variable that outlives it.
  const json* list = &doc["nodes"];
  const json* found = nullptr;
  for (const char* name : path) {
    found = nullptr;
    for (const auto& n : *list)
      if (n["name"] == name) found = &n;
    if (!found) return nullptr;
    // Static, because `list` still points at it in the next round. A childless node then simply
    // yields no match for the next name, and the result is null.
    static const json kNoChildren = json::array();
    list = found->contains("children") ? &(*found)["children"] : &kNoChildren;
  }
  return found;
}

// Accepts null so that the result of `at` can be passed straight in; a missing node then reads as
// a missing component.
const json* comp(const json* node, const char* type) {
  if (!node) return nullptr;
  for (const auto& c : (*node)["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

// A missing node, component, props or field all give a null value, so a comparison in a test fails
// instead of crashing. The value is a copy and stays valid after the document is gone.
json prop(const json* node, const char* type, const char* name) {
  const json* c = comp(node, type);
  return c && c->contains("props") && (*c)["props"].contains(name) ? (*c)["props"][name] : json();
}

/// A field as the engine reads it: the stored value, or `fallback` (the class's default, which a
/// document leaves out).
json propOr(const json* node, const char* type, const char* name, json fallback) {
  json value = prop(node, type, name);
  return value.is_null() ? fallback : value;
}

json pos(const json* node) { return node ? (*node)["position"] : json(); }

}  // namespace

TEST(SceneFiles, EveryDocumentParsesAndEveryReferenceResolves) {
  const auto assets = knownAssets();
  for (const char* name : kScenes) {
    SCOPED_TRACE(name);
    json doc = scene(name);
    ASSERT_FALSE(doc.is_discarded());
    EXPECT_EQ(doc["name"], name);
    Index index;
    for (const auto& n : doc["nodes"]) index.add(n);
    // The streamed part is evaluated only when the check fails, so `front()` is never called on an
    // empty list.
    EXPECT_TRUE(index.duplicates.empty()) << index.duplicates.front();
    for (const auto& [kind, id] : index.refs) {
      // `collectRefs` records just three kinds, so whatever is neither node nor component is an
      // asset.
      const bool resolves = kind == "node" ? index.nodes.count(id) > 0
                            : kind == "component" ? index.components.count(id) > 0
                                                  : assets.count(id) > 0;
      EXPECT_TRUE(resolves) << kind << " " << id;
    }
  }
}

TEST(SceneFiles, TheEngineBuildsEveryDocumentWithoutComplaintsAboutItsClasses) {
  vl::Engine engine{vl::testing::productComponents()};
  for (const char* name : kScenes) {
    SCOPED_TRACE(name);
    std::vector<std::string> problems;
    // Held in an optional so that capture can end right after the load, before the assertions
    // below run.
    std::optional<ScopedLogSink> logSink{std::in_place, [&](vl::LogLevel level, std::string_view text) {
      // Assets are not loaded here; every class and field must be known.
      const std::string t(text);
      if (level != vl::LogLevel::Log && t.find("is not loaded") == std::string::npos) problems.push_back(t);
    }};
    auto root = vl::loadSceneDocument(readText(std::string(VORLANE_SCENE_DIR) + "/" + name + ".json"), name,
                                      engine.classes(), engine.assets());
    logSink.reset();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_NE(root->getChildByName("Canvas"), nullptr);
  }
}

// What the menu's behaviour rests on (the clicks themselves are the demo flow's tests): each
// button's controller field points at that button's CheckButton, and each button sits where its
// widget centres it.
TEST(SceneFiles, StartSceneButtonsAreWiredToTheirController) {
  json doc = scene("scene_START");
  const json& canvasKids = at(doc, {"Canvas"})->at("children");
  int buttons = 0;
  for (const json& b : canvasKids) {
    const std::string name = b["name"];
    if (!name.starts_with("button")) continue;
    SCOPED_TRACE(name);
    ++buttons;
    EXPECT_EQ(pos(&b)[0], prop(&b, "cc.Widget", "_horizontalCenter"));
    // The number after "button" picks the controller's field: "button1" without its first six
    // characters is "1", giving "checkButton1".
    EXPECT_EQ(prop(at(doc, {"Canvas"}), "scene_Start", ("checkButton" + name.substr(6)).c_str())["component"],
              comp(&b, "CheckButton")->at("id"));
  }
  // Without this count the test would pass even if no child's name began with "button".
  EXPECT_EQ(buttons, 5);
}

TEST(SceneFiles, BasicScenesTerrainsMarkersCollidersAndBalls) {
  struct Terrain {
    const char* scene;
    const char* node;
    size_t markers;
    size_t outlinePoints;  // 0: no collider holder
    const char* frame;
  };
  const Terrain terrains[] = {
      {"scene_BASE1", "横向地形-1-平滑", 5, 130, "terrain-ground"},
      {"scene_BASE1", "横向地表-1-平滑", 5, 130, "terrain-surface"},
      {"scene_BASE1", "横向地表-1-无平滑", 5, 10, "terrain-surface"},
      {"scene_BASE2", "地形", 0, 0, "terrain-ground"},
      {"scene_BASE2", "地表", 7, 194, "terrain-surface"},
  };
  for (const Terrain& t : terrains) {
    SCOPED_TRACE(t.node);
    json doc = scene(t.scene);
    const json* node = at(doc, {"Canvas", t.node});
    ASSERT_NE(node, nullptr);
    // Layers are stored as a single bit's value, here 33554432; the markers below sit on bit 30.
    EXPECT_EQ((*node)["layer"], 1 << 25);
    EXPECT_EQ(prop(node, "Vorlane", "_spFrame")["asset"], frameUuid(t.frame));
    EXPECT_EQ(prop(node, "Vorlane", "_gizmotag")["asset"], frameUuid("gizmotag"));
    const json kids = node->value("children", json::array());
    // Kept in child order, which the angle check below relies on to know each marker's successor.
    std::vector<const json*> markers;
    for (const auto& k : kids)
      if (k["name"].get<std::string>().starts_with("gizmo_")) markers.push_back(&k);
    ASSERT_EQ(markers.size(), t.markers);
    for (size_t i = 0; i < markers.size(); ++i) {
      const json& m = *markers[i];
      EXPECT_EQ(m["layer"], 1 << 30);
      EXPECT_EQ(prop(&m, "cc.Sprite", "_color"), prop(node, "Vorlane", "_gizmoColor"));
      EXPECT_NE(comp(&m, "MoveWithTouch"), nullptr);
      // Each marker points at the next one, in degrees [0, 360); the last is unrotated.
      double expected = 0;
      if (i + 1 < markers.size()) {
        const json &a = m["position"], &b = (*markers[i + 1])["position"];
        // `atan2` gives degrees from -180 to 180, so negative ones are shifted by a full turn. If
        // the next marker lies 10 right and 10 down, the result is -45, which becomes 315.
        expected = std::atan2(b[1].get<double>() - a[1].get<double>(), b[0].get<double>() - a[0].get<double>()) * 180 / M_PI;
        if (expected < 0) expected += 360;
      }
      // A marker without an "angle" field counts as 0. The tolerance allows for the rounding of
      // the stored angles.
      EXPECT_NEAR(m.value("angle", 0.0), expected, 1e-3);
    }
    const json* holder = at(doc, {"Canvas", t.node, "physicContainerNode"});
    if (t.outlinePoints == 0) {
      EXPECT_EQ(holder, nullptr);
      continue;
    }
    ASSERT_NE(holder, nullptr);
    // A missing collider gives a null value of size 0, which fails this comparison cleanly.
    EXPECT_EQ(prop(holder, "cc.PolygonCollider2D", "_points").size(), t.outlinePoints);
    EXPECT_EQ(prop(holder, "cc.RigidBody2D", "_type"), 0);
  }

  // Terrain A's collider is its fill: it closes 512 pixels below its first point.
  json base1 = scene("scene_BASE1");
  json a = prop(at(base1, {"Canvas", "横向地形-1-平滑", "physicContainerNode"}), "cc.PolygonCollider2D", "_points");
  EXPECT_EQ(a.front(), json::parse("[-280.425, 6.675]"));
  EXPECT_EQ(a.back(), json::parse("[-280.425, -505.325]"));

  json base2 = scene("scene_BASE2");
  // The terrain that has neither markers nor a collider holder in the table names the other
  // terrain of its scene as its sync target, by node id.
  EXPECT_EQ(prop(at(base2, {"Canvas", "地形"}), "Vorlane", "_syncTarget")["node"], at(base2, {"Canvas", "地表"})->at("id"));

  const std::tuple<const char*, const char*, double, bool> balls[] = {
      {"scene_BASE1", "gizmotagstar", 40, false},     {"scene_BASE1", "gizmotagstar-001", 40, false},
      {"scene_BASE1", "gizmotagstar-002", 40, false}, {"scene_BASE2", "gizmotagstar", 39, true},
      {"scene_BASE2", "gizmotagstar-001", 39, true}};
  for (const auto& [sceneName, name, radius, draggable] : balls) {
    SCOPED_TRACE(std::string(sceneName) + "/" + name);
    json doc = scene(sceneName);
    const json* ball = at(doc, {"Canvas", name});
    // JSON numbers compare by value across integer and floating types, so a stored 40 equals the
    // table's 40.0.
    EXPECT_EQ(prop(ball, "cc.CircleCollider2D", "_radius"), radius);
    EXPECT_EQ(prop(ball, "cc.CircleCollider2D", "_restitution"), 1);
    // A dynamic body is the default and may be left out of the document, so an absent type reads
    // as 2 here. The terrains' static type 0 must be written out, hence the plain `prop` above.
    EXPECT_EQ(propOr(ball, "cc.RigidBody2D", "_type", 2), 2);
    EXPECT_EQ(comp(ball, "MoveWithTouch") != nullptr, draggable);
  }
}
