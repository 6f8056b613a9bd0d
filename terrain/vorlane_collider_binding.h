// vorlane_collider_binding.h — how the terrain reaches the 2D physics components.
//
// The collider node carries "cc.PolygonCollider2D" and "cc.RigidBody2D". The terrain talks to
// them only through the class registry, by name: the body's `type` (static 0, kinematic 1,
// dynamic 2) is written once when the body is added, and the collider's `points` (node-local
// px, z = 0) are written at every refresh — the collider's setter applies them to the world.
// When the physics classes are not registered (an engine-only build) the collider node stays
// empty and one console warning says so.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace vl {

class Component;
class Node;

inline constexpr const char* kPolygonColliderClass = "cc.PolygonCollider2D";
inline constexpr const char* kRigidBodyClass = "cc.RigidBody2D";

/// Gets or adds the collider and (when missing) a static body on `holder`; nullptr when the
/// physics classes are unavailable. An existing body keeps its type.
Component* ensureStaticPolygonCollider(Node& holder);
/// Replaces the collider's polygon and applies it.
void setColliderPoints(Component& collider, const std::vector<Vec2>& points);

}  // namespace vl
