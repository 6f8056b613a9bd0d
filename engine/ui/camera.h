// camera.h — "cc.Camera": an orthographic 2D camera.
//
// It looks down −z from its node; the visible rectangle is orthoHeight × 2 design units high and
// that × the canvas aspect wide, centred on the node's world position. Cameras draw by ascending
// priority; each draws the nodes whose layer has a bit in its visibility mask. Clear flags: any
// value with the colour bit (1, as in 7 = colour | depth | stencil) clears to the clear colour
// first; others (0 none, 6 depth-stencil, 14) keep what earlier cameras drew.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vl {

class CameraList;
class View;

class Camera : public Component {
  VL_COMPONENT("cc.Camera")

 public:
  enum Projection { ORTHO = 0, PERSPECTIVE = 1 };
  enum ClearFlag { DONT_CLEAR = 0, SOLID_COLOR = 7, DEPTH_ONLY = 6, SKYBOX = 14 };
  static constexpr int kClearColorBit = 1;

  int _projection = ORTHO;
  float _orthoHeight = 360;
  float _fov = 45;
  float _near = 1;
  float _far = 1000;
  int _priority = 0;
  int _clearFlags = SOLID_COLOR;
  Color _color{51, 51, 51, 255};
  float _depth = 1;
  int _stencil = 0;
  uint32_t _visibility = 0xffffffffu;

  float orthoHeight() const { return _orthoHeight; }
  void setOrthoHeight(float h) { _orthoHeight = h; }
  int priority() const { return _priority; }
  void setPriority(int p) { _priority = p; }
  uint32_t visibility() const { return _visibility; }
  void setVisibility(uint32_t mask) { _visibility = mask; }
  int clearFlags() const { return _clearFlags; }
  void setClearFlags(int f) { _clearFlags = f; }
  Color clearColor() const { return _color; }
  void setClearColor(Color c) { _color = c; }
  bool clearsColor() const { return (_clearFlags & kClearColorBit) != 0; }

  /// Half height actually used (a non-positive or non-finite stored value counts as 360).
  float effectiveOrthoHeight() const;
  /// World frame ← camera frame (the node's world matrix without its scale).
  Mat4 cameraToWorld() const;
  /// Canvas pixel (x right, y down from the top) → world point (design units, z = 0), on the
  /// canvas `view` describes.
  Vec2 screenToWorld(Vec2 pixel, const View& view) const;
  /// World point → canvas pixel (x right, y down from the top).
  Vec2 worldToScreen(Vec2 world, const View& view) const;
  /// World units per canvas pixel: 2 · orthoHeight ÷ canvas height.
  float worldUnitsPerPixel(const View& view) const;

 protected:
  /// Lists the camera in its engine's CameraList while it is enabled (camera_list.h).
  void onEnable() override;
  void onDisable() override;

 private:
  CameraList* listedIn_ = nullptr;  // kept: a camera taken out of the scene has no engine to ask
};

}  // namespace vl
