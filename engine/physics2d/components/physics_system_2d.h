// physics_system_2d.h — the running scene's 2D physics: owns the world, keeps bodies and nodes in
// step, and draws debug shapes.
//
// Each frame (the director's physics slot, after lateUpdate):
//   1. node → body   static and kinematic bodies whose node moved follow it (kinematic through
//                    moveKinematicTo, so a dragged ball pushes what it meets; static teleports); a
//                    dynamic body whose node was moved by hand is teleported too. Colliders whose
//                    node changed scale are rebuilt; waiting colliders and joints attach.
//   2. step          accumulator, at most one fixed step (PhysicsWorld2D::step)
//   3. body → node   dynamic bodies write their world pose back (world → node-local through the
//                    parent's inverse world matrix)
//   4. debug draw    with flags set, the world's debug shapes go to the node
//                    "PHYSICS_2D_DEBUG_DRAW", made once under the scene's "Canvas"
//
// A scene switch (sceneLaunched) starts a fresh world and re-creates the bodies, colliders and
// joints of every enabled component (the new scene's and the persistent nodes'). The debug flags
// belong to the system and survive scene switches.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics2d/physics_settings.h"
#include "engine/physics2d/physics_types.h"
#include "engine/physics2d/physics_world.h"

namespace vl {

class Node;
class RigidBody2D;
class Collider2D;
class Joint2D;

/// Debug-draw flag values, as the engine's draw flags name them.
namespace EPhysics2DDrawFlags {
inline constexpr uint32_t None = kDebugDrawNone;
inline constexpr uint32_t Shape = kDebugDrawShapes;
inline constexpr uint32_t Joint = kDebugDrawJoints;
inline constexpr uint32_t Aabb = kDebugDrawAabb;
inline constexpr uint32_t Pair = kDebugDrawPairs;
inline constexpr uint32_t CenterOfMass = kDebugDrawCenterOfMass;
}  // namespace EPhysics2DDrawFlags

inline constexpr const char* kPhysicsDebugNodeName = "PHYSICS_2D_DEBUG_DRAW";

class PhysicsSystem2D {
 public:
  static PhysicsSystem2D& instance();

  /// New settings: a fresh world, every enabled component re-attached to it.
  void configure(const PhysicsSettings& settings);
  /// The settings document's "physics" section as JSON text; broken text keeps the defaults.
  void configureFromJson(std::string_view physicsSectionJson);
  const PhysicsSettings& settings() const { return settings_; }

  PhysicsWorld2D& world();

  /// The director's physics slot: steps 1 to 4 above.
  void stepPhysics(float dt);
  /// The director's scene-switch hook: a fresh world for the new scene.
  void sceneLaunched(Node& scene);

  void setDebugDrawFlags(uint32_t flags);
  uint32_t debugDrawFlags() const { return debugFlags_; }
  /// The debug node in the running scene, or null before drawing was first switched on.
  Node* debugDrawNode() const;

  /// Drops the world, the registered components and the flags (tests, page reload).
  void reset();

  // Component hooks (enable / disable); not for scripts.
  void addBody(RigidBody2D& body);
  void removeBody(RigidBody2D& body);
  void addCollider(Collider2D& collider);
  void removeCollider(Collider2D& collider);
  void addJoint(Joint2D& joint);
  void removeJoint(Joint2D& joint);
  /// Material and geometry of a live collider, pushed to the world.
  void applyCollider(Collider2D& collider);

 private:
  void rebuildWorld();
  void createBody(RigidBody2D& body);
  void attachCollider(Collider2D& collider);
  void tryCreateJoint(Joint2D& joint);
  BodyId groundBody();
  void syncNodesToBodies();
  void writeBodiesToNodes();
  void drawDebug();
  Node* ensureDebugNode();
  void compact();

  PhysicsSettings settings_;
  std::unique_ptr<PhysicsWorld2D> world_;
  BodyId ground_{};
  uint32_t debugFlags_ = kDebugDrawNone;
  std::weak_ptr<Node> debugNode_;
  bool debugCleared_ = true;
  // Removal leaves a null slot (a hook may run while a list is walked); compact() drops them.
  std::vector<RigidBody2D*> bodies_;
  std::vector<Collider2D*> colliders_;
  std::vector<Joint2D*> joints_;
};

/// Registers the physics component classes with ClassRegistry.
void registerPhysicsComponents();

/// How physics messages name a node: "parent/name" ("surface/physicContainerNode"), as the many
/// nodes of one name (every terrain's collider holder) are told apart by their parents.
std::string physicsNodeName(const Node& node);

}  // namespace vl
