/*
 * Turns queued pointer events into touch events emitted on nodes. dispatch() takes the queue and
 * hands a down to begin(), which uses pick() to find a node and its camera and records a Touch;
 * the other phases go to continueTouch(), which looks that record up by pointer id. The record
 * fixes target and camera for the whole touch but holds them weakly, so both are locked again at
 * each event. Records are added, updated or erased before emit() runs the handlers.
 */
#include "engine/input/input_system.h"

#include <algorithm>

#include "engine/input/event_touch.h"
#include "engine/input/touch_area.h"
#include "engine/ui/camera.h"
#include "engine/ui/render_order.h"
#include "engine/ui/view.h"

namespace vl {
namespace {

bool listensToTouch(const Node& n) {
  return n.hasListeners(NodeEvent::TouchStart) || n.hasListeners(NodeEvent::TouchMove) ||
         n.hasListeners(NodeEvent::TouchEnd) || n.hasListeners(NodeEvent::TouchCancel);
}

bool touchable(const Node& n, Vec2 world) { return listensToTouch(n) && touchAreaContains(n, world); }

/// Still a valid touch target: alive, active and in the scene being dispatched to.
bool stillThere(const Node& n, const Node& scene) {
  return n.isValid() && !n.pendingDestroy() && n.activeInHierarchy() && const_cast<Node&>(n).root() == &scene;
}

}  // namespace

void InputSystem::reset() {
  queue_.clear();
  touches_.clear();
}

InputSystem::Touch* InputSystem::find(int id) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
  return it == touches_.end() ? nullptr : &*it;
}

Node* InputSystem::pick(Node& scene, Vec2 pixel, Camera** cameraOut) const {
  auto cams = camerasByPriority(scene);
  for (auto c = cams.rbegin(); c != cams.rend(); ++c) {
    Camera* cam = *c;
    if (cam->visibility() == 0) continue;
    const Vec2 world = cam->screenToWorld(pixel, view_);
    Node* hit = nullptr;
    // The last node drawn that contains the point is the topmost.
    forEachDrawnNode(scene, cam->visibility(), [&](Node& n, float) {
      if (touchable(n, world)) hit = &n;
    });
    if (hit) {
      if (cameraOut) *cameraOut = cam;
      return hit;
    }
  }
  return nullptr;
}

void InputSystem::dispatchInput(Node* runningScene) {
  if (runningScene) dispatch(*runningScene);
  else queue_.clear();
}

void InputSystem::dispatch(Node& scene) {
  // Handlers may push events or load scenes; work on this frame's events only.
  std::vector<PointerEvent> events;
  events.swap(queue_);
  for (const PointerEvent& e : events) {
    if (!e.pixel.isFinite()) continue;
    if (e.phase == PointerPhase::Down) begin(scene, e);
    else continueTouch(scene, e);
  }
}

void InputSystem::begin(Node& scene, const PointerEvent& e) {
  if (Touch* old = find(e.id)) {
    // A down without an up for the same pointer: the old touch is taken away.
    PointerEvent cancel{PointerPhase::Cancel, e.id, old->lastPixel};
    // Reusing the last pixel makes the cancel's delta zero. The call also erases the old record,
    // which keeps one Touch per id.
    continueTouch(scene, cancel);
  }
  Camera* cam = nullptr;
  Node* hit = pick(scene, e.pixel, &cam);
  if (!hit) return;
  Touch t;
  t.id = e.id;
  t.target = hit->self();
  t.camera = cam->self();
  t.lastPixel = e.pixel;
  t.lastLocation = t.startLocation = cam->screenToWorld(e.pixel, view_);
  touches_.push_back(t);

  EventTouch ev;
  ev.type = NodeEvent::TouchStart;
  ev.touchId = e.id;
  ev.location = ev.previousLocation = ev.startLocation = t.startLocation;
  ev.screenLocation = e.pixel;
  ev.target = hit;
  // A handler may drop the node from the scene; this owner keeps it, and the raw ev.target, alive
  // until emit() returns.
  auto keep = hit->self();
  hit->emit(NodeEvent::TouchStart, {0, &ev});
}

void InputSystem::continueTouch(Node& scene, const PointerEvent& e) {
  Touch* t = find(e.id);
  if (!t) return;  // started on no node, or hover without a press
  // Copied because the erase below invalidates t, while the event still needs the old positions.
  Touch touch = *t;
  auto target = touch.target.lock();
  auto camComp = std::dynamic_pointer_cast<Camera>(touch.camera.lock());
  const bool ends = e.phase != PointerPhase::Move;
  const bool gone = !target || !stillThere(*target, scene);
  // Erased ahead of the emit, so a handler already sees an ended touch gone from activeTouches().
  if (ends || gone) std::erase_if(touches_, [&](const Touch& x) { return x.id == e.id; });

  // Units: the camera that found the node; without it, plain design units.
  const float k = camComp ? camComp->worldUnitsPerPixel(view_) : view_.unitsPerPixel();
  const Vec2 location = camComp ? camComp->screenToWorld(e.pixel, view_) : touch.lastLocation;
  EventTouch ev;
  ev.touchId = e.id;
  ev.location = location;
  ev.previousLocation = touch.lastLocation;
  ev.startLocation = touch.startLocation;
  // Pixel y grows downward, so its difference is taken the other way round: moving from y 100 to
  // 90 with k = 0.5 gives +5, upward.
  ev.delta = {(e.pixel.x - touch.lastPixel.x) * k, (touch.lastPixel.y - e.pixel.y) * k};
  ev.screenLocation = e.pixel;
  ev.target = target.get();

  if (gone) {
    if (target && target->isValid()) {
      ev.type = NodeEvent::TouchCancel;
      target->emit(NodeEvent::TouchCancel, {0, &ev});
    }
    return;
  }
  if (e.phase == PointerPhase::Move) {
    // Looked up again and never null here: a move on a target that is still there skipped the
    // erase. Storing the position now makes the next event's delta start from this one.
    t = find(e.id);
    t->lastPixel = e.pixel;
    t->lastLocation = location;
    ev.type = NodeEvent::TouchMove;
  } else if (e.phase == PointerPhase::Up) {
    ev.type = touchAreaContains(*target, location) ? NodeEvent::TouchEnd : NodeEvent::TouchCancel;
  } else {
    ev.type = NodeEvent::TouchCancel;
  }
  target->emit(ev.type, {0, &ev});
}

}  // namespace vl
