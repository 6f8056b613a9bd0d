// physics_system_2d.h — the running scene's 2D physics: owns the world and keeps bodies and nodes
// in step.
//
// Each frame (the director's physics slot, after lateUpdate):
//   1. node → body   static and kinematic bodies whose node moved follow it (kinematic through
//                    moveKinematicTo, so a dragged ball pushes what it meets; static teleports); a
//                    dynamic body whose node was moved by hand is teleported too. A node beyond
//                    the world bound (or with a non-finite pose) is not followed: its body stays,
//                    and one message per body says so until the node is back. Colliders whose
//                    node changed scale are rebuilt; waiting colliders and joints attach.
//   2. step          accumulator, at most one fixed step (PhysicsWorld2D::step)
//   3. body → node   dynamic bodies write their world pose back (world → node-local through the
//                    parent's inverse world matrix)
//   4. after step    when a step ran, the after-step listeners hear it: what is drawn through
//                    nodes that physics moves (a terrain through its marker bodies) catches up in
//                    the same frame, before it is rendered, instead of a frame late
//
// A scene switch (sceneLaunched) starts a fresh world and re-creates the bodies, colliders and
// joints of every enabled component (the new scene's and the persistent nodes'). The debug-draw
// flags belong to the system and survive scene switches; showing the world's debug shapes in the
// scene is the engine's (engine/app/physics_debug_node.h), which listens to the flags.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics2d/physics_settings.h"
#include "engine/physics2d/physics_types.h"
#include "engine/physics2d/physics_world.h"

namespace vl {

class ClassRegistry;
class Component;
class RigidBody2D;
class Collider2D;
class Joint2D;
class Node;

/// Debug-draw flag values, as the engine's draw flags name them.
namespace EPhysics2DDrawFlags {
inline constexpr uint32_t None = kDebugDrawNone;
inline constexpr uint32_t Shape = kDebugDrawShapes;
inline constexpr uint32_t Joint = kDebugDrawJoints;
inline constexpr uint32_t Aabb = kDebugDrawAabb;
inline constexpr uint32_t Pair = kDebugDrawPairs;
inline constexpr uint32_t CenterOfMass = kDebugDrawCenterOfMass;
}  // namespace EPhysics2DDrawFlags

class PhysicsSystem2D {
 public:
  PhysicsSystem2D() = default;
  /// Components still joined (held beyond the scene) forget it.
  ~PhysicsSystem2D();
  PhysicsSystem2D(const PhysicsSystem2D&) = delete;
  PhysicsSystem2D& operator=(const PhysicsSystem2D&) = delete;

  /// New settings: a fresh world, every enabled component re-attached to it.
  void configure(const PhysicsSettings& settings);
  const PhysicsSettings& settings() const { return settings_; }

  PhysicsWorld2D& world();
  /// Where the warnings of this system's worlds go, now and after every fresh world.
  void setLogSink(PhysicsLogSink sink);

  /// The director's physics slot: steps 1 to 4 above.
  void stepPhysics(float dt);
  /// Calls `afterStep` after every step, once the moved bodies' nodes hold their new poses, while
  /// `owner` lives, is enabled and is not being destroyed; listeners hear it in the order they joined. One listener per
  /// owner: joining again replaces it. A listener may change nodes and join or leave listeners.
  void addAfterStepListener(const Component& owner, std::function<void()> afterStep);
  void removeAfterStepListener(const Component& owner);
  /// The director's scene-switch hook: a fresh world for the new scene.
  void sceneLaunched();

  void setDebugDrawFlags(uint32_t flags);
  uint32_t debugDrawFlags() const { return debugFlags_; }
  /// Called with the new flags whenever they are set (one listener: the engine's debug node).
  void onDebugDrawFlagsChanged(std::function<void(uint32_t flags)> listener);

  /// Drops the world, the registered components and the flags (tests, page reload).
  void reset();

  // Component hooks (enable / disable); not for scripts.
  void addBody(RigidBody2D& body);
  void removeBody(RigidBody2D& body);
  void addCollider(Collider2D& collider);
  void removeCollider(Collider2D& collider);
  void addJoint(Joint2D& joint);
  void removeJoint(Joint2D& joint);
  /// Material and geometry of a live collider, pushed to the world. `changed`: where a polygon's
  /// points may differ from those it pushed last (see PolygonCollider2D::setPoints); passed on
  /// only while the node's scale is the one those were built with.
  void applyCollider(Collider2D& collider, const OutlineChange* changed = nullptr);

 private:
  void rebuildWorld();
  void createBody(RigidBody2D& body);
  void attachCollider(Collider2D& collider);
  void tryCreateJoint(Joint2D& joint);
  BodyId groundBody();
  void syncNodesToBodies();
  void writeBodiesToNodes();
  void tellAfterStepListeners();
  void compact();

  PhysicsSettings settings_;
  std::unique_ptr<PhysicsWorld2D> world_;
  PhysicsLogSink logSink_;
  BodyId ground_{};
  uint32_t debugFlags_ = kDebugDrawNone;
  std::function<void(uint32_t)> debugFlagsListener_;
  // Removal leaves a null slot (a hook may run while a list is walked); compact() drops them.
  std::vector<RigidBody2D*> bodies_;
  std::vector<Collider2D*> colliders_;
  std::vector<Joint2D*> joints_;
  struct AfterStepListener {
    const Component* owner;  // identity only: never called through
    std::weak_ptr<const Component> alive;
    std::function<void()> afterStep;  // empty once removed; compact() drops it
  };
  std::vector<AfterStepListener> afterStepListeners_;
};

/// The physics system of the engine whose running scene `component` is in; null outside one.
PhysicsSystem2D* physicsOf(const Component& component);

/// Registers the physics component classes in `classes`.
void registerPhysicsComponents(ClassRegistry& classes);

/// How physics messages name a node: "parent/name" ("surface/physicContainerNode"), as the many
/// nodes of one name (every terrain's collider holder) are told apart by their parents.
std::string physicsNodeName(const Node& node);

}  // namespace vl
