// vorlane-bake-scenes — fills in the values a scene stores as its terrains computed them.
//
//   vorlane-bake-scenes <repository> <document folder> <output folder> <scene>...
//
// The scene scripts (make_scenes.py, make_engine_scenes.py) write each scene's data into the
// document folder: nodes, components, fields. A scene also stores what its terrains computed
// from that data when it was saved: the outline of each collider holder and the rotation of
// each marker. Those come from the engine itself, never from a second implementation of the
// geometry: for each named scene this tool
//   1. loads the scene's document as it stands (a node tree that never runs);
//   2. runs the same scene headless, as the page does (the main bundle and its images, the
//      product's component classes), starts every component and updates every Vorlane once:
//      each terrain's first refresh and first marker headings, with no physics step after
//      them (a rope's markers are bodies, which a step would move);
//   3. copies the holders' collider points and the markers' angles it computed into the tree
//      of step 1, matched by id;
//   4. writes that tree (scene_writer.h) to <output folder>/<scene>.json.
// Messages of the run go to stderr, prefixed with the scene (the page's own warnings included:
// the start scene's overlay announces its layers). An error while a scene runs, or a terrain
// whose refresh makes a holder or a marker that the document does not declare (the scene script
// must name its nodes and their fields), is a fault: reported, nothing written for that scene,
// and the tool ends with status 1.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/app/settings.h"
#include "engine/assets/scene_loader.h"
#include "engine/assets/scene_writer.h"
#include "engine/core/log.h"
#include "engine/physics2d/components/collider_2d.h"
#include "terrain/vorlane.h"
#include "tests/support/main_bundle.h"
#include "tests/support/product_components.h"

namespace fs = std::filesystem;

namespace {

using namespace vl;

/// Ids of a tree's nodes and components.
struct TreeIndex {
  std::map<std::string, Node*> nodes;
  std::map<std::string, Component*> components;

  explicit TreeIndex(Node& root) {
    root.walk([this](Node& n) {
      if (!n.id().empty()) nodes[n.id()] = &n;
      for (const auto& c : n.components())
        if (!c->id().empty()) components[c->id()] = c.get();
    });
  }
};

/// Copies what the running terrains computed into `document`; the number of faults.
int copyComputedValues(Node& running, Node& document, const ClassRegistry& classes, const std::string& scene) {
  TreeIndex stored(document);
  std::vector<Vorlane*> terrains;
  running.walk([&](Node& n) {
    for (Vorlane* t : n.getComponents<Vorlane>()) terrains.push_back(t);
  });
  int faults = 0;
  const auto fault = [&](const std::string& strip, const std::string& what) {
    std::fprintf(stderr, "%s: terrain '%s': %s\n", scene.c_str(), strip.c_str(), what.c_str());
    ++faults;
  };
  for (Vorlane* terrain : terrains) {
    const Node& strip = *terrain->node();
    for (const auto& child : strip.children()) {
      if (!child->isValid()) continue;  // a following strip's markers, destroyed this frame
      if (child->name().starts_with(Vorlane::kGizmoPrefix)) {
        auto it = stored.nodes.find(child->id());
        if (child->id().empty() || it == stored.nodes.end()) {
          fault(strip.name(), "its refresh made marker '" + child->name() + "', which the document does not declare");
          continue;
        }
        it->second->setAngle(child->angle());
      } else if (child->name() == terrain->_physicsNodeName) {
        const auto* collider = child->getComponent<PolygonCollider2D>();
        auto it = collider ? stored.components.find(collider->id()) : stored.components.end();
        if (!collider || collider->id().empty() || it == stored.components.end()) {
          fault(strip.name(), "its refresh made a collider on '" + child->name() + "' that the document does not declare");
          continue;
        }
        if (!classes.set(*it->second, "_points", classes.get(*collider, "_points")))
          fault(strip.name(), "its collider points could not be stored");
      }
    }
  }
  return faults;
}

/// `errors` counts the errors logged so far while baking this scene.
int bakeScene(const fs::path& root, const fs::path& documents, const fs::path& output, const std::string& scene,
              const int& errors) {
  Engine engine{testing::productComponents()};
  // The page's debug mode: components' warnings and errors reach stderr, information lines do not.
  engine.logger().setDebugMode(DebugMode::ERROR);
  const auto settingsText = testing::readBytes(root / "webapp/src/settings.json");
  const SettingsResult settings = parseSettings(std::string(settingsText.begin(), settingsText.end()));
  if (!settings.documentOk || !settings.problems.empty()) {
    std::fprintf(stderr, "%s: webapp/src/settings.json is not the page's clean settings document\n", scene.c_str());
    return 1;
  }
  engine.physics().configure(settings.settings.physics);
  AssetDatabase& assets = engine.assets();
  if (!testing::loadMainBundle(assets, root, documents)) return 1;
  // The engine's own page-test scenes are in the bundle "tests", the examples in "examples".
  if (!assets.scenePath(scene) && !testing::loadTestBundle(assets, root, documents)) return 1;
  if (!assets.scenePath(scene) && !testing::loadExamplesBundle(assets, root, documents)) return 1;
  const auto path = assets.scenePath(scene);
  const auto text = path ? assets.text(*path) : std::nullopt;
  if (!text) {
    std::fprintf(stderr, "%s: no such scene in the bundles\n", scene.c_str());
    return 1;
  }

  auto document = loadSceneDocument(*text, *path, engine.classes(), assets);
  if (!document || !engine.director().loadScene(scene)) return 1;
  Node& running = *engine.director().getScene();
  running.walk([](Node& n) {
    // A copy: a start may add components (a terrain adds its UIMeshRenderer when it lacks one).
    for (const auto& c : std::vector(n.components())) ComponentLifecycle::startIfNeeded(*c);
  });
  running.walk([](Node& n) {
    for (Vorlane* t : n.getComponents<Vorlane>()) ComponentLifecycle::update(*t, 0);
  });
  if (copyComputedValues(running, *document, engine.classes(), scene) > 0 || errors > 0) return 1;

  const fs::path target = output / (scene + ".json");
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << writeSceneDocument(*document, engine.classes());
  if (!out.flush()) {
    std::fprintf(stderr, "%s: cannot write %s\n", scene.c_str(), target.c_str());
    return 1;
  }
  return 0;
}

int bake(const fs::path& root, const fs::path& documents, const fs::path& output, const std::string& scene) {
  int errors = 0;
  LogSink previous = setLogSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) ++errors;
    const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warn ? "warning: " : "";
    std::fprintf(stderr, "%s: %s%.*s\n", scene.c_str(), tag, static_cast<int>(text.size()), text.data());
  });
  const int status = bakeScene(root, documents, output, scene, errors);
  setLogSink(std::move(previous));
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s <repository> <document folder> <output folder> <scene>...\n", argv[0]);
    return 2;
  }
  const fs::path output = argv[3];
  fs::create_directories(output);
  int status = 0;
  for (int i = 4; i < argc; ++i)
    if (bake(argv[1], argv[2], output, argv[i]) != 0) status = 1;
  return status;
}
