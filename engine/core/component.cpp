/*
 * Moves a component through its lifecycle and keeps its node's tally of per-frame work in step.
 * State flags make loading, starting and destroying happen at most once, and let a disable run
 * only after an enable. Each flag changes before its hook is called, so a hook that re-enters
 * finds the transition already made.
 */
#include "engine/core/component.h"

#include <algorithm>

#include "engine/core/engine_context.h"
#include "engine/core/invariant.h"
#include "engine/core/node.h"

namespace vl {

EngineContext* Component::engine() const { return node_ ? node_->engine() : nullptr; }

const Logger& Component::logger() const {
  const EngineContext* e = engine();
  return e ? e->logger() : consoleLogger();
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!node_ || !node_->activeInHierarchy() || !node_->attachedToRunningScene()) return;
  if (enabled) {
    // Does nothing if already loaded; otherwise a component switched on for the first time gets
    // onLoad before onEnable.
    ComponentLifecycle::load(*this);
    ComponentLifecycle::enable(*this);
  } else {
    ComponentLifecycle::disable(*this);
  }
}

bool Component::enabledInHierarchy() const {
  return enabled_ && !destroyRequested_ && node_ && node_->activeInHierarchy();
}

void Component::destroy() {
  if (node_) node_->destroyComponent(this);
}

// Both flag changes that waitsFor depends on go through here, or the node's counts would drift.
// Enabling an unstarted class that only overrides update gives {1, 1, 0}; starting it then gives
// {-1, 0, 0}.
template <class Change> void ComponentLifecycle::recounted(Component& c, const Change& change) {
  std::array<int, kFramePasses> before{};
  for (size_t p = 0; p < kFramePasses; ++p) before[p] = waitsFor(c, static_cast<FramePass>(p)) ? 1 : 0;
  change();
  std::array<int, kFramePasses> delta{};
  bool changed = false;
  for (size_t p = 0; p < kFramePasses; ++p) {
    delta[p] = (waitsFor(c, static_cast<FramePass>(p)) ? 1 : 0) - before[p];
    changed = changed || delta[p] != 0;
  }
  if (changed && c.node_) c.node_->countPassWork(delta);
}

void ComponentLifecycle::load(Component& c) {
  if (c.loaded_ || c.destroyed_) return;
  VL_ASSERT(c.engine(), "a component is loaded only inside a running scene, so it can reach its engine");
  c.loaded_ = true;
  c.onLoad();
}

void ComponentLifecycle::enable(Component& c) {
  if (c.enabledCalled_ || c.destroyed_ || !c.enabled_) return;
  VL_ASSERT(c.engine(), "a component is enabled only inside a running scene, so it can reach its engine");
  recounted(c, [&] { c.enabledCalled_ = true; });
  c.onEnable();
}

void ComponentLifecycle::disable(Component& c) {
  if (!c.enabledCalled_) return;
  recounted(c, [&] { c.enabledCalled_ = false; });
  c.onDisable();
}

void ComponentLifecycle::startIfNeeded(Component& c) {
  if (c.started_ || c.destroyed_) return;
  recounted(c, [&] { c.started_ = true; });
  c.start();
}

void ComponentLifecycle::destroy(Component& c) {
  if (c.destroyed_) return;
  // Erasing the node's list entry below may drop the last other reference, so this one keeps `c`
  // alive until return.
  auto keep = c.weak_from_this().lock();
  disable(c);
  c.destroyed_ = true;
  c.destroyRequested_ = true;
  // A component that never loaded gets no onDestroy.
  if (c.loaded_) c.onDestroy();
  if (Node* n = c.node_; n && n->isValid()) {
    auto& list = const_cast<std::vector<std::shared_ptr<Component>>&>(n->components());
    std::erase_if(list, [&](const std::shared_ptr<Component>& p) { return p.get() == &c; });
    n->noteChanged();
  }
}

}  // namespace vl
