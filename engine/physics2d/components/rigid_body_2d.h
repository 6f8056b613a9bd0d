// rigid_body_2d.h — "cc.RigidBody2D": puts its node into the running 2D physics world.
//
// The body exists while the component is enabled in the running scene: created on enable at the
// node's world pose, destroyed on disable / destroy. Colliders on the same node attach to it.
// Dynamic bodies move their node after every physics step; moving the node of a static or
// kinematic body moves the body (PhysicsSystem2D does both, once per frame). A node beyond the
// world bound (world_bound.h) leaves its body where it was, with one message, until it comes back.
//
// The setters refuse what the fields' ranges refuse (physics_rules.h), with a message, and keep
// the previous value, as a registry write does.
//
// `_type` is stored as the integer the scene files use: static 0, kinematic 1, dynamic 2.
// `_group` is a group's bit (DEFAULT = 1, OBJECT = 2, GROUND = 4), as the engine stores groups.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics2d/physics_types.h"

namespace vl {

class PhysicsSystem2D;

class RigidBody2D : public Component {
  VL_COMPONENT("cc.RigidBody2D")

 public:
  ~RigidBody2D() override;

  int _type = static_cast<int>(BodyType::Dynamic);
  float _gravityScale = 1;
  float _linearDamping = 0;
  float _angularDamping = 0;
  bool _fixedRotation = false;
  bool _allowSleep = true;
  bool _bullet = false;
  int _group = 1;

  /// The stored type; a value outside 0..2 counts as dynamic.
  BodyType bodyType() const;
  int type() const { return static_cast<int>(bodyType()); }
  /// Switches the type at run time; colliders and joints stay.
  void setType(int type);
  float gravityScale() const { return _gravityScale; }
  void setGravityScale(float scale);
  float linearDamping() const { return _linearDamping; }
  void setLinearDamping(float damping);
  float angularDamping() const { return _angularDamping; }
  void setAngularDamping(float damping);

  Vec2 linearVelocity() const;  ///< px/s
  void setLinearVelocity(Vec2 pixelsPerSecond);
  float angularVelocity() const;  ///< deg/s
  void setAngularVelocity(float degreesPerSecond);

  /// The world body; invalid while the component is not enabled in the running scene.
  BodyId bodyId() const { return body_; }
  bool hasBody() const;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsSystem2D;
  PhysicsSystem2D* system_ = nullptr;  // the one it joined on enable, until disable
  BodyId body_{};
  Vec2 syncedPosition_{};  // world px the body and the node last agreed on
  float syncedAngle_ = 0;  // degrees
  bool farNodeReported_ = false;  // said that its node is beyond the world bound; cleared by a move within it
};

}  // namespace vl
