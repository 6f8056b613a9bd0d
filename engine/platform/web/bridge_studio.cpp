// The studio panel's view of what is drawn: which node is drawn at a canvas pixel, and where a
// node's drawing lies on the canvas, so that the panel can select by clicking and outline the
// selection (webapp/src/studio/, which wraps these as cc.studio.pick and cc.studio.outline).
//
//   Module.studioPick(x, y)    path of the topmost node drawn at canvas pixel (x, y) (y down), or
//                              null. Cameras are tried from the highest priority down and, within
//                              one, nodes in reverse draw order, as touch input does; but any node
//                              that draws (a sprite, a label, a 2D mesh) counts, listening or not,
//                              and is hit where touch input would touch it (touch_area.h).
//   Module.studioOutline(path, stamp)
//                              {camera, segments, stamp} or null: the node's drawing as line
//                              segments in canvas pixels (x0, y0, x1, y1 per segment, one
//                              Float32Array) seen through the topmost camera that draws it. A mesh
//                              gives the edges of its drawn triangles that no other drawn triangle
//                              shares (its boundary, holes included); a sprite or label its
//                              rectangle. `stamp` sums up what the outline depends on (the meshes,
//                              their revisions and sizes, the node's and the camera's world
//                              matrices, the rectangle, the canvas size); when the caller's stamp
//                              is still the same the answer is {stamp, unchanged: true} and
//                              nothing is recomputed.
//   Module.studioLocalPoint(path, x, y)
//                              {x, y}: canvas pixel (x, y) (y down) in the local space of the
//                              node at `path`, seen through the topmost camera that sees the
//                              node's layer; null for no such node or camera. A double-click on a
//                              strip becomes a point of its curve's space; the canvas centre in
//                              the scene's canvas node is where a new node goes.
//
// The outline is drawn by the panel as an SVG path over the canvas, asked for every frame while
// something is selected: a still selection costs one call and a hash; the engine's draw lists stay
// as they are, so the panel closed or open draws the same scene.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/app/node_path.h"
#include "engine/assets/mesh.h"
#include "engine/input/touch_area.h"
#include "engine/platform/web/guarded_call.h"
#include "engine/platform/web/page_engine.h"
#include "engine/ui/camera.h"
#include "engine/ui/label.h"
#include "engine/ui/mesh_renderer.h"
#include "engine/ui/render_order.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_transform.h"

namespace vl::web {
namespace {

using emscripten::val;

Node* runningScene() { return pageEngine().director().getScene(); }

std::vector<const Mesh*> drawnMeshes(const Node& node) {
  std::vector<const Mesh*> out;
  if (!node.getComponent<UIMeshRenderer>()) return out;
  // Each renderer's own mesh and its parts (a strip's stretches in other frames, its corners).
  for (const MeshRenderer* r : node.getComponents<MeshRenderer>())
    r->forEachDrawnMesh([&](const std::shared_ptr<Mesh>& m, const Material&) { out.push_back(m.get()); });
  return out;
}

bool drawsRectangle(const Node& node) {
  const auto* sprite = node.getComponent<Sprite>();
  const auto* label = node.getComponent<Label>();
  const auto* box = node.getComponent<UITransform>();
  return box && box->enabled() && ((sprite && sprite->enabled()) || (label && label->enabled()));
}

/// Draws something of its own: empty boxes, the canvas and cameras are not picked.
bool drawsSomething(const Node& node) { return drawsRectangle(node) || !drawnMeshes(node).empty(); }

val studioPick(float x, float y) {
  Node* scene = runningScene();
  if (!scene || !std::isfinite(x) || !std::isfinite(y)) return val::null();
  const auto cams = camerasByPriority(*scene);
  for (auto c = cams.rbegin(); c != cams.rend(); ++c) {
    const Camera* cam = *c;
    if (cam->visibility() == 0) continue;
    const Vec2 world = cam->screenToWorld({x, y}, pageEngine().view());
    Node* hit = nullptr;
    // The last node drawn that holds the point is the topmost.
    forEachDrawnNode(*scene, cam->visibility(), [&](Node& n, float) {
      if (drawsSomething(n) && touchAreaContains(n, world)) hit = &n;
    });
    if (hit) return val(nodePath(*hit));
  }
  return val::null();
}

/// The camera that draws `node` last, i.e. on top: the highest priority one that sees its layer.
const Camera* cameraDrawing(Node& scene, const Node& node) {
  const auto cams = camerasByPriority(scene);
  for (auto c = cams.rbegin(); c != cams.rend(); ++c)
    if ((*c)->visibility() & node.layer()) return *c;
  return nullptr;
}

struct EdgeKey {
  int64_t a, b;
  bool operator==(const EdgeKey&) const = default;
};
struct EdgeKeyHash {
  size_t operator()(const EdgeKey& k) const { return std::hash<int64_t>()(k.a * 1000003 ^ k.b); }
};

/// Vertices that share a place share an edge, whichever index they carry (a strip's segments
/// repeat their seam vertices); places are compared at 1/64 of a design unit.
int64_t placeKey(Vec2 p) {
  const auto q = [](float v) { return static_cast<int64_t>(std::llround(double(v) * 64.0)) & 0xffffffff; };
  return (q(p.x) << 32) | q(p.y);
}

struct Edge {
  Vec2 from, to;
  int count = 0;
};

/// Boundary edges, in world points, of the viewer-facing triangles of `meshes` placed by `world`,
/// taken together: where two meshes meet (a strip's stretches drawn in different frames) no line
/// is drawn.
void appendBoundary(const std::vector<const Mesh*>& meshes, const Mat4& world, std::vector<Edge>& out) {
  std::unordered_map<EdgeKey, size_t, EdgeKeyHash> index;
  std::vector<Edge> edges;
  for (const Mesh* mesh : meshes) {
    const MeshData& data = mesh->data();
    const auto at = [&](uint32_t v) {
      if (3 * size_t(v) + 2 >= data.positions.size()) return Vec2{NAN, NAN};
      const Vec3 p = world.transformPoint({data.positions[3 * v], data.positions[3 * v + 1], data.positions[3 * v + 2]});
      return Vec2{p.x, p.y};
    };
    const auto& idx = data.indices;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
      const Vec2 p[3] = {at(idx[t]), at(idx[t + 1]), at(idx[t + 2])};
      if (!((p[1] - p[0]).cross(p[2] - p[0]) > 0)) continue;  // culled when drawn: not part of the outline
      for (int e = 0; e < 3; ++e) {
        const Vec2 u = p[e], v = p[(e + 1) % 3];
        int64_t ku = placeKey(u), kv = placeKey(v);
        if (ku == kv) continue;
        const EdgeKey key{std::min(ku, kv), std::max(ku, kv)};
        auto [it, added] = index.try_emplace(key, edges.size());
        if (added) edges.push_back({u, v, 0});
        ++edges[it->second].count;
      }
    }
  }
  for (const Edge& e : edges)
    if (e.count == 1) out.push_back(e);
}

void appendRectangle(const Node& node, std::vector<Edge>& out) {
  const auto* box = node.getComponent<UITransform>();
  const Rect r = box->localRect();
  const Mat4& world = node.worldMatrix();
  const Vec3 local[4] = {{r.x, r.y, 0}, {r.x + r.width, r.y, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x, r.y + r.height, 0}};
  Vec2 corner[4];
  for (int i = 0; i < 4; ++i) {
    const Vec3 p = world.transformPoint(local[i]);
    corner[i] = {p.x, p.y};
  }
  for (int i = 0; i < 4; ++i) out.push_back({corner[i], corner[(i + 1) % 4], 1});
}

/// FNV-1a over what the outline of `node` seen by `cam` depends on, kept within a JS number's
/// exact integers.
double outlineStamp(const Node& node, const Camera& cam, const std::vector<const Mesh*>& meshes) {
  uint64_t h = 1469598103934665603ull;
  const auto mix = [&](const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  for (const Mesh* m : meshes) {
    // The mesh object, its revision and its sizes: a new mesh made where an old one lay still
    // differs in revision or size unless it draws the same counts, which is then all but certain
    // to differ in the matrices or the next revision.
    const uint64_t place = reinterpret_cast<uintptr_t>(m);
    const uint64_t sizes[2] = {m->data().positions.size(), m->data().indices.size()};
    const uint32_t revision = m->revision();
    mix(&place, sizeof place);
    mix(sizes, sizeof sizes);
    mix(&revision, sizeof revision);
  }
  mix(node.worldMatrix().m.data(), sizeof(float) * 16);
  mix(cam.node()->worldMatrix().m.data(), sizeof(float) * 16);
  const float ortho = cam.effectiveOrthoHeight();
  mix(&ortho, sizeof ortho);
  if (const auto* box = node.getComponent<UITransform>()) {
    const Rect r = box->localRect();
    mix(&r, sizeof r);
  }
  const int size[2] = {pageEngine().view().canvasWidth(), pageEngine().view().canvasHeight()};
  mix(size, sizeof size);
  return double(h & ((1ull << 52) - 1));
}

val studioOutline(const std::string& path, double previousStamp) {
  Node* scene = runningScene();
  Node* node = scene && !path.empty() ? findNodeByPath(scene, path) : nullptr;
  if (!node || !node->activeInHierarchy()) return val::null();
  const Camera* cam = cameraDrawing(*scene, *node);
  if (!cam) return val::null();
  val o = val::object();
  const std::vector<const Mesh*> meshes = drawnMeshes(*node);
  const double stamp = outlineStamp(*node, *cam, meshes);
  o.set("stamp", stamp);
  if (stamp == previousStamp) {
    o.set("unchanged", true);
    return o;
  }
  o.set("camera", val(nodePath(*cam->node())));
  std::vector<Edge> edges;
  appendBoundary(meshes, node->worldMatrix(), edges);
  if (drawsRectangle(*node) || (edges.empty() && node->getComponent<UITransform>())) appendRectangle(*node, edges);
  std::vector<float> segments;
  segments.reserve(edges.size() * 4);
  const View& view = pageEngine().view();
  for (const Edge& e : edges) {
    const Vec2 a = cam->worldToScreen(e.from, view), b = cam->worldToScreen(e.to, view);
    if (!a.isFinite() || !b.isFinite()) continue;
    segments.insert(segments.end(), {a.x, a.y, b.x, b.y});
  }
  // A copy, made before anything can move the heap under the view.
  o.set("segments", val::global("Float32Array").new_(val(emscripten::typed_memory_view(segments.size(), segments.data()))));
  return o;
}

val studioLocalPoint(const std::string& path, float x, float y) {
  Node* scene = runningScene();
  Node* node = scene && !path.empty() ? findNodeByPath(scene, path) : nullptr;
  if (!node || !std::isfinite(x) || !std::isfinite(y)) return val::null();
  const Camera* cam = cameraDrawing(*scene, *node);
  if (!cam) return val::null();
  const Vec2 world = cam->screenToWorld({x, y}, pageEngine().view());
  const Vec3 local = node->worldMatrix().affineInverse().transformPoint({world.x, world.y, 0});
  if (!std::isfinite(local.x) || !std::isfinite(local.y)) return val::null();
  val o = val::object();
  o.set("x", local.x);
  o.set("y", local.y);
  return o;
}

}  // namespace
}  // namespace vl::web

EMSCRIPTEN_BINDINGS(vorlane_bridge_studio) {
  using namespace vl::web;
  emscripten::function("studioPick", guarded<&studioPick>);
  emscripten::function("studioOutline", guarded<&studioOutline>);
  emscripten::function("studioLocalPoint", guarded<&studioLocalPoint>);
}
