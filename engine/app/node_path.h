// node_path.h — nodes named by their path from the scene root: "Canvas/button1/基础组件".
//
// The scene root itself is not part of a path; names are compared byte for byte (any UTF-8). The
// JS bridge and tests use these; a path that leads nowhere gives nullptr, never a guess.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/node.h"

namespace vl {

/// The node at `path` under `scene` (leading and doubled "/" are ignored); nullptr when absent.
Node* findNodeByPath(Node* scene, std::string_view path);
/// The path of `node` up to (not including) its scene root; "" for the root itself.
std::string nodePath(const Node& node);

}  // namespace vl
