// debug_shapes.h — "vl.DebugShapes": lines and convex fills in world space, for debug drawing.
//
// The 2D physics debug drawer puts one on the node "PHYSICS_2D_DEBUG_DRAW" and refills it every
// step. Shapes are drawn where the node sits in the tree, for cameras that see the node's layer,
// in world coordinates (design units): the node's own transform is ignored. Lines are quads of
// `lineWidth` world units; fills are fans, so give them convex polygons (Box2D's shapes are).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vl {

class DebugShapes : public Component {
  VL_COMPONENT("vl.DebugShapes")

 public:
  struct Shape {
    std::vector<Vec2> points;  // world space
    bool closed = false;
    Color stroke = Color::white();
    bool filled = false;
    Color fill{255, 255, 255, 64};
  };

  float lineWidth = 2;

  void clear() { shapes_.clear(); }
  void addPolyline(std::vector<Vec2> points, Color stroke, bool closed = false);
  void addPolygon(std::vector<Vec2> points, Color fill, Color stroke);
  void addCircle(Vec2 centre, float radius, Color fill, Color stroke, int segments = 24);
  void addSegment(Vec2 a, Vec2 b, Color stroke) { addPolyline({a, b}, stroke); }
  const std::vector<Shape>& shapes() const { return shapes_; }

 private:
  std::vector<Shape> shapes_;
};

struct DebugVertex {
  Vec2 position;
  Color color;
};

/// Triangles (three vertices each) for the shapes: fills first, then strokes.
std::vector<DebugVertex> tessellateDebugShapes(const std::vector<DebugShapes::Shape>& shapes, float lineWidth);

}  // namespace vl
