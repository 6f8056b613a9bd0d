// scene_start.h — "scene_Start": the start menu. Five CheckButtons, each opening one demo scene.
//
// On enable it binds one callback per button (replacing any earlier one, so a button never calls
// two): the callback logs the button's label and its new state, then loads the button's scene.
#pragma once

#include <memory>

#include "demo/check_button.h"
#include "engine/core/component.h"

namespace vl {

class scene_Start : public Component {
  VL_COMPONENT("scene_Start")

 public:
  std::weak_ptr<CheckButton> checkButton1;
  std::weak_ptr<CheckButton> checkButton2;
  std::weak_ptr<CheckButton> checkButton3;
  std::weak_ptr<CheckButton> checkButton4;
  std::weak_ptr<CheckButton> checkButton5;

  /// One menu entry: the button field, its log label and the scene it opens.
  struct Entry {
    std::weak_ptr<CheckButton> scene_Start::*button;
    const char* logLabel;
    const char* sceneName;
  };
  static const Entry kMenu[5];

 protected:
  void onEnable() override;
};

}  // namespace vl
