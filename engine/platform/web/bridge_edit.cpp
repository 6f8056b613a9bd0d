// The page's edit calls, wrapped by cc.js into `cc.edit`: every edit of the running scene goes
// through the engine's edit history (engine/core/edit_history.h), so undo works the same from
// the console, the studio panel and the tests.
//
//   cc.edit.move('Canvas/vl1/gizmo_2', 120, -40)   cc.edit.undo()   cc.edit.redo()
//   cc.edit.node('Canvas/vl1', 'angle', 30)         (a node's angle, scale or active flag)
//
// Nodes are named by their path from the scene root. Every call answers whether it did the edit;
// a refused one (a path that leads nowhere, NaN, a value the property's rule refuses) says why
// on the console and leaves no step.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <string>

#include "engine/app/engine.h"
#include "engine/app/node_edits.h"
#include "engine/app/node_path.h"
#include "engine/core/log.h"
#include "engine/platform/web/bridge_values.h"
#include "engine/platform/web/guarded_call.h"
#include "engine/platform/web/page_engine.h"
#include "terrain/marker_edits.h"

namespace vl::web {
namespace {

using emscripten::val;

/// The history of the running scene (a new scene starts a new one); null without a scene.
EditHistory* history() {
  Node* scene = pageEngine().director().getScene();
  if (!scene) return nullptr;
  pageEngine().edits().editing(*scene);
  return &pageEngine().edits();
}

/// The live node at `path` of the running scene, or null with a message naming the call.
Node* nodeAt(const char* call, const std::string& path) {
  Node* scene = pageEngine().director().getScene();
  Node* n = scene && !path.empty() ? findNodeByPath(scene, path) : nullptr;
  if (!n || n->pendingDestroy()) {
    warn("edit.", call, ": no node at '", path, "' in the running scene");
    return nullptr;
  }
  return n;
}

bool finite(const char* call, double x, double y) {
  if (std::isfinite(x) && std::isfinite(y)) return true;
  warn("edit.", call, ": (", x, ", ", y, ") is not a finite point");
  return false;
}

bool perform(std::optional<EditCommand> command) {
  EditHistory* h = history();
  return h && command && h->perform(std::move(*command));
}

bool editMove(const std::string& path, double x, double y) {
  Node* n = nodeAt("move", path);
  if (!n || !finite("move", x, y)) return false;
  const Vec3 from = n->position();
  return perform(moveNodeCommand(*n, from, {static_cast<float>(x), static_cast<float>(y), from.z}));
}

/// The node's own angle, scale or active flag as one step (position goes through editMove). The
/// numbers are the value's: the angle in degrees, the scale's x, y, z, active when a is not 0.
bool editNodeField(const std::string& path, const std::string& key, double a, double b, double c) {
  Node* n = nodeAt("node", path);
  if (!n) return false;
  using Write = void (*)(Node&, Vec3);
  Write write = nullptr;
  Vec3 before, after;
  if (key == "angle") {
    write = [](Node& node, Vec3 v) { node.setAngle(v.x); };
    before = {n->angle(), 0, 0};
    after = {static_cast<float>(a), 0, 0};
  } else if (key == "scale") {
    write = [](Node& node, Vec3 v) { node.setScale(v); };
    before = n->scale();
    after = {static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)};
  } else if (key == "active") {
    write = [](Node& node, Vec3 v) { node.setActive(v.x != 0); };
    before = {n->active() ? 1.0f : 0.0f, 0, 0};
    after = {a != 0 ? 1.0f : 0.0f, 0, 0};
  } else {
    warn("edit.node: '", key, "' is not a node field it writes (angle, scale, active)");
    return false;
  }
  if (!std::isfinite(after.x) || !std::isfinite(after.y) || !std::isfinite(after.z)) {
    warn("edit.node: ", key, " of '", path, "' cannot take a value that is not a finite number");
    return false;
  }
  NodeRef ref = n->weak_from_this();
  std::string label = key + " " + path;
  auto place = [ref, label, write](Vec3 v) {
    auto live = liveNode(ref);
    if (!live) {
      warn(label, ": the node is gone");
      return false;
    }
    write(*live, v);
    return true;
  };
  return perform(EditCommand{label, [place, after] { return place(after); }, [place, before] { return place(before); }});
}

bool editSet(const std::string& path, const std::string& className, const std::string& property, const val& value,
             const val& points) {
  Node* n = nodeAt("set", path);
  if (!n) return false;
  Component* c = n->getComponentByName(className);
  if (!c) {
    warn("edit.set: '", path, "' carries no ", className);
    return false;
  }
  const ClassRegistry& classes = pageEngine().classes();
  const ClassInfo* info = classes.find(c->className());
  const PropertyInfo* p = info ? info->find(property) : nullptr;
  if (!p) {
    warn("edit.set: ", className, " has no property '", property, "'");
    return false;
  }
  Value v;
  if (!propertyValueFromJs(*c, *p, value, points, "edit.set", v)) return false;
  EditHistory* h = history();
  if (!h) return false;
  auto command = writePropertyEdit(*c, property, v, classes);  // the write itself, or its refusal
  if (!command) return false;
  h->record(std::move(*command));
  return true;
}

bool editInsertMarker(const std::string& terrainPath, double x, double y) {
  Node* n = nodeAt("insertMarker", terrainPath);
  if (!n || !finite("insertMarker", x, y)) return false;
  return perform(insertMarkerCommand(*n, {static_cast<float>(x), static_cast<float>(y)}));
}

bool editRemove(const std::string& path) {
  Node* n = nodeAt("remove", path);
  if (!n) return false;
  return perform(removeNodeCommand(*n, "remove " + path));
}

bool editDuplicate(const std::string& path) {
  Node* n = nodeAt("duplicate", path);
  if (!n) return false;
  return perform(duplicateNodeCommand(*n, pageEngine().classes(), pageEngine().assets()));
}

/// `parentPath` "" adds a root node of the scene.
bool editAdd(const std::string& parentPath, const std::string& fragment) {
  Node* parent = parentPath.empty() ? pageEngine().director().getScene() : nodeAt("add", parentPath);
  if (!parent) return false;
  return perform(addNodeCommand(*parent, fragment, pageEngine().classes(), pageEngine().assets()));
}

bool editUndo() {
  EditHistory* h = history();
  return h && h->undo();
}
bool editRedo() {
  EditHistory* h = history();
  return h && h->redo();
}
bool editCanUndo() {
  EditHistory* h = history();
  return h && h->canUndo();
}
bool editCanRedo() {
  EditHistory* h = history();
  return h && h->canRedo();
}
void editBeginGroup(const std::string& label) {
  if (EditHistory* h = history()) h->beginGroup(label.empty() ? "group" : label);
}
void editEndGroup() {
  if (EditHistory* h = history()) h->endGroup();
}
bool editDirty() {
  EditHistory* h = history();
  return h && h->dirty();
}
void editMarkSaved() {
  if (EditHistory* h = history()) h->markSaved();
}
val editSteps() {
  EditHistory* h = history();
  val o = val::object();
  o.set("undo", h ? double(h->undoSteps()) : 0.0);
  o.set("redo", h ? double(h->redoSteps()) : 0.0);
  return o;
}
void editStudio(bool on) {
  if (EditHistory* h = history()) h->setRecordDrags(on);
}
}  // namespace
}  // namespace vl::web

EMSCRIPTEN_BINDINGS(vorlane_bridge_edit) {
  using namespace vl::web;
  emscripten::function("editMove", guarded<&editMove>);
  emscripten::function("editSet", guarded<&editSet>);
  emscripten::function("editNodeField", guarded<&editNodeField>);
  emscripten::function("editInsertMarker", guarded<&editInsertMarker>);
  emscripten::function("editRemove", guarded<&editRemove>);
  emscripten::function("editDuplicate", guarded<&editDuplicate>);
  emscripten::function("editAdd", guarded<&editAdd>);
  emscripten::function("editUndo", guarded<&editUndo>);
  emscripten::function("editRedo", guarded<&editRedo>);
  emscripten::function("editCanUndo", guarded<&editCanUndo>);
  emscripten::function("editCanRedo", guarded<&editCanRedo>);
  emscripten::function("editBeginGroup", guarded<&editBeginGroup>);
  emscripten::function("editEndGroup", guarded<&editEndGroup>);
  emscripten::function("editDirty", guarded<&editDirty>);
  emscripten::function("editMarkSaved", guarded<&editMarkSaved>);
  emscripten::function("editSteps", guarded<&editSteps>);
  emscripten::function("editStudio", guarded<&editStudio>);
}
