/*
 * A constant table pairs each button field with its log label and scene, and enabling walks it
 * once to give every live button a callback.
 */
#include "demo/scene_start.h"

#include "engine/app/director.h"
#include "engine/core/engine_context.h"
#include "engine/core/log.h"

namespace vl {

const scene_Start::Entry scene_Start::kMenu[5] = {
    {&scene_Start::checkButton1, "CheckButton1 toggled:", "scene_BASE1"},
    {&scene_Start::checkButton2, "CheckButton2 toggled:", "scene_BASE2"},
    {&scene_Start::checkButton3, "CheckButton3 toggled:", "scene_HILLCLIMB"},
    {&scene_Start::checkButton4, "CheckButton4 toggled:", "scene_ROPE"},
    {&scene_Start::checkButton5, "CheckButton5 toggled:", "scene_CLOSEDAREA"},
};

void scene_Start::onEnable() {
  Director* director = engine()->find<Director>();
  for (const Entry& entry : kMenu) {
    auto button = (this->*entry.button).lock();
    if (!button) continue;
    // The captures are copied pointers, and label and scene point at string literals, so the
    // callback needs neither this component nor the table row to stay alive.
    button->bindFunction([director, label = entry.logLabel, scene = entry.sceneName](CheckButton& b) {
      b.logger().log(label, " ", b.onoff() ? "true" : "false");
      director->loadScene(scene);
    });
  }
}

}  // namespace vl
