// check_button.h — "CheckButton": the demo's one button, a tinted plate with a caption that
// flips an on/off state on every tap.
//
// A tap (touch-start then touch-end on the node) inverts the state, restores the idle look,
// writes the state into a bound boolean property, then calls the bound callback with the button
// (which reads the new state through onoff()). A cancelled touch only restores the look.
//
//   button->bindFunction([](CheckButton& b) { vl::log("toggled: ", b.onoff()); });
//   button->bindProperty(someComponent, "someBoolProperty");   // optional mirror
//
// A bound property is polled every frame: a change made elsewhere is adopted within one frame,
// without calling the callback. Binding errors go to the console; the button keeps its binding.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/value.h"

namespace vl {

struct EventTouch;
class Label;

class CheckButton : public Component {
  VL_COMPONENT("CheckButton")

 public:
  using Callback = std::function<void(CheckButton&)>;

  /// The caption node; its Label's colour shows the state (serialized).
  NodeRef node_desc;

  bool onoff() const { return _onoff; }

  /// Sets the callback; an empty function is reported and the previous callback kept.
  void bindFunction(Callback callback);
  /// Mirrors the state into `target`'s boolean property `key` (see the header comment).
  void bindProperty(Component* target, std::string_view key);
  /// Restores the idle look (scale 1, plate and caption colours) from the state.
  void refreshByOnOff();

  void onTouchStart(EventTouch* event);
  void onTouchEnd(EventTouch* event);
  void onTouchCancel(EventTouch* event);

  // Fixed colours of the plate and the caption; the pressed plate takes the engine's grey.
  static constexpr std::string_view kPlateColour = "#092B00";
  static constexpr std::string_view kCaptionOnColour = "#F4FFB8";
  static constexpr std::string_view kCaptionOffColour = "#7A7F66";
  static constexpr Color kPressedColour{127, 127, 127, 255};
  static constexpr float kPressedScale = 0.98f;

 protected:
  void onEnable() override;
  void onDisable() override;
  void update(float dt) override;

 private:
  bool bound() const { return !_target.expired() && !_propertyKey.empty(); }
  Label* captionLabel() const;

  bool _onoff = false;
  Callback _func;
  std::weak_ptr<Component> _target;
  std::string _propertyKey;
};

}  // namespace vl
