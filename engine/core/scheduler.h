// scheduler.h — deferred callbacks: "on the next frame" and "after a delay".
//
// Callbacks run in the frame's scheduled-callbacks phase (after physics, before rendering). A
// callback tied to a component does not run once that component is destroyed. The scheduler is
// the engine's; components reach it through their node (EngineContext::scheduler).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vl {

class Component;

class Scheduler {
 public:
  /// Runs `fn` after `delaySeconds` (0: on the next frame's callback phase).
  void scheduleOnce(std::function<void()> fn, float delaySeconds = 0, const Component* owner = nullptr);
  /// Marks the start of a frame (the director calls it first thing in every frame).
  void beginFrame() { ++frame_; }
  /// Advances time by `dt` and runs what is due. Callbacks scheduled during the current frame
  /// (or while this call runs) only start counting down in the next frame.
  void tick(float dt);
  void clear();
  size_t pending() const { return items_.size(); }

 private:
  struct Item {
    std::function<void()> fn;
    float remaining;
    uint64_t scheduledIn;  // frame number when scheduled
    bool owned;
    std::weak_ptr<const Component> owner;
  };
  std::vector<Item> items_;
  uint64_t frame_ = 0;
};

}  // namespace vl
