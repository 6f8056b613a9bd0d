#include "engine/core/scheduler.h"

#include "engine/core/component.h"

namespace vl {

void Scheduler::scheduleOnce(std::function<void()> fn, float delaySeconds, const Component* owner) {
  Item item{std::move(fn), delaySeconds, frame_, owner != nullptr, {}};
  if (owner) item.owner = owner->weak_from_this();
  items_.push_back(std::move(item));
}

void Scheduler::tick(float dt) {
  auto items = std::move(items_);
  items_.clear();
  std::vector<Item> keep;
  for (auto& it : items) {
    if (it.scheduledIn == frame_) {  // scheduled during this frame: wait for the next one
      keep.push_back(std::move(it));
      continue;
    }
    it.remaining -= dt;
    if (it.remaining > 0) {
      keep.push_back(std::move(it));
      continue;
    }
    if (it.owned) {
      auto owner = it.owner.lock();
      if (!owner || owner->pendingDestroy()) continue;
    }
    it.fn();
  }
  // What was scheduled during the callbacks goes after the survivors.
  for (auto& n : items_) keep.push_back(std::move(n));
  items_ = std::move(keep);
}

void Scheduler::clear() { items_.clear(); }

}  // namespace vl
