/*
 * Keeps the running scene as a raw, non-owning pointer and two queues of shared owners in one
 * function-local static. A queued object stays alive at least until flushDestroyed() takes its
 * queue.
 */
#include "engine/core/runtime.h"

#include <vector>

#include "engine/core/component.h"
#include "engine/core/node.h"

namespace vl::runtime {
namespace {

struct State {
  Node* scene = nullptr;
  std::vector<std::shared_ptr<Node>> nodes;
  std::vector<std::shared_ptr<Component>> components;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void setRunningScene(Node* scene) { state().scene = scene; }
Node* runningScene() { return state().scene; }

void queueDestroy(std::shared_ptr<Node> node) { state().nodes.push_back(std::move(node)); }
void queueDestroy(std::shared_ptr<Component> component) { state().components.push_back(std::move(component)); }

void flushDestroyed() {
  // Destruction may queue more (onDestroy destroying other nodes): loop until quiet.
  auto& s = state();
  while (!s.nodes.empty() || !s.components.empty()) {
    // Moved to a local first, so a destroy call that queues more grows the member vector, not the
    // one being iterated.
    auto comps = std::move(s.components);
    s.components.clear();
    for (auto& c : comps) ComponentLifecycle::destroy(*c);
    auto nodes = std::move(s.nodes);
    s.nodes.clear();
    for (auto& n : nodes) n->destroyImmediate();
  }
}

}  // namespace vl::runtime
