/*
 * Turns Box2D's debug callbacks, in metres and float colours, into pixel-space primitives with
 * 8-bit channels. Polygons, segments and points go through addPoints, which stores their vertices
 * in the shared point list and records the range; circles carry centre and radius themselves.
 * Calls only append, so whoever owns the frame clears the list.
 */
#include "engine/physics2d/debug_draw.h"

#include <algorithm>

#include "engine/physics2d/physics_settings.h"

namespace vl {
namespace {

Vec2 toPixels(const b2Vec2& v) { return {v.x * kPixelsPerMetre, v.y * kPixelsPerMetre}; }

uint8_t channel(float c) { return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); }

Color toColor(const b2Color& c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

}  // namespace

void PhysicsDebugDraw::addPoints(DebugPrimitive::Kind kind, const b2Vec2* vertices, int32 count, const b2Color& color) {
  DebugPrimitive p;
  p.kind = kind;
  // Read before the points are appended: with 4 points stored, a triangle gets first 4, count 3.
  // An index survives the vector's reallocation.
  p.first = static_cast<uint32_t>(list_.points.size());
  p.count = static_cast<uint32_t>(std::max(count, 0));
  p.color = toColor(color);
  for (int32 i = 0; i < count; ++i) list_.points.push_back(toPixels(vertices[i]));
  list_.primitives.push_back(p);
}

void PhysicsDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
  addPoints(DebugPrimitive::Kind::LineLoop, vertices, vertexCount, color);
}

void PhysicsDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
  addPoints(DebugPrimitive::Kind::FilledPolygon, vertices, vertexCount, color);
}

void PhysicsDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
  DebugPrimitive p;
  p.kind = DebugPrimitive::Kind::Circle;
  p.center = toPixels(center);
  p.radius = radius * kPixelsPerMetre;
  p.axis = {1, 0};
  p.color = toColor(color);
  list_.primitives.push_back(p);
}

void PhysicsDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) {
  DebugPrimitive p;
  p.kind = DebugPrimitive::Kind::FilledCircle;
  p.center = toPixels(center);
  p.radius = radius * kPixelsPerMetre;
  // A direction, so it is not scaled to pixels.
  p.axis = {axis.x, axis.y};
  p.color = toColor(color);
  list_.primitives.push_back(p);
}

void PhysicsDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
  const b2Vec2 ends[2] = {p1, p2};
  addPoints(DebugPrimitive::Kind::Segment, ends, 2, color);
}

void PhysicsDebugDraw::DrawTransform(const b2Transform& xf) {
  // Box2D draws a body frame as two short axes: red x, green y, 0.4 m long.
  const float axisLength = 0.4f;
  // Still in metres: addPoints does the scaling.
  DrawSegment(xf.p, xf.p + axisLength * xf.q.GetXAxis(), b2Color(1, 0, 0));
  DrawSegment(xf.p, xf.p + axisLength * xf.q.GetYAxis(), b2Color(0, 1, 0));
}

void PhysicsDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
  addPoints(DebugPrimitive::Kind::Point, &p, 1, color);
  // Already in pixels, so unscaled; back() is the primitive addPoints just pushed.
  list_.primitives.back().radius = size;
}

}  // namespace vl
