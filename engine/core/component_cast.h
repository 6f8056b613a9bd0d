// component_cast.h — dynamic_cast to one component class, answered once per concrete class.
//
// A frame that looks for one kind of component on thousands of nodes would otherwise spend most
// of its time in dynamic_cast, which compares type names class by class. The answer depends only
// on the component's concrete class, so it is found with dynamic_cast the first time a class is
// met and looked up from then on. Keep one for the length of a pass (or longer: it holds no
// pointers to components).
//
//   ComponentCast<UIOpacity> asOpacity;
//   if (UIOpacity* o = asOpacity(*component)) ...
#pragma once

#include <array>
#include <cstdint>
#include <typeinfo>

#include "engine/core/component.h"

namespace vl {

/// Remembers one answer per concrete class in a small table keyed by the class's type_info
/// address: a scene has a few dozen classes at most, and a frame asks about every component of
/// thousands of nodes, so the look-up is one or two probes rather than a search of every class met.
template <class Answer> class ClassAnswers {
 public:
  /// The answer for `c`'s class, from `find(c)` the first time the class is met.
  template <class Find> Answer get(const Component& c, const Find& find) {
    const std::type_info* type = &typeid(c);
    size_t i = slotOf(type);
    for (size_t probe = 0; probe < kSlots; ++probe, i = (i + 1) % kSlots) {
      Slot& s = slots_[i];
      if (s.type == type) return s.answer;
      if (!s.type) {
        s = {type, find(c)};
        return s.answer;
      }
    }
    return find(c);  // more classes than slots: asked every time
  }

 private:
  static constexpr size_t kSlots = 64;
  static size_t slotOf(const std::type_info* type) {
    const auto bits = reinterpret_cast<uintptr_t>(type);
    return ((bits >> 3) ^ (bits >> 9)) % kSlots;
  }
  struct Slot {
    const std::type_info* type = nullptr;
    Answer answer{};
  };
  std::array<Slot, kSlots> slots_{};
};

template <class T> class ComponentCast {
 public:
  T* operator()(Component& c) {
    const bool isA = isA_.get(c, [](const Component& k) { return dynamic_cast<const T*>(&k) != nullptr; });
    return isA ? static_cast<T*>(&c) : nullptr;
  }

  /// The first of `node`'s components that is a T and not being destroyed, as
  /// Node::getComponent finds it (a template, so this header needs no node.h).
  template <class Node>
  T* first(const Node& node) {
    for (const auto& c : node.components())
      if (T* t = (*this)(*c); t && !c->pendingDestroy()) return t;
    return nullptr;
  }

 private:
  ClassAnswers<bool> isA_;
};

}  // namespace vl
