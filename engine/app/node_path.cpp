/*
 * Turns a slash-separated path of names into a node and back; among siblings of the same name, the
 * lookup takes the first that is not pending destruction.
 */
#include "engine/app/node_path.h"

#include <vector>

namespace vl {

Node* findNodeByPath(Node* scene, std::string_view path) {
  Node* at = scene;
  while (at && !path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (name.empty()) continue;
    Node* next = nullptr;
    for (const auto& child : at->children())
      if (child->name() == name && !child->pendingDestroy()) {
        next = child.get();
        break;
      }
    at = next;
  }
  return at;
}

std::string nodePath(const Node& node) {
  std::vector<const Node*> chain;
  // Stopping at the node without a parent keeps the root's name out of the path.
  for (const Node* n = &node; n && n->parent(); n = n->parent()) chain.push_back(n);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += (*it)->name();
  }
  return out;
}

}  // namespace vl
