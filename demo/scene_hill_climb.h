// scene_hill_climb.h — "sceneHillClimb": the hill-climb scene's controller, on its "Canvas".
//
// Every update it puts the world camera 300 design pixels ahead of the car body, at the body's
// height, keeping the camera's z: the camera node is a root of the scene, so its local position
// is its world position. Every late update it moves the physics debug-draw node (made under
// "Canvas" the first time debug drawing is switched on) onto the car body's layer, so the world
// camera draws the collider outlines with the world they outline. On enable it logs the body's
// local position once.
#pragma once

#include "engine/core/component.h"
#include "engine/core/value.h"

namespace vl {

class sceneHillClimb : public Component {
  VL_COMPONENT("sceneHillClimb")

 public:
  /// How far ahead of the car the camera looks, design pixels along x.
  static constexpr float kLookAhead = 300;

  NodeRef nodeCamera;   // the world camera's node
  NodeRef nodeCarBody;  // the car's body, the rigid body the wheels are jointed to

 protected:
  void onEnable() override;
  void update(float dt) override;
  void lateUpdate(float dt) override;
};

}  // namespace vl
