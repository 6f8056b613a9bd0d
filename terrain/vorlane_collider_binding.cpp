#include "terrain/vorlane_collider_binding.h"

#include "engine/core/engine_context.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflection.h"

namespace vl {

namespace {
void warnUnavailableOnce() {
  static bool warned = false;
  if (warned) return;
  warned = true;
  warn("Vorlane: the 2D physics components are not available; terrain colliders are not created");
}
}  // namespace

Component* ensureStaticPolygonCollider(Node& holder) {
  const ClassRegistry& classes = holder.engine()->classes();
  Component* collider = holder.getComponentByName(kPolygonColliderClass);
  if (!collider) collider = classes.addComponent(holder, kPolygonColliderClass);
  if (!collider) {
    warnUnavailableOnce();
    return nullptr;
  }
  if (!holder.getComponentByName(kRigidBodyClass)) {
    if (Component* body = classes.addComponent(holder, kRigidBodyClass))
      classes.set(*body, "type", Value{0.0});  // static
    else
      warnUnavailableOnce();
  }
  return collider;
}

void setColliderPoints(Component& collider, const std::vector<Vec2>& points) {
  std::vector<Vec3> asVec3;
  asVec3.reserve(points.size());
  for (Vec2 p : points) asVec3.push_back(toVec3(p));
  collider.engine()->classes().set(collider, "points", Value{std::move(asVec3)});
}

}  // namespace vl
