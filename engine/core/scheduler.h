// scheduler.h — deferred callbacks: "on the next frame" and "after a delay".
//
// Callbacks run in the frame's scheduled-callbacks phase (after physics, before rendering). A
// callback tied to a component does not run once that component is destroyed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace vl {

class Component;

class Scheduler {
 public:
  static Scheduler& instance();

  /// Runs `fn` after `delaySeconds` (0: on the next frame's callback phase).
  void scheduleOnce(std::function<void()> fn, float delaySeconds = 0, const Component* owner = nullptr);
  /// Advances time by `dt` and runs what is due. Callbacks scheduled while running wait for the
  /// next call.
  void tick(float dt);
  void clear();
  size_t pending() const { return items_.size(); }

 private:
  struct Item {
    std::function<void()> fn;
    float remaining;
    bool owned;
    std::weak_ptr<const Component> owner;
  };
  std::vector<Item> items_;
};

}  // namespace vl
