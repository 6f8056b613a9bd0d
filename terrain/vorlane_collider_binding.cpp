/*
 * Looks up a node's polygon collider and body and adds whichever is absent, so a repeated call
 * reuses them.
 */
#include "terrain/vorlane_collider_binding.h"

#include "engine/core/node.h"
#include "engine/physics2d/components/collider_2d.h"
#include "engine/physics2d/components/rigid_body_2d.h"

namespace vl {

PolygonCollider2D& ensureStaticPolygonCollider(Node& holder) {
  auto* collider = holder.getComponent<PolygonCollider2D>();
  if (!collider) collider = holder.addComponent<PolygonCollider2D>();
  // Tested apart from the collider, so a holder that has only a collider still gets a body.
  if (!holder.getComponent<RigidBody2D>())
    holder.addComponent<RigidBody2D>()->setType(static_cast<int>(BodyType::Static));
  return *collider;
}

}  // namespace vl
