// debug_draw_list.h — the physics world's debug shapes of one frame, in pixel space.
//
// Each call of PhysicsWorld2D::collectDebugDraw clears the list and refills it from the current
// state, so it always describes one frame. The engine turns it into a mesh under the scene node
// "PHYSICS_2D_DEBUG_DRAW"; the physics layer draws nothing itself. Colours are Box2D's (static
// green-grey, dynamic pink, kinematic blue, sleeping grey).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace vl {

struct DebugPrimitive {
  enum class Kind : uint8_t { LineLoop, FilledPolygon, Circle, FilledCircle, Segment, Point };
  Kind kind = Kind::LineLoop;
  uint32_t first = 0;  ///< first point in DebugDrawList::points (LineLoop, FilledPolygon, Segment, Point)
  uint32_t count = 0;  ///< number of those points
  Vec2 center;         ///< px (circles)
  float radius = 0;    ///< px (circles; for Point, the size in px)
  Vec2 axis;           ///< unit direction (filled circles: the body's x axis)
  Color color;
};

/// One frame of debug shapes: primitives refer to ranges of one shared point list (px, world).
struct DebugDrawList {
  std::vector<DebugPrimitive> primitives;
  std::vector<Vec2> points;

  void clear() {
    primitives.clear();
    points.clear();
  }
};

}  // namespace vl
