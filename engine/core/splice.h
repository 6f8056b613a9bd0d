// splice.h — replacing a run of a list by another run of any length in place: what a change to a
// stretch of a long list (a strip's points, a mesh's vertices) writes, instead of the whole list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace vl {

/// list[first, first + removed) becomes `added`; what follows moves along. The caller keeps the
/// range within the list.
template <class T>
void spliceRange(std::vector<T>& list, std::size_t first, std::size_t removed, std::span<const T> added) {
  const std::size_t common = std::min(removed, added.size());
  std::copy(added.begin(), added.begin() + static_cast<std::ptrdiff_t>(common),
            list.begin() + static_cast<std::ptrdiff_t>(first));
  const auto at = list.begin() + static_cast<std::ptrdiff_t>(first + common);
  if (removed > common)
    list.erase(at, at + static_cast<std::ptrdiff_t>(removed - common));
  else
    list.insert(at, added.begin() + static_cast<std::ptrdiff_t>(common), added.end());
}

}  // namespace vl
