/*
 * Streams through a fresh ostringstream, so no caller's precision or flags apply; a point reads
 * (1.5, -2).
 */
#include "engine/physics2d/quoted.h"

#include <sstream>

namespace vl {

std::string quoted(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string quoted(Vec2 point) {
  std::ostringstream out;
  out << '(' << point.x << ", " << point.y << ')';
  return out.str();
}

}  // namespace vl
