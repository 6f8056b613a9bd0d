#include "engine/input/touch_area.h"

#include "engine/assets/mesh.h"
#include "engine/ui/label.h"
#include "engine/ui/mesh_renderer.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_transform.h"

namespace vl {
namespace {

Vec2 toWorld(const Mat4& world, const std::vector<float>& positions, uint32_t vertex) {
  const Vec3 p = world.transformPoint({positions[3 * vertex], positions[3 * vertex + 1], positions[3 * vertex + 2]});
  return {p.x, p.y};
}

/// Any viewer-facing (counter-clockwise in the world, y up) triangle of `mesh`, placed by
/// `world`, holds the point. Back faces and slivers of no area are culled when drawn, so they
/// hold nothing.
bool drawnTrianglesContain(const Mesh& mesh, const Mat4& world, Vec2 point) {
  const MeshData& data = mesh.data();
  const auto& idx = data.indices;
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    const Vec2 a = toWorld(world, data.positions, idx[t]);
    const Vec2 b = toWorld(world, data.positions, idx[t + 1]);
    const Vec2 c = toWorld(world, data.positions, idx[t + 2]);
    if (!((b - a).cross(c - a) > 0)) continue;  // back face, no area, or not finite
    if ((b - a).cross(point - a) >= 0 && (c - b).cross(point - b) >= 0 && (a - c).cross(point - c) >= 0) return true;
  }
  return false;
}

bool drawsIntoItsRectangle(const Node& node) {
  const auto* sprite = node.getComponent<Sprite>();
  const auto* label = node.getComponent<Label>();
  return (sprite && sprite->enabled()) || (label && label->enabled());
}

bool rectangleContains(const Node& node, Vec2 worldPoint) {
  const auto* box = node.getComponent<UITransform>();
  return box && box->enabled() && box->hitTest(worldPoint);
}

}  // namespace

bool touchAreaContains(const Node& node, Vec2 worldPoint) {
  if (!worldPoint.isFinite()) return false;
  const auto renderers = node.getComponents<MeshRenderer>();
  if (renderers.empty() || !node.getComponent<UIMeshRenderer>()) return rectangleContains(node, worldPoint);
  const Mat4& world = node.worldMatrix();
  bool inside = false;
  for (const MeshRenderer* renderer : renderers)
    renderer->forEachDrawnMesh([&](const std::shared_ptr<Mesh>& mesh, const Material&) {
      inside = inside || drawnTrianglesContain(*mesh, world, worldPoint);
    });
  if (inside) return true;
  return drawsIntoItsRectangle(node) && rectangleContains(node, worldPoint);
}

}  // namespace vl
