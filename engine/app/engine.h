// engine.h — the engine as one value: every system, made in order when it starts and taken down
// in reverse when it ends.
//
//   vl::Engine engine({vl::registerGeometryComponents, vl::registerTerrainComponents,
//                      vl::registerDemoComponents});      // the program's component classes
//   engine.game().initBase(options, platform);            // the page's start-up (game.h) …
//   engine.director().loadScene("scene_START");           // … or straight to a scene (tests)
//   engine.director().tick(1 / 60.f);
//   // end of scope: the running scene ends first (its components leave their systems), then the
//   // systems go in the reverse order of their making
//
// Start (the constructor): the systems are made; the engine's own component classes (UI, 2D
// physics, animation), then the program's, from the table it hands over, are given to the class
// registry, which defines them at its first use (so not before the page's first frame); and the
// director's frame slots are wired: input, the 2D physics step with its debug shapes, rendering.
// That wiring is the page's, so every program that makes an engine runs the frame the page runs.
// A program without components of its own hands over an empty table (ComponentTable{}).
//
// Reaching a system: the program that made the engine through the accessors below; a node in the
// running scene through Node::engine() (engine_context.h), a component through its node.
#pragma once

#include <vector>

#include "engine/app/director.h"
#include "engine/app/game.h"
#include "engine/app/physics_debug_node.h"
#include "engine/assets/asset_db.h"
#include "engine/core/edit_history.h"
#include "engine/core/engine_context.h"
#include "engine/core/reflection.h"
#include "engine/core/scheduler.h"
#include "engine/input/input_system.h"
#include "engine/physics2d/components/physics_system_2d.h"
#include "engine/physics2d/physics_log.h"
#include "engine/scene_render/scene_renderer.h"
#include "engine/ui/camera_list.h"
#include "engine/ui/view.h"

namespace vl {

/// The component classes a program adds to the engine's own: one function per part of the
/// program, each defining its classes in the registry it is given.
using ComponentTable = std::vector<void (*)(ClassRegistry&)>;

class Engine {
 public:
  explicit Engine(const ComponentTable& programComponents);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  ClassRegistry& classes() { return classes_; }
  Scheduler& scheduler() { return scheduler_; }
  AssetDatabase& assets() { return assets_; }
  View& view() { return view_; }
  InputSystem& input() { return input_; }
  SceneRenderer& renderer() { return renderer_; }
  PhysicsSystem2D& physics() { return physics_; }
  PhysicsDebugNode& physicsDebugNode() { return physicsDebugNode_; }
  Director& director() { return director_; }
  LayerTable& layers() { return context_.layers(); }
  Logger& logger() { return context_.logger(); }
  Game& game() { return game_; }
  /// Undo and redo of the running scene's edits.
  EditHistory& edits() { return edits_; }

 private:
  void wireFrameSystems();

  // In the order they are made: each stands only on the ones above it.
  ClassRegistry classes_;
  Scheduler scheduler_;
  EngineContext context_{classes_, scheduler_};
  AssetDatabase assets_{context_.logger()};
  View view_{context_};
  CameraList cameras_;  // the running scene's enabled cameras, listed by themselves
  InputSystem input_{view_};
  SceneRenderer renderer_{view_};
  PhysicsSystem2D physics_;
  PhysicsDebugNode physicsDebugNode_;
  Director director_{context_, assets_};
  Game game_{director_, renderer_, assets_, physics_, context_.layers(), context_.logger()};
  EditHistory edits_;
};

}  // namespace vl
