// input_system.h — pointer events in, node touch events out.
//
// The platform pushes pointer events as they arrive (canvas pixels, x right, y down from the
// canvas's top-left; `id` tells simultaneous pointers apart, the mouse is one pointer). Once per
// frame, first thing, the director calls dispatchInput(scene), which turns the queue into touch
// events on the running scene's nodes:
//
//   down    touch-start on the topmost touchable node under the pointer. Cameras are tried from
//           the highest priority down and, within a camera, nodes in reverse draw order; a node
//           is touchable when it is active, its layer is in that camera's visibility, its touch
//           area holds the point, and it listens to at least one touch event. The touch area is
//           where the node is drawn (touch_area.h): the triangles of a mesh it draws, else its
//           enabled UITransform's rectangle (world transform inverted: rotation and scale count).
//           Nodes that do not listen never block the ones below.
//   move    touch-move to the node the touch started on (nothing when it started on no node).
//   up      touch-end to that node when released inside its touch area, touch-cancel otherwise.
//   cancel  touch-cancel to that node.
// A touch whose node was destroyed, deactivated or removed from the scene is cancelled at its
// next event (if the node still exists it gets the touch-cancel). Touches do not bubble: only
// the touched node hears them.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node.h"

namespace vl {

class Camera;
class View;

enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
  PointerPhase phase = PointerPhase::Down;
  int id = 0;
  Vec2 pixel;  // canvas pixels, y down
};

class InputSystem {
 public:
  /// Pixels become design units through `view` (the engine's canvas size).
  explicit InputSystem(const View& view) : view_(view) {}
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  void push(const PointerEvent& e) { queue_.push_back(e); }
  void pointerDown(int id, float xPx, float yPx) { push({PointerPhase::Down, id, {xPx, yPx}}); }
  void pointerMove(int id, float xPx, float yPx) { push({PointerPhase::Move, id, {xPx, yPx}}); }
  void pointerUp(int id, float xPx, float yPx) { push({PointerPhase::Up, id, {xPx, yPx}}); }
  void pointerCancel(int id, float xPx, float yPx) { push({PointerPhase::Cancel, id, {xPx, yPx}}); }

  /// Delivers the queued events to the running scene (FrameSystems::dispatchInput); without
  /// one they are dropped.
  void dispatchInput(Node* runningScene);
  /// Same, against a given scene root.
  void dispatch(Node& scene);
  /// Forgets queued events and touches in progress (scene reset, tests).
  void reset();

  /// The topmost touchable node under `pixel` and the camera that sees it; nullptr when none.
  Node* pick(Node& scene, Vec2 pixel, Camera** cameraOut = nullptr) const;
  size_t activeTouches() const { return touches_.size(); }

 private:
  struct Touch {
    int id = 0;
    std::weak_ptr<Node> target;
    std::weak_ptr<Component> camera;
    Vec2 lastPixel;
    Vec2 lastLocation;
    Vec2 startLocation;
  };
  void begin(Node& scene, const PointerEvent& e);
  void continueTouch(Node& scene, const PointerEvent& e);
  Touch* find(int id);

  const View& view_;
  std::vector<PointerEvent> queue_;
  std::vector<Touch> touches_;
};

}  // namespace vl
