// vorlane_collider_binding.h — how the terrain reaches the 2D physics components: by type.
//
// The collider node carries a PolygonCollider2D and a RigidBody2D. The body is made static once,
// when it is added (an existing body keeps its type); the collider's outline (node-local px) is
// replaced at every refresh through the collider's own setPoints (vorlane_refresh.cpp), whose
// answer is checked. With the outline goes where it may differ from the one this collider took
// from the strip last (collider_change.h), so the physics world compares only those points.
#pragma once

namespace vl {

class Node;
class PolygonCollider2D;

/// Gets or adds the collider and (when missing) a static body on `holder`.
PolygonCollider2D& ensureStaticPolygonCollider(Node& holder);

}  // namespace vl
