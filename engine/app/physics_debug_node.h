// physics_debug_node.h — the 2D physics world's debug shapes, shown in the running scene.
//
// This is where physics and UI meet: the physics layer collects a frame of shapes in pixels
// (DebugDrawList); this puts them on a DebugShapes component of the node "PHYSICS_2D_DEBUG_DRAW",
// made once under the scene's "Canvas" (on the Canvas's layer) as soon as drawing is switched on.
// Switched off, the node stays where it is and shows nothing. A scene switch starts over with the
// new scene's Canvas; the flags themselves belong to PhysicsSystem2D and survive the switch.
#pragma once

#include <cstdint>
#include <memory>

namespace vl {

class Node;
class PhysicsSystem2D;

inline constexpr const char* kPhysicsDebugNodeName = "PHYSICS_2D_DEBUG_DRAW";

class PhysicsDebugNode {
 public:
  /// The debug flags changed (PhysicsSystem2D's listener): any flag makes the node at once, so
  /// that a controller can move it before the frame draws.
  void flagsChanged(uint32_t flags, Node* runningScene);
  /// After every physics step: refills the shapes from the world (or clears them once when off).
  void draw(PhysicsSystem2D& physics, Node* runningScene);
  /// A new scene runs: the old node went with the old scene.
  void sceneLaunched(uint32_t flags, Node& scene);

  /// The node in the running scene, or null before drawing was first switched on.
  Node* node() const;

 private:
  Node* ensureNode(Node* runningScene);

  std::weak_ptr<Node> node_;
  bool warnedNoCanvas_ = false;  // a scene without "Canvas" is reported once per engine
  bool cleared_ = true;
};

}  // namespace vl
