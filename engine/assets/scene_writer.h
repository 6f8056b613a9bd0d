// scene_writer.h — writes a node tree as a scene document, the inverse of scene_loader.h.
//
// Over the same class registry as the loader: what the loader reads, the writer writes, so
// load → write → load gives back the same tree (the same nodes, components, ids and stored
// fields), and a second write gives the same text.
//
//   auto scene = loadSceneDocument(text, "scene_BASE1", engine.classes(), engine.assets());
//   … change stored fields …
//   std::string out = writeSceneDocument(*scene, engine.classes());
//
// What it writes, per node: "name", "id", "layer", "position" always; "active", "angle", "scale"
// and "children" only when they differ from a new node's. Per component: "type", "id", "enabled"
// when off, and under "props" every stored field (PropertyKind::Field) whose value differs from a
// new instance of the class, in the order the class declares them; then every settable accessor
// whose value those fields do not give (state held outside the fields, such as a mesh sprite's
// vertexes). An accessor that mirrors a field (thickness, clearColor) is not written again.
//
// Numbers held in floats are written in the shortest decimal form that reads back as the same
// float (436.368, not 436.36801147460938). A reference to a node or component that carries no id
// cannot be written; it is written as none, with a message. It does not write what a component
// holds that no property gives (meshes, bodies): the loaded scene makes those again.
#pragma once

#include <string>

#include "engine/core/node.h"

namespace vl {

class ClassRegistry;

/// The scene document (JSON text, one space of indent per level) of `scene`, whose children are
/// the scene's root nodes; its name is the document's "name".
std::string writeSceneDocument(const Node& scene, const ClassRegistry& classes);

}  // namespace vl
