#include "geometry/components/move_with_touch.h"

#include "engine/core/node.h"
#include "engine/input/event_touch.h"

namespace vl {
namespace {

constexpr NodeEvent kTouchEvents[] = {NodeEvent::TouchStart, NodeEvent::TouchMove, NodeEvent::TouchEnd,
                                      NodeEvent::TouchCancel};

}  // namespace

void MoveWithTouch::onTouchStart(EventTouch*) {}

void MoveWithTouch::onTouchMove(EventTouch* event) {
  if (!event) return;
  Node* target = event->target ? event->target : node();
  const Vec2 d = event->getDelta();
  Vec3 p = target->position();
  target->setPosition(p.x + d.x, p.y + d.y, p.z);
}

void MoveWithTouch::onTouchEnd(EventTouch*) {}

void MoveWithTouch::onEnable() {
  Node* n = node();
  n->on(NodeEvent::TouchStart, [this](const NodeEventArgs& e) { onTouchStart(e.touch); }, this);
  n->on(NodeEvent::TouchMove, [this](const NodeEventArgs& e) { onTouchMove(e.touch); }, this);
  n->on(NodeEvent::TouchEnd, [this](const NodeEventArgs& e) { onTouchEnd(e.touch); }, this);
  n->on(NodeEvent::TouchCancel, [this](const NodeEventArgs& e) { onTouchEnd(e.touch); }, this);
}

void MoveWithTouch::onDisable() {
  for (NodeEvent type : kTouchEvents) node()->offAll(type, this);
}

}  // namespace vl
