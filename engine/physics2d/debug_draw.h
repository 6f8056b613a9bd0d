// debug_draw.h — the b2Draw that PhysicsWorld2D hands to Box2D: it converts every call to pixel
// space and appends it to a DebugDrawList. Internal to the physics layer; users read the list.
#pragma once

#include <box2d/b2_draw.h>

#include "engine/physics2d/debug_draw_list.h"

namespace vl {

class PhysicsDebugDraw final : public b2Draw {
 public:
  DebugDrawList& list() { return list_; }
  const DebugDrawList& list() const { return list_; }

  void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
  void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
  void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
  void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
  void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
  void DrawTransform(const b2Transform& xf) override;
  void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

 private:
  void addPoints(DebugPrimitive::Kind kind, const b2Vec2* vertices, int32 count, const b2Color& color);
  DebugDrawList list_;
};

}  // namespace vl
