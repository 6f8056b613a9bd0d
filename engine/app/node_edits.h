// node_edits.h — the edits that make nodes from scene documents: duplicating a subtree, adding
// one from a document fragment. Both go through the scene writer and loader, so a copy carries
// exactly what a saved scene would (stored fields, components, children).
//
//   if (auto c = duplicateNodeCommand(*node, engine.classes(), engine.assets())) edits.perform(*c);
//
// Ids: a copy's nodes and components get new ids (the original's with a suffix), and references
// inside the copied subtree point at the copy; references to nodes outside it are kept only when
// the loader can resolve them, which a fragment alone cannot (they become none, with a message).
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/edit_history.h"

namespace vl {

class AssetDatabase;
class ClassRegistry;

/// Puts a copy of `node`'s subtree right after it among its siblings; none (with a message) for
/// the scene root or a node the writer cannot write.
std::optional<EditCommand> duplicateNodeCommand(Node& node, const ClassRegistry& classes, const AssetDatabase& assets);

/// Adds the node that `fragment` describes (one node object of a scene document, JSON text) as
/// the last child of `parent`; none (with a message) when the fragment is not one usable node.
std::optional<EditCommand> addNodeCommand(Node& parent, std::string_view fragment, const ClassRegistry& classes,
                                          const AssetDatabase& assets);

}  // namespace vl
