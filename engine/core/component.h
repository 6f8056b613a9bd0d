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
//
// Per-frame work: the director visits a component in the start, update and lateUpdate passes only
// when its class overrides start / update / lateUpdate (FrameWork below). VL_COMPONENT finds that
// out from the class's declarations at compile time, so nothing has to be declared by hand and an
// override may call the base version. A class without VL_COMPONENT of its own (a test helper, a
// subclass of a registered class) is visited in every pass.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/log.h"

namespace vl {

class EngineContext;
class Node;

/// The component classes a class needs on its node (see the top of this file).
template <class... C> struct Requires {};

/// The director's per-frame passes over the running scene's components, in frame order.
enum class FramePass : uint8_t { Start, Update, LateUpdate };
inline constexpr size_t kFramePasses = 3;

/// Which passes a component class takes part in (indexed by FramePass). The default, every pass,
/// is right for any class.
struct FrameWork {
  std::array<bool, kFramePasses> passes{true, true, true};
  bool in(FramePass p) const { return passes[static_cast<size_t>(p)]; }
};

class Component : public std::enable_shared_from_this<Component> {
 public:
  virtual ~Component() = default;

  Node* node() const { return node_; }
  /// The engine whose running scene the node is in; null outside it.
  EngineContext* engine() const;
  /// Registered class name; "" for unregistered helper classes.
  virtual const char* className() const { return ""; }
  /// The passes this component's class has work in (VL_COMPONENT answers it for its class).
  virtual FrameWork frameWork() const { return {}; }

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
  virtual void update(float) {}
  virtual void lateUpdate(float) {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  /// VL_COMPONENT's answer to frameWork() for class Self, given Self's start, update and
  /// lateUpdate as member pointers: a pass is skipped when the class inherits Component's own
  /// (empty) version (the start pass only when all three are inherited). Asked of an object of a
  /// subclass that did not answer for itself, it says every pass: the subclass may override any.
  template <class Self, class Start, class Update, class Late>
  static FrameWork frameWorkOf(const Self& self, Start, Update, Late) {
    if (typeid(self) != typeid(Self)) return {};
    const bool update = !std::is_same_v<Update, void (Component::*)(float)>;
    const bool late = !std::is_same_v<Late, void (Component::*)(float)>;
    // A class with per-frame work is started before its first update, whether it has a start or not.
    const bool start = !std::is_same_v<Start, void (Component::*)()> || update || late;
    return {{start, update, late}};
  }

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
  FrameWork work_;  // frameWork(), asked once when the component is attached to its node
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
  static bool loaded(const Component& c) { return c.loaded_; }
  /// True when pass `p` has something to call on `c`: it is enabled in the running scene, its class
  /// has that work, and (for the start pass) it has not started. Node keeps count of these per
  /// subtree, so the passes leave out subtrees with nothing to call.
  static bool waitsFor(const Component& c, FramePass p) {
    return c.enabledCalled_ && c.work_.in(p) && (p != FramePass::Start || !c.started_);
  }

 private:
  /// Runs `change` on `c` and tells its node how that changed the passes `c` waits for.
  template <class Change> static void recounted(Component& c, const Change& change);
};

}  // namespace vl

/// Declares a component class's registered name, and answers which frame passes the class has
/// work in (Component::frameWorkOf; the member pointers are taken here, where the class's own
/// overrides are accessible). Put it first in the class body:
///   class Vorlane : public vl::Component { VL_COMPONENT("Vorlane") ... };
#define VL_COMPONENT(NAME)                                                                      \
 public:                                                                                        \
  static constexpr const char* kClassName = NAME;                                               \
  const char* className() const override { return kClassName; }                                 \
  ::vl::FrameWork frameWork() const override {                                                  \
    using VlSelf = std::remove_cvref_t<decltype(*this)>;                                        \
    return ::vl::Component::frameWorkOf(*this, &VlSelf::start, &VlSelf::update, &VlSelf::lateUpdate); \
  }                                                                                             \
                                                                                                \
 private:
