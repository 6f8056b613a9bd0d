/*
 * Describes the demo's four component classes to the class registry, tying each text name to a
 * member pointer together with a short description. The names are plain strings that the compiler
 * cannot check against the members, so renaming a member leaves the stored name as it is, while
 * changing a string changes what scene data has to use.
 */
#include "demo/register_demo.h"

#include "demo/check_button.h"
#include "demo/demo_main.h"
#include "demo/scene_hill_climb.h"
#include "demo/scene_start.h"
#include "engine/core/reflection.h"

namespace vl {

void registerDemoComponents(ClassRegistry& r) {
  // The state is exposed through its getter alone, with no setter passed; the callback, the bound
  // target and its key are not registered, so they have to be set from code.
  r.define<CheckButton>()
      .field("node_desc", &CheckButton::node_desc)
          .about("the node that shows the button's state")
      .accessor("onoff", &CheckButton::onoff)
          .about("whether the button is on");

  r.define<scene_Start>()
      .field("checkButton1", &scene_Start::checkButton1)
          .about("menu button of the first demonstration")
      .field("checkButton2", &scene_Start::checkButton2)
          .about("menu button of the second demonstration")
      .field("checkButton3", &scene_Start::checkButton3)
          .about("menu button of the third demonstration")
      .field("checkButton4", &scene_Start::checkButton4)
          .about("menu button of the fourth demonstration")
      .field("checkButton5", &scene_Start::checkButton5)
          .about("menu button of the fifth demonstration");

  r.define<main>()
      .field("checkButton2", &main::checkButton2)
          .about("the switch of the physics debug drawing")
      .field("checkButton3", &main::checkButton3)
          .about("the button back to the start scene")
      .field("camera", &main::camera)
          .about("the overlay camera");

  r.define<sceneHillClimb>()
      .field("nodeCamera", &sceneHillClimb::nodeCamera)
          .about("the camera that follows the car")
      .field("nodeCarBody", &sceneHillClimb::nodeCarBody)
          .about("the car body the camera follows");
}

}  // namespace vl
