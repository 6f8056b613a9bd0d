#include "demo/register_demo.h"

#include "demo/check_button.h"
#include "demo/demo_main.h"
#include "demo/scene_hill_climb.h"
#include "demo/scene_start.h"
#include "engine/core/reflection.h"

namespace vl {

void registerDemoComponents(ClassRegistry& r) {
  r.define<CheckButton>()
      .field("node_desc", &CheckButton::node_desc)
      .accessor("onoff", &CheckButton::onoff);

  r.define<scene_Start>()
      .field("checkButton1", &scene_Start::checkButton1)
      .field("checkButton2", &scene_Start::checkButton2)
      .field("checkButton3", &scene_Start::checkButton3)
      .field("checkButton4", &scene_Start::checkButton4)
      .field("checkButton5", &scene_Start::checkButton5);

  r.define<main>()
      .field("checkButton2", &main::checkButton2)
      .field("checkButton3", &main::checkButton3)
      .field("camera", &main::camera);

  r.define<sceneHillClimb>()
      .field("nodeCamera", &sceneHillClimb::nodeCamera)
      .field("nodeCarBody", &sceneHillClimb::nodeCarBody);
}

}  // namespace vl
