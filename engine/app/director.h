// director.h — the running scene and the frame loop.
//
// One frame, in this order (the only place the order is written down):
//   1. input      pointer events become touch events on nodes
//   2. update     start() for components that have not started, then update(dt) in node-tree order
//   3. lateUpdate lateUpdate(dt) in node-tree order
//   4. physics    at most one fixed 2D physics step (accumulator); after a step, its listeners
//                 catch up with the nodes it moved (a terrain drawn through marker bodies)
//   5. scheduled  next-frame and timed callbacks that are due
//   6. render     every camera by priority
//   7. switch     a scene requested by loadScene() replaces the running one
//   8. destroy    nodes and components destroyed during the frame go away
//
// Persistent root nodes survive scene switches: they move to the new scene. When the new scene
// carries a node with the same id, the scene's copy is dropped and the persistent node takes its
// place at that child index, so there is only ever one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"

namespace vl {

class AssetDatabase;
class EngineContext;

/// The subsystems' per-frame entry points, wired by the engine at its start (engine.h). Any may
/// be empty.
struct FrameSystems {
  std::function<void()> dispatchInput;
  std::function<void(float)> stepPhysics;
  std::function<void(Node& scene)> render;
  /// Called after a scene switch, with the old scene already gone (physics debug node, …).
  std::function<void(Node& scene)> sceneLaunched;
};

class Director {
 public:
  /// Runs scenes for `engine` (its nodes then reach it), loading them from `assets`.
  Director(EngineContext& engine, AssetDatabase& assets) : engine_(engine), assets_(assets) {}
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

  Node* getScene() const { return scene_.get(); }
  /// Asks for the named scene; it replaces the running one at the end of the frame (at once when
  /// no frame is running). False, with a console error, when the scene is unknown or broken.
  /// A known scene whose document has not arrived yet is handed to the scene fetcher, if one is
  /// set: true, and the scene loads when sceneFilesArrived says its files are in.
  bool loadScene(std::string_view nameOrUrl);

  /// Fetches a scene's files (the page): gets the scene's name as asked for and its document's
  /// path, returns whether it took the request; it reports back through sceneFilesArrived.
  using SceneFetcher = std::function<bool(const std::string& nameOrUrl, const std::string& path)>;
  void setSceneFetcher(SceneFetcher fetcher) { fetchScene_ = std::move(fetcher); }
  /// The files of a scene handed to the fetcher are in: loads it as loadScene would, unless
  /// another scene has been asked for since. False when it is not the scene awaited or does not load.
  bool sceneFilesArrived(std::string_view nameOrUrl);
  /// Replaces the running scene now (scene loader output, or a scene built in code).
  void runSceneImmediate(std::shared_ptr<Node> scene);

  void addPersistRootNode(Node* node);
  void removePersistRootNode(Node* node);
  bool isPersistRootNode(const Node* node) const { return node && node->isPersistRoot(); }

  /// Runs one frame of `dt` seconds (NaN or negative counts as 0) in three guarded parts: the
  /// frame itself (input, components' start, update and lateUpdate, the physics step, the
  /// scheduler, rendering), then a pending scene switch, then the end-of-frame destruction. An
  /// exception ends the part it came out of, with a console error (a fault that repeats is
  /// reported at its 1st, 10th, 100th, … time): one thrown by a component's update skips the rest
  /// of that frame, physics and rendering included. The later parts and the next frame run as usual.
  void tick(float dt);
  float totalTime() const { return totalTime_; }
  uint64_t frameCount() const { return frames_; }

  FrameSystems& systems() { return systems_; }
  /// Drops the running scene and everything pending (the engine's end; a script may call it).
  void reset();

 private:
  std::shared_ptr<Node> buildScene(std::string_view nameOrUrl);
  bool loadArrivedScene(std::string_view nameOrUrl);
  void stepFrame(float dt);
  /// Runs `run`, turning an exception into a console error.
  void guarded(std::string_view stage, const std::function<void()>& run);

  EngineContext& engine_;
  AssetDatabase& assets_;
  std::shared_ptr<Node> scene_;
  std::shared_ptr<Node> pendingScene_;
  std::vector<std::weak_ptr<Node>> persistRoots_;
  FrameSystems systems_;
  SceneFetcher fetchScene_;
  std::string awaitedScene_;  ///< asked for, its files still on their way; empty when none
  bool inFrame_ = false;
  std::string lastFault_;
  uint64_t lastFaultCount_ = 0;
  float totalTime_ = 0;
  uint64_t frames_ = 0;
};

}  // namespace vl
