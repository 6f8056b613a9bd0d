/*
 * Lets a touch drag a node. Enabling the component subscribes its handlers on the node under the
 * component's own pointer, and disabling removes them by that same pointer. Touch start and end
 * mark the drag's limits in the edit history, if the engine has one, while the moves between them
 * only change the position.
 */
#include "geometry/components/move_with_touch.h"

#include "engine/core/edit_history.h"
#include "engine/core/engine_context.h"
#include "engine/core/node.h"
#include "engine/input/event_touch.h"

namespace vl {
namespace {

// Must name each event that onEnable subscribes to, since onDisable walks this list; a handler
// missed here would stay registered with its captured this.
constexpr NodeEvent kTouchEvents[] = {NodeEvent::TouchStart, NodeEvent::TouchMove, NodeEvent::TouchEnd,
                                      NodeEvent::TouchCancel};

/// The engine's edit history, which keeps a whole drag as one step while studio editing is on.
EditHistory* editsOf(const Node& node) {
  EngineContext* engine = node.engine();
  return engine ? engine->find<EditHistory>() : nullptr;
}

}  // namespace

void MoveWithTouch::onTouchStart(EventTouch*) {
  if (EditHistory* edits = editsOf(*node())) edits->dragStarted(*node());
}

void MoveWithTouch::onTouchMove(EventTouch* event) {
  if (!event) return;
  Node* target = event->target ? event->target : node();
  const Vec2 d = event->getDelta();
  Vec3 p = target->position();
  target->setPosition(p.x + d.x, p.y + d.y, p.z);
}

void MoveWithTouch::onTouchEnd(EventTouch*) {
  if (EditHistory* edits = editsOf(*node())) edits->dragEnded(*node());
}

void MoveWithTouch::onEnable() {
  Node* n = node();
  n->on(NodeEvent::TouchStart, [this](const NodeEventArgs& e) { onTouchStart(e.touch); }, this);
  n->on(NodeEvent::TouchMove, [this](const NodeEventArgs& e) { onTouchMove(e.touch); }, this);
  n->on(NodeEvent::TouchEnd, [this](const NodeEventArgs& e) { onTouchEnd(e.touch); }, this);
  // A cancelled touch closes the drag as a normal end does, so a dragStarted is still followed by
  // its dragEnded.
  n->on(NodeEvent::TouchCancel, [this](const NodeEventArgs& e) { onTouchEnd(e.touch); }, this);
}

void MoveWithTouch::onDisable() {
  for (NodeEvent type : kTouchEvents) node()->offAll(type, this);
}

}  // namespace vl
