/*
 * Flips a boolean on each completed touch and keeps it in step with an optional property of
 * another component. Enabling registers three touch handlers under this object as their key, and
 * disabling removes them by that key. Touch end and the per-frame poll are the two places that
 * change _onoff, and both repaint through refreshByOnOff. The bound component is held weakly, so
 * once it is destroyed the button counts as unbound.
 */
#include "demo/check_button.h"

#include "demo/hex_colour.h"
#include "engine/core/engine_context.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflection.h"
#include "engine/input/event_touch.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "geometry/builders/useful_tools.h"

namespace vl {
namespace {

// Must list the same events that onEnable registers, since onDisable removes handlers by walking
// this array.
constexpr NodeEvent kTouchEvents[] = {NodeEvent::TouchStart, NodeEvent::TouchEnd, NodeEvent::TouchCancel};

}  // namespace

void CheckButton::bindFunction(Callback callback) {
  if (!callback) {
    warn("CheckButton bindFunction: the argument is not a function; the previous callback is kept");
    return;
  }
  _func = std::move(callback);
}

void CheckButton::bindProperty(Component* target, std::string_view key) {
  if (!target || key.empty() || target->weak_from_this().expired()) {
    error("CheckButton bind error: target or propertyKey is null");
    return;
  }
  const Value value = UsefulTools::safeGetValue(*target, key);
  // An empty value alone is not proof of a missing property: one that has a getter passes here and
  // is rejected by the boolean check below.
  if (!UsefulTools::hasGetter(*target, key) && isNone(value)) {
    error("CheckButton bind error: target has no property ", key);
    return;
  }
  if (!std::holds_alternative<bool>(value)) {
    error("CheckButton bind error: target property ", key, " is not a boolean");
    return;
  }
  _target = target->weak_from_this();
  _propertyKey = std::string(key);
  // The state is not read here: the next frame's synchronisation adopts it.
  refreshByOnOff();
}

Label* CheckButton::captionLabel() const {
  auto desc = node_desc.lock();
  return desc ? desc->getComponent<Label>() : nullptr;
}

void CheckButton::refreshByOnOff() {
  if (!node()) return;
  node()->setScale(1, 1, 1);
  if (auto* plate = node()->getComponent<Sprite>()) plate->setColor(hexColour(kPlateColour));
  Label* caption = captionLabel();
  if (!caption) return;
  caption->setColor(hexColour(kCaptionOnColour));
  // Unbound, the caption keeps the on colour whatever _onoff holds; binding while _onoff is false
  // turns it from #F4FFB8 to #7A7F66.
  if (bound()) caption->setColor(hexColour(_onoff ? kCaptionOnColour : kCaptionOffColour));
}

void CheckButton::onTouchStart(EventTouch*) {
  node()->setScale(kPressedScale, kPressedScale, 1);
  if (auto* plate = node()->getComponent<Sprite>()) plate->setColor(kPressedColour);
}

void CheckButton::onTouchEnd(EventTouch*) {
  _onoff = !_onoff;
  refreshByOnOff();
  if (bound())
    if (auto target = _target.lock())
      if (EngineContext* engine = target->engine()) engine->classes().set(*target, _propertyKey, Value(_onoff));
  if (_func) {
    // The callback may load a scene and so destroy this button: keep it and the callback alive
    // for the length of the call.
    auto keepAlive = weak_from_this().lock();
    // Called through a copy, so a callback that rebinds this button does not replace the function
    // object while it runs.
    Callback callback = _func;
    callback(*this);
  }
}

void CheckButton::onTouchCancel(EventTouch*) { refreshByOnOff(); }

void CheckButton::onEnable() {
  Node* n = node();
  n->on(NodeEvent::TouchStart, [this](const NodeEventArgs& e) { onTouchStart(e.touch); }, this);
  n->on(NodeEvent::TouchEnd, [this](const NodeEventArgs& e) { onTouchEnd(e.touch); }, this);
  n->on(NodeEvent::TouchCancel, [this](const NodeEventArgs& e) { onTouchCancel(e.touch); }, this);
  refreshByOnOff();
}

void CheckButton::onDisable() {
  for (NodeEvent type : kTouchEvents) node()->offAll(type, this);
}

void CheckButton::update(float) {
  if (!bound()) return;
  auto target = _target.lock();
  const Value value = UsefulTools::safeGetValue(*target, _propertyKey);
  const bool* state = std::get_if<bool>(&value);
  // Without the equality test each frame would repaint and wipe out the pressed look set by
  // onTouchStart.
  if (!state || *state == _onoff) return;
  _onoff = *state;
  refreshByOnOff();
}

}  // namespace vl
