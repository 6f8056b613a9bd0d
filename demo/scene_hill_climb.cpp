/*
 * Keeps the camera a fixed distance ahead of the car in x and level with it in y, and puts the
 * physics debug node on the car body's layer.
 */
#include "demo/scene_hill_climb.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/app/physics_debug_node.h"

namespace vl {

void sceneHillClimb::onEnable() {
  if (auto body = nodeCarBody.lock()) {
    const Vec3 p = body->position();
    log("sceneHillClimb: car body at (", p.x, ", ", p.y, ", ", p.z, ")");
  }
}

void sceneHillClimb::update(float) {
  auto camera = nodeCamera.lock();
  auto body = nodeCarBody.lock();
  if (!camera || !body) return;
  const Vec3 car = body->worldPosition();
  // The camera's own z is passed back in, so following the car leaves its depth unchanged.
  camera->setPosition({car.x + kLookAhead, car.y, camera->position().z});
}

void sceneHillClimb::lateUpdate(float) {
  auto body = nodeCarBody.lock();
  if (!body) return;
  if (Node* debugDraw = node()->getChildByName(kPhysicsDebugNodeName)) debugDraw->setLayer(body->layer());
}

}  // namespace vl
