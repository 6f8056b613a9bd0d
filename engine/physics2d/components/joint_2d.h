// joint_2d.h — "cc.HingeJoint2D" and "cc.WheelJoint2D": join the body on this node (A) to
// `_connectedBody` (B).
//
// Anchors are px in each body's own rotated frame: `_anchor` in A's, `_connectedAnchor` in B's.
// Without a connected body the joint holds A to the world, `_connectedAnchor` then being a world
// point. The joint is made before the first step after it is enabled (so fields set right after
// adding it count) and exists while both bodies do; it is made again once they are back.
// Motor speeds are degrees per second; torques N·m; the wheel's `_angle` is the suspension axis
// in A's frame, degrees (90 = A's local y). The setters refuse what the fields' ranges refuse
// (physics_rules.h), with a message, and keep the previous value.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics2d/physics_types.h"

namespace vl {

class PhysicsSystem2D;
class PhysicsWorld2D;
class RigidBody2D;

class Joint2D : public Component {
 public:
  ~Joint2D() override;

  Vec3 _anchor{};
  Vec3 _connectedAnchor{};
  std::weak_ptr<RigidBody2D> _connectedBody;
  bool _collideConnected = false;
  bool _enableMotor = false;
  float _maxMotorTorque = 1000;
  float _motorSpeed = 0;  ///< deg/s

  bool enableMotor() const { return _enableMotor; }
  void setEnableMotor(bool on);
  float motorSpeed() const { return _motorSpeed; }
  void setMotorSpeed(float degreesPerSecond);
  float maxMotorTorque() const { return _maxMotorTorque; }
  void setMaxMotorTorque(float torque);

  JointId jointId() const { return joint_; }
  bool hasJoint() const;

 protected:
  void onEnable() override;
  void onDisable() override;
  /// The physics system this joint joined (null while it is not enabled in a running scene).
  PhysicsSystem2D* system() const { return system_; }
  /// Creates the joint between two live bodies of `world`.
  virtual JointId create(PhysicsWorld2D& world, BodyId a, BodyId b) const = 0;

 private:
  friend class PhysicsSystem2D;
  PhysicsSystem2D* system_ = nullptr;  // the one it joined on enable, until disable
  JointId joint_{};
  bool refused_ = false;  // the world rejected these bodies: no retry until re-enabled
};

class HingeJoint2D : public Joint2D {
  VL_COMPONENT("cc.HingeJoint2D")

 public:
  bool _enableLimit = false;
  float _lowerAngle = 0;  ///< degrees
  float _upperAngle = 0;

 protected:
  JointId create(PhysicsWorld2D& world, BodyId a, BodyId b) const override;
};

class WheelJoint2D : public Joint2D {
  VL_COMPONENT("cc.WheelJoint2D")

 public:
  float _angle = 90;  ///< suspension axis, degrees in A's frame
  float _frequency = 5;  ///< Hz
  float _dampingRatio = 0.7f;

  float frequency() const { return _frequency; }
  void setFrequency(float hz);
  float dampingRatio() const { return _dampingRatio; }
  void setDampingRatio(float ratio);

 protected:
  JointId create(PhysicsWorld2D& world, BodyId a, BodyId b) const override;
};

}  // namespace vl
