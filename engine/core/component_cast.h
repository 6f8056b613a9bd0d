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

#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/component.h"

namespace vl {

/// Remembers one answer per concrete class, as a short list: a scene has a few dozen classes at
/// most, and comparing type_info addresses is cheaper than hashing their names.
template <class Answer> class ClassAnswers {
 public:
  /// The answer for `c`'s class, from `find(c)` the first time the class is met.
  template <class Find> Answer get(const Component& c, const Find& find) {
    const std::type_info* type = &typeid(c);
    for (const auto& [known, answer] : answers_)
      if (known == type) return answer;
    answers_.emplace_back(type, find(c));
    return answers_.back().second;
  }

 private:
  std::vector<std::pair<const std::type_info*, Answer>> answers_;
};

template <class T> class ComponentCast {
 public:
  T* operator()(Component& c) {
    const bool isA = isA_.get(c, [](const Component& k) { return dynamic_cast<const T*>(&k) != nullptr; });
    return isA ? static_cast<T*>(&c) : nullptr;
  }

 private:
  ClassAnswers<bool> isA_;
};

}  // namespace vl
