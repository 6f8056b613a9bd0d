// slot_map.h — storage behind the physics handles: an index plus a generation that is bumped
// whenever a slot is freed, so an old handle never reaches a new object. Internal.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vl {

template <class T>
class SlotMap {
 public:
  struct Key {
    uint32_t index = 0;
    uint32_t generation = 0;
  };

  Key insert(T value) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.push_back({});
    }
    Slot& s = slots_[index];
    s.value = std::move(value);
    ++size_;
    return {index, s.generation};
  }

  T* get(uint32_t index, uint32_t generation) {
    if (index >= slots_.size() || generation == 0) return nullptr;
    Slot& s = slots_[index];
    return s.value && s.generation == generation ? &*s.value : nullptr;
  }
  const T* get(uint32_t index, uint32_t generation) const {
    return const_cast<SlotMap*>(this)->get(index, generation);
  }
  /// The live value in a slot, whatever its generation (for Box2D's back references).
  T* at(uint32_t index) { return index < slots_.size() && slots_[index].value ? &*slots_[index].value : nullptr; }
  uint32_t generationAt(uint32_t index) const { return index < slots_.size() ? slots_[index].generation : 0; }

  bool erase(uint32_t index, uint32_t generation) {
    if (!get(index, generation)) return false;
    Slot& s = slots_[index];
    s.value.reset();
    if (++s.generation == 0) s.generation = 1;  // 0 stays "never valid"
    free_.push_back(index);
    --size_;
    return true;
  }

  size_t size() const { return size_; }
  uint32_t capacity() const { return static_cast<uint32_t>(slots_.size()); }

 private:
  struct Slot {
    std::optional<T> value;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t size_ = 0;
};

}  // namespace vl
