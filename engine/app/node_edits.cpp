/*
 * Builds commands that insert nodes described by scene JSON. Duplicating writes the whole scene to
 * a document, picks out the node's object by its child indices, gives it ids that are free in that
 * scene and loads it again; adding starts from a fragment the caller supplies. Both meet in
 * loadOneNode, which wraps the object as a scene with one node, and both end in insertNodeCommand.
 * Failures give a warning and no command, and the JSON parser is told not to throw.
 */
#include "engine/app/node_edits.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "engine/app/node_path.h"
#include "engine/assets/scene_loader.h"
#include "engine/assets/scene_writer.h"
#include "engine/core/log.h"

namespace vl {
namespace {

using nlohmann::json;

/// The node object of `target` in the written document of its scene.
const json* findWritten(const json& nodes, const Node& scene, const Node& target) {
  // Walk the child indices from the scene root down to the target.
  std::vector<int> indices;
  // Inserting at the front turns the upward walk into root-to-target order. A target that is the
  // scene itself gives no indices, and so a null result.
  for (const Node* n = &target; n && n != &scene; n = n->parent()) indices.insert(indices.begin(), n->siblingIndex());
  // A node without "children" continues with this empty list, so a further index fails the bounds
  // check and gives null.
  static const json kNoChildren = json::array();
  const json* level = &nodes;
  const json* found = nullptr;
  for (int i : indices) {
    if (!level->is_array() || i < 0 || static_cast<std::size_t>(i) >= level->size()) return nullptr;
    found = &(*level)[static_cast<std::size_t>(i)];
    auto kids = found->find("children");
    level = kids != found->end() ? &*kids : &kNoChildren;
  }
  return found;
}

// Gathers the string values stored under "id" at any depth, in nested objects as well as arrays.
void collectIds(const json& j, std::set<std::string>& ids) {
  if (j.is_object()) {
    if (auto id = j.find("id"); id != j.end() && id->is_string()) ids.insert(id->get<std::string>());
    for (const auto& [key, value] : j.items()) collectIds(value, ids);
  } else if (j.is_array()) {
    for (const auto& value : j) collectIds(value, ids);
  }
}

/// New ids for every id of the subtree, and references into it moved with them.
void renameIds(json& j, const std::set<std::string>& ids, const std::string& suffix) {
  if (j.is_object()) {
    // Only values found in ids get the suffix, so a "node" or "component" reference to something
    // outside the subtree keeps its text.
    for (const char* key : {"id", "node", "component"})
      if (auto it = j.find(key); it != j.end() && it->is_string() && ids.count(it->get<std::string>()))
        *it = it->get<std::string>() + suffix;
    for (auto& [key, value] : j.items()) renameIds(value, ids, suffix);
  } else if (j.is_array()) {
    for (auto& value : j) renameIds(value, ids, suffix);
  }
}

/// A sibling name not yet taken under `parent`: "name copy", "name copy 2", …
std::string freeName(const Node& parent, const std::string& base) {
  std::string name = base + " copy";
  // With "button copy" taken, the next tries are "button copy 2" and "button copy 3".
  for (int k = 2; parent.getChildByName(name); ++k) name = base + " copy " + std::to_string(k);
  return name;
}

std::shared_ptr<Node> loadOneNode(const json& node, const ClassRegistry& classes, const AssetDatabase& assets) {
  const json doc = {{"name", "fragment"}, {"nodes", json::array({node})}};
  auto root = loadSceneDocument(doc.dump(), "edit fragment", classes, assets);
  if (!root || root->children().size() != 1) return nullptr;
  // Detaching the node lets it outlive the temporary root, which goes out of scope here.
  return root->children().front()->removeFromParent();
}

}  // namespace

std::optional<EditCommand> duplicateNodeCommand(Node& node, const ClassRegistry& classes, const AssetDatabase& assets) {
  Node* parent = node.parent();
  Node* scene = node.root();
  if (!parent || &node == scene) {
    warn("duplicate: the scene root cannot be duplicated");
    return std::nullopt;
  }
  const json written = json::parse(writeSceneDocument(*scene, classes), nullptr, false);
  const json* found = written.is_discarded() ? nullptr : findWritten(written["nodes"], *scene, node);
  if (!found) {
    warn("duplicate: ", nodePath(node), " could not be written");
    return std::nullopt;
  }
  json copy = *found;
  std::set<std::string> ids;
  collectIds(copy, ids);
  ids.erase("");
  std::set<std::string> taken;
  // Clashes are looked for in the whole scene, not just in the subtree being copied.
  collectIds(written, taken);
  std::string suffix = "-copy";
  // One suffix must suit the whole set, so that ids and references change alike. If the scene
  // holds "a" and "a-copy", copying "a" rejects "-copy" and settles on "-copy2".
  for (int k = 2;; ++k) {
    bool clash = false;
    for (const auto& id : ids) clash = clash || taken.count(id + suffix);
    if (!clash) break;
    suffix = "-copy" + std::to_string(k);
  }
  renameIds(copy, ids, suffix);
  auto made = loadOneNode(copy, classes, assets);
  if (!made) {
    warn("duplicate: the copy of ", nodePath(node), " could not be made");
    return std::nullopt;
  }
  made->setName(freeName(*parent, node.name()));
  return insertNodeCommand(made, *parent, static_cast<std::size_t>(node.siblingIndex()) + 1,
                           "duplicate " + nodePath(node));
}

std::optional<EditCommand> addNodeCommand(Node& parent, std::string_view fragment, const ClassRegistry& classes,
                                          const AssetDatabase& assets) {
  const json node = json::parse(fragment, nullptr, false);
  if (node.is_discarded() || !node.is_object() || !node.contains("name") || !node["name"].is_string()) {
    warn("add: the fragment is not one node object of a scene document (JSON with a \"name\")");
    return std::nullopt;
  }
  auto made = loadOneNode(node, classes, assets);
  if (!made) {
    warn("add: the fragment gave no node");
    return std::nullopt;
  }
  const std::string path = nodePath(parent);
  // nodePath gives an empty string for a root, hence the substitute text in the label.
  return insertNodeCommand(made, parent, parent.children().size(), "add " + made->name() + " under " + (path.empty() ? "the scene" : path));
}

}  // namespace vl
