// component.h — the base of everything that lives on a node.
//
// Lifecycle, driven by the director for nodes in the running scene:
//   onLoad (once, when the node first becomes active in the scene)
//   onEnable (each time the component becomes enabled and its node active)
//   start (once, before the first update)
//   update(dt) / lateUpdate(dt) (every frame while enabled)
//   onDisable (each time it stops being enabled and active)
//   onDestroy (once, at the end of the frame in which it or its node was destroyed)
// Handlers are registered in onEnable and removed in onDisable by convention.
//
// Every component class declares `static constexpr const char* kClassName` — the name the
// reflection registry, scene files and the JS bridge use ("cc.Sprite", "Vorlane", …). A class
// that needs others on its node names them in `using RequiredComponents = Requires<…>;`: they are
// added before it, however it is added (Node::addComponent, a scene file, the page).
#pragma once

#include <memory>
#include <string>

#include "engine/core/log.h"

namespace vl {

class EngineContext;
class Node;

/// The component classes a class needs on its node (see the top of this file).
template <class... C> struct Requires {};

class Component : public std::enable_shared_from_this<Component> {
 public:
  virtual ~Component() = default;

  Node* node() const { return node_; }
  /// The engine whose running scene the node is in; null outside it.
  EngineContext* engine() const;
  /// Registered class name; "" for unregistered helper classes.
  virtual const char* className() const { return ""; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool enabledInHierarchy() const;
  bool pendingDestroy() const { return destroyRequested_; }
  /// Destroys this component at the end of the frame (at once when its node is not in the
  /// running scene).
  void destroy();

  std::shared_ptr<Component> self() { return shared_from_this(); }
  /// A uuid-like id assigned by the scene file (or generated), used for references.
  const std::string& id() const { return id_; }
  void setId(std::string id) { id_ = std::move(id); }

  /// The logger of the engine the component runs in; the process console outside a running scene.
  const Logger& logger() const;

 protected:
  // A component's messages go to its engine's logger (log.h); these names hide the free ones in
  // the code of every component class.
  template <class... Args> void log(const Args&... args) const { logger().log(args...); }
  template <class... Args> void warn(const Args&... args) const { logger().warn(args...); }
  template <class... Args> void error(const Args&... args) const { logger().error(args...); }
  template <class... Args> void engineLog(const Args&... args) const { logger().engineLog(args...); }
  template <class... Args> void engineWarn(const Args&... args) const { logger().engineWarn(args...); }
  template <class... Args> void engineError(const Args&... args) const { logger().engineError(args...); }

  virtual void onLoad() {}
  virtual void onEnable() {}
  virtual void start() {}
  // The base versions do nothing and note that the class has no such per-frame work, so the
  // director stops visiting the component for it (a long level's thousands of markers cost
  // nothing per frame). An override therefore never calls them.
  virtual void update(float dt);
  virtual void lateUpdate(float dt);
  virtual void onDisable() {}
  virtual void onDestroy() {}

 private:
  friend class Node;
  friend class Director;
  friend struct ComponentLifecycle;

  Node* node_ = nullptr;
  std::string id_;
  bool enabled_ = true;
  bool loaded_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
  bool destroyRequested_ = false;
  bool destroyed_ = false;
  bool noUpdate_ = false;      // the base update() ran: the class has none
  bool noLateUpdate_ = false;  // likewise lateUpdate()
};

/// The director's access to the protected lifecycle hooks, kept in one place.
struct ComponentLifecycle {
  static void load(Component& c);
  static void enable(Component& c);
  static void disable(Component& c);
  static void startIfNeeded(Component& c);
  static void update(Component& c, float dt) { c.update(dt); }
  static void lateUpdate(Component& c, float dt) { c.lateUpdate(dt); }
  static void destroy(Component& c);
  static bool started(const Component& c) { return c.started_; }
  /// False once the component showed that its class has no update (lateUpdate).
  static bool mayUpdate(const Component& c) { return !c.noUpdate_; }
  static bool mayLateUpdate(const Component& c) { return !c.noLateUpdate_; }
  static bool loaded(const Component& c) { return c.loaded_; }
};

}  // namespace vl

/// Declares a component class's registered name. Put it first in the class body:
///   class Vorlane : public vl::Component { VL_COMPONENT("Vorlane") ... };
#define VL_COMPONENT(NAME)                                     \
 public:                                                       \
  static constexpr const char* kClassName = NAME;              \
  const char* className() const override { return kClassName; } \
                                                               \
 private:
