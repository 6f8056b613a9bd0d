// canvas.h — "cc.Canvas": the root of a 2D screen; names the camera it renders through.
//
// A root canvas (its parent is the scene) is kept the size of the visible area and centred on
// it: content size = visible size, position = (visible width / 2, visible height / 2), and its
// camera's ortho height = half the visible height. This runs when the canvas is enabled and on
// every visible-size change.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/ui/camera.h"
#include "engine/ui/ui_transform.h"

namespace vl {

class Canvas : public Component {
  VL_COMPONENT("cc.Canvas")

 public:
  using RequiredComponents = Requires<UITransform>;
  std::weak_ptr<Camera> _cameraComponent;
  bool _alignCanvasWithScreen = true;

  Camera* cameraComponent() const { return _cameraComponent.lock().get(); }
  void setCameraComponent(Camera* camera);
  /// Re-sizes and centres a root canvas on the visible area and fits its camera to it (no-op for
  /// a nested one).
  void alignWithScreen();

 protected:
  void onEnable() override { alignWithScreen(); }
};

}  // namespace vl
