// demo_main.h — "main": the persistent overlay of the demo (the scene's "persistCanvas").
//
// On load it moves the overlay node and all its descendants onto the overlay layer (registering
// the layers "PERSISIT" and kOverlayLayer at run time) and points the overlay camera at that
// layer only, so no scene camera draws the overlay and the overlay camera draws nothing else.
// On enable it makes the node a persistent root (once), binds the debug switch (physics debug
// drawing of shapes on / off) and the back button (loads "scene_START").
#pragma once

#include <memory>

#include "demo/check_button.h"
#include "engine/core/component.h"
#include "engine/ui/camera.h"

namespace vl {

class main : public Component {
  VL_COMPONENT("main")

 public:
  /// The overlay's own render layer. Registered after "PERSISIT", it lands on an index that no
  /// scene camera's visibility mask contains (index 1 with the project's layer settings).
  static constexpr const char* kOverlayLayer = "PERSIST_OVERLAY";
  static constexpr const char* kPersistLayer = "PERSISIT";
  static constexpr const char* kStartScene = "scene_START";

  std::weak_ptr<CheckButton> checkButton2;  // physics debug switch
  std::weak_ptr<CheckButton> checkButton3;  // back to the start scene
  std::weak_ptr<Camera> camera;             // the overlay camera

 protected:
  void onLoad() override;
  void onEnable() override;
};

}  // namespace vl
