// engine_context.h — what a running scene lends the nodes in it: the engine it runs in.
//
// The engine (engine/app/engine.h) owns every system; this is the part the scene graph sees. The
// director hands it the scene it runs (setRunningScene). From then on every node under that scene
// reaches it through Node::engine(), and every component through its node, for:
//   - the class registry, the scheduler, the render-layer table and the logger (core's own
//     systems),
//   - deferred destruction: what is destroyed during a frame goes at the frame's end,
//   - by type, the systems of the layers above core (View, PhysicsSystem2D, Director, …): each
//     layer asks for its own, so core needs to know none of them.
// A node outside the running scene (not yet added, or removed) has no engine.
//
//   if (EngineContext* engine = node()->engine()) engine->scheduler().scheduleOnce(fn, 0.25f, this);
//   PhysicsSystem2D* physics = engine->find<PhysicsSystem2D>();
#pragma once

#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/log.h"

namespace vl {

class ClassRegistry;
class Component;
class Node;
class Scheduler;

class EngineContext {
 public:
  EngineContext(ClassRegistry& classes, Scheduler& scheduler) : classes_(classes), scheduler_(scheduler) {}
  /// The running scene (if any) forgets its engine.
  ~EngineContext();
  EngineContext(const EngineContext&) = delete;
  EngineContext& operator=(const EngineContext&) = delete;

  ClassRegistry& classes() const { return classes_; }
  Scheduler& scheduler() const { return scheduler_; }
  /// This engine's render-layer names (settings and the demo register project layers here).
  LayerTable& layers() { return layers_; }
  const LayerTable& layers() const { return layers_; }
  /// This engine's logger: its debug mode and, when set, its own sink (log.h).
  Logger& logger() { return logger_; }
  const Logger& logger() const { return logger_; }

  /// Makes `system` findable by its type S (the engine does this once, at its start).
  template <class S> void lend(S& system) { systems_.push_back({std::type_index(typeid(S)), &system}); }
  /// The system of type S the engine lent; null when it has none.
  template <class S> S* find() const {
    for (const auto& entry : systems_)
      if (entry.type == std::type_index(typeid(S))) return static_cast<S*>(entry.system);
    return nullptr;
  }

  /// The scene whose nodes this engine drives (null for none); the director sets it.
  void setRunningScene(Node* scene);
  Node* runningScene() const { return scene_; }

  /// Deferred destruction: queued objects are destroyed by flushDestroyed() at the end of the frame.
  void queueDestroy(std::shared_ptr<Node> node);
  void queueDestroy(std::shared_ptr<Component> component);
  void flushDestroyed();

 private:
  struct LentSystem {
    std::type_index type;
    void* system;
  };

  ClassRegistry& classes_;
  Scheduler& scheduler_;
  LayerTable layers_;
  Logger logger_;
  std::vector<LentSystem> systems_;
  Node* scene_ = nullptr;
  std::vector<std::shared_ptr<Node>> doomedNodes_;
  std::vector<std::shared_ptr<Component>> doomedComponents_;
};

}  // namespace vl
