/*
 * Ties the engine to its running scene through the scene's back pointer, and destroys queued
 * components and nodes in batches.
 */
#include "engine/core/engine_context.h"

#include "engine/core/component.h"
#include "engine/core/node.h"

namespace vl {

EngineContext::~EngineContext() { setRunningScene(nullptr); }

void EngineContext::setRunningScene(Node* scene) {
  // The old scene is released first, so setting the same scene again still leaves it linked.
  if (scene_) scene_->engine_ = nullptr;
  scene_ = scene;
  if (scene_) scene_->engine_ = this;
}

void EngineContext::queueDestroy(std::shared_ptr<Node> node) { doomedNodes_.push_back(std::move(node)); }

void EngineContext::queueDestroy(std::shared_ptr<Component> component) {
  doomedComponents_.push_back(std::move(component));
}

void EngineContext::flushDestroyed() {
  // Destruction may queue more (onDestroy destroying other nodes): loop until quiet.
  while (!doomedNodes_.empty() || !doomedComponents_.empty()) {
    // Each batch is moved out first, because a hook that queues more would otherwise grow the
    // vector being iterated.
    auto comps = std::move(doomedComponents_);
    doomedComponents_.clear();
    for (auto& c : comps) ComponentLifecycle::destroy(*c);
    auto nodes = std::move(doomedNodes_);
    doomedNodes_.clear();
    for (auto& n : nodes) n->destroyImmediate();
  }
}

}  // namespace vl
