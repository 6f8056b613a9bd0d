/*
 * Turns a node tree into draw calls on the device, through the bridge. For each camera, in
 * priority order, renderScene begins a pass and drawNode hands the components of the visited nodes
 * to the draw function for their type. Those functions get device ids from textureId and meshId,
 * which upload on first use and cache the result. The caches hold weak references, so they don't
 * keep assets alive, and releaseDead sweeps them after the frame. Nothing is drawn until setDevice
 * has supplied a device.
 */
#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <vector>

#include "engine/assets/material.h"
#include "engine/assets/mesh.h"
#include "engine/assets/texture.h"
#include "engine/core/log.h"
#include "engine/render/device_bridge.h"
#include "engine/ui/camera.h"
#include "engine/ui/debug_shapes.h"
#include "engine/ui/label.h"
#include "engine/ui/mesh_renderer.h"
#include "engine/ui/render_order.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_transform.h"
#include "engine/ui/view.h"

namespace vl {
namespace {

constexpr const char* kTerrainEffect = "../vorlane/vorlane-sprite";

// Adding 0.5 before the cast rounds to the nearest step: alpha 255 at opacity 0.5 gives 127.5 +
// 0.5 = 128. The clamp keeps an opacity outside 0 to 1 from producing a value that uint8_t can't
// hold.
Color withOpacity(Color c, float opacity) {
  c.a = uint8_t(std::clamp(float(c.a) * opacity + 0.5f, 0.0f, 255.0f));
  return c;
}

BridgeSampler toBridge(const SamplerState& s) {
  return {s.minFilter == Filter::Nearest, s.magFilter == Filter::Nearest, s.wrapU != WrapMode::ClampToEdge,
          s.wrapV != WrapMode::ClampToEdge};
}

const std::vector<uint16_t>& quadIndices() {
  static const std::vector<uint16_t> q{0, 1, 2, 2, 1, 3};
  return q;
}

}  // namespace

SceneRenderer& SceneRenderer::instance() {
  static SceneRenderer renderer;
  return renderer;
}

SceneRenderer::~SceneRenderer() = default;

// Cached ids mean nothing to a new device, so the caches are emptied without destroying anything.
// To free the old device's copies, call releaseResources while its bridge is still set.
void SceneRenderer::setDevice(RenderDevice* device) {
  textures_.clear();
  meshes_.clear();
  bridge_ = device ? std::make_unique<DeviceBridge>(*device) : nullptr;
  installLabelRasterizer();
}

void SceneRenderer::releaseResources() {
  if (bridge_) {
    for (auto& [key, e] : textures_) bridge_->destroyTexture(e.id);
    for (auto& [key, e] : meshes_) bridge_->destroyMesh(e.id);
  }
  textures_.clear();
  meshes_.clear();
}

// Returns 0, the white texture, for a missing or unsized one. Callers must have checked bridge_
// first.
uint32_t SceneRenderer::textureId(const std::shared_ptr<Texture2D>& texture) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return 0;
  auto it = textures_.find(texture.get());
  if (it != textures_.end() && it->second.texture.lock() != texture) {
    // The address was reused by a new texture: the cached copy belongs to a dead one.
    bridge_->destroyTexture(it->second.id);
    textures_.erase(it);
    it = textures_.end();
  }
  const BridgeImage image{texture->width(), texture->height(), texture->pixels().data()};
  if (it == textures_.end()) {
    TextureEntry e{texture, bridge_->createTexture(image, toBridge(texture->sampler())), texture->pixelsVersion(),
                   texture->samplerVersion()};
    textures_.emplace(texture.get(), e);
    return e.id;
  }
  TextureEntry& e = it->second;
  // Versions are compared instead of pixels, so several edits between two draws cost one upload:
  // if the entry holds 3 and the texture is at 6, the pixels are sent once and 6 is stored.
  if (e.pixelsVersion != texture->pixelsVersion()) {
    bridge_->updateTexture(e.id, image);
    e.pixelsVersion = texture->pixelsVersion();
  }
  if (e.samplerVersion != texture->samplerVersion()) {
    bridge_->setSampler(e.id, toBridge(texture->sampler()));
    e.samplerVersion = texture->samplerVersion();
  }
  return e.id;
}

// A cached mesh returns before its data is read, so only the first use uploads. A failed upload
// isn't stored and is tried again at the next draw.
uint32_t SceneRenderer::meshId(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh || mesh->destroyed() || mesh->vertexCount() == 0) return 0;
  auto it = meshes_.find(mesh->id());
  if (it != meshes_.end()) return it->second.id;
  const MeshData& d = mesh->data();
  BridgeMesh m;
  m.positions = d.positions.data();
  m.vertexCount = mesh->vertexCount();
  // Two numbers per vertex: 4 vertices need exactly 8 entries. With any other count the uvs are
  // left out, so a short array isn't read past its end.
  m.uvs = d.uvs.size() == m.vertexCount * 2 ? d.uvs.data() : nullptr;
  m.indices = d.indices.empty() ? nullptr : d.indices.data();
  m.indexCount = d.indices.size();
  const uint32_t id = bridge_->createMesh(m);
  if (id == 0) return 0;
  meshes_.emplace(mesh->id(), MeshEntry{mesh, id});
  return id;
}

// Runs after endFrame so that no id is destroyed while the frame that used it is still open. An
// explicitly destroyed mesh is dropped even if something still holds a pointer to it.
void SceneRenderer::releaseDead() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.texture.expired()) {
      bridge_->destroyTexture(it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    auto mesh = it->second.mesh.lock();
    if (!mesh || mesh->destroyed()) {
      bridge_->destroyMesh(it->second.id);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

void SceneRenderer::drawSprite(Sprite& sprite, float opacity) {
  const SpriteGeometry g = sprite.buildGeometry();
  if (g.positions.empty()) return;
  const auto& frame = sprite.spriteFrame();
  if (!frame->texture || frame->texture->width() <= 0) return;  // not loaded: nothing to show
  const uint32_t tex = textureId(frame->texture);
  const Mat4& world = sprite.node()->worldMatrix();
  const Color color = withOpacity(sprite.color(), opacity);
  std::vector<BridgeVertex> v(g.positions.size());
  // Vertices go to world space here, so no matrix has to accompany the draw and sprites on
  // different nodes can share one batch.
  for (size_t i = 0; i < v.size(); ++i) v[i] = {world.transformPoint(toVec3(g.positions[i])), g.uvs[i], color};
  bridge_->drawDynamic(v.data(), v.size(), g.indices.data(), g.indices.size(), tex);
  ++stats_.sprites;
}

void SceneRenderer::drawLabel(Label& label, float opacity) {
  auto texture = label.renderTexture();
  const auto* t = label.node()->getComponent<UITransform>();
  if (!texture || !t) return;
  const Rect r = t->localRect();
  const Mat4& world = label.node()->worldMatrix();
  const Color color = withOpacity(label.color(), opacity);
  // v runs downwards because the first pixel row is the image's top: for a local rect of (-50,
  // -20, 100, 40) the corner (-50, -20) gets uv (0, 1) and (50, 20) gets (1, 0).
  const BridgeVertex v[4] = {
      {world.transformPoint({r.x, r.y, 0}), {0, 1}, color},
      {world.transformPoint({r.x + r.width, r.y, 0}), {1, 1}, color},
      {world.transformPoint({r.x, r.y + r.height, 0}), {0, 0}, color},
      {world.transformPoint({r.x + r.width, r.y + r.height, 0}), {1, 0}, color},
  };
  bridge_->drawDynamic(v, 4, quadIndices().data(), 6, textureId(texture));
  ++stats_.labels;
}

void SceneRenderer::drawMesh(MeshRenderer& renderer, float opacity) {
  auto* ui = renderer.node()->getComponent<UIMeshRenderer>();
  if (!ui || !ui->enabled()) return;
  auto material = renderer.material();
  if (!material) return;
  const uint32_t mesh = meshId(renderer.mesh());
  if (mesh == 0) return;
  BridgeMeshDraw d;
  d.mesh = mesh;
  d.world = renderer.node()->worldMatrix();
  d.texture = textureId(material->mainTexture());
  const auto& effect = material->effectAsset();
  // The effect name picks the program. Terrain takes its atlas rectangle from the material and
  // ignores opacity; any other effect, or none, uses the sprite program, where opacity reaches the
  // mesh as the tint's alpha.
  if (effect && effect->name == kTerrainEffect) {
    d.program = BridgeProgram::VorlaneSprite;
    const Vec4 a = material->altlasUV();
    d.altlasUV[0] = a.x;
    d.altlasUV[1] = a.y;
    d.altlasUV[2] = a.z;
    d.altlasUV[3] = a.w;
  } else {
    d.program = BridgeProgram::Sprite;
    d.tint = withOpacity(Color::white(), opacity);
  }
  bridge_->drawMesh(d);
  ++stats_.meshes;
}

// Shape coordinates are used as they come, without the node's matrix.
void SceneRenderer::drawDebug(DebugShapes& shapes, float opacity) {
  const auto tris = tessellateDebugShapes(shapes.shapes(), shapes.lineWidth);
  if (tris.empty()) return;
  // At most 65536 vertices per dynamic draw: split long lists on whole triangles.
  constexpr size_t kChunk = 65535 / 3 * 3;
  std::vector<BridgeVertex> v;
  for (size_t start = 0; start < tris.size(); start += kChunk) {
    // 150000 vertices go out as 65535, 65535 and 18930, each a multiple of 3.
    const size_t n = std::min(kChunk, tris.size() - start);
    v.resize(n);
    for (size_t i = 0; i < n; ++i)
      v[i] = {toVec3(tris[start + i].position), {0, 0}, withOpacity(tris[start + i].color, opacity)};
    bridge_->drawDynamic(v.data(), n, nullptr, 0, 0);
  }
  ++stats_.debugShapes;
}

void SceneRenderer::drawNode(Node& node, float opacity) {
  // Loops over a copy, so a change to the node's component list while drawing can't invalidate the
  // iteration. List order is draw order.
  for (const auto& c : std::vector(node.components())) {
    if (!c->enabled() || c->pendingDestroy()) continue;
    if (auto* s = dynamic_cast<Sprite*>(c.get())) drawSprite(*s, opacity);
    else if (auto* l = dynamic_cast<Label*>(c.get())) drawLabel(*l, opacity);
    else if (auto* m = dynamic_cast<MeshRenderer*>(c.get())) drawMesh(*m, opacity);
    else if (auto* d = dynamic_cast<DebugShapes*>(c.get())) drawDebug(*d, opacity);
  }
}

void SceneRenderer::renderScene(Node& scene) {
  stats_ = {};
  if (!bridge_) return;
  const View& view = View::instance();
  const float aspect = float(view.canvasWidth()) / float(view.canvasHeight());
  bridge_->beginFrame(view.canvasWidth(), view.canvasHeight());
  for (Camera* cam : camerasByPriority(scene)) {
    BridgeCamera pass;
    if (cam->clearsColor()) pass.clearColor = cam->clearColor();
    pass.view = cam->cameraToWorld().affineInverse();
    pass.proj = DeviceBridge::orthoProjection(cam->effectiveOrthoHeight(), aspect, cam->_near, cam->_far);
    pass.label = cam->node()->name();
    bridge_->beginCamera(pass);
    ++stats_.cameras;
    // Checked after beginCamera so that a camera whose visibility is 0 still applies its clear
    // colour.
    if (cam->visibility() == 0) continue;
    forEachDrawnNode(scene, cam->visibility(), [this](Node& n, float opacity) { drawNode(n, opacity); });
  }
  bridge_->endFrame();
  releaseDead();
}

void SceneRenderer::renderSplash(Color background, const std::shared_ptr<Texture2D>& logo, float elapsedSeconds,
                                 float displayRatio) {
  if (!bridge_) return;
  const View& view = View::instance();
  const float w = float(view.canvasWidth()), h = float(view.canvasHeight());
  bridge_->beginFrame(view.canvasWidth(), view.canvasHeight());
  BridgeCamera pass;
  pass.clearColor = background;
  pass.proj = Mat4::ortho(0, w, 0, h, -1, 1);  // canvas pixels, y up
  pass.label = "splash";
  bridge_->beginCamera(pass);
  if (logo && logo->width() > 0 && logo->height() > 0) {
    // The logo scales with canvas height, so it keeps the same share of that height at any
    // resolution; a ratio that isn't finite and positive counts as 1.
    const float k = (std::isfinite(displayRatio) && displayRatio > 0 ? displayRatio : 1) * h / kDesignHeightUnits;
    const float lw = float(logo->width()) * k, lh = float(logo->height()) * k;
    const float x0 = (w - lw) / 2, y0 = (h - lh) / 2;
    // Fades in over 0.3 seconds: 0.15 gives about half opacity, later times stay at 1, and a
    // non-finite time shows the logo fully.
    const float fade = std::clamp(std::isfinite(elapsedSeconds) ? elapsedSeconds / 0.3f : 1.0f, 0.0f, 1.0f);
    const Color c = withOpacity(Color::white(), fade);
    const BridgeVertex v[4] = {{{x0, y0, 0}, {0, 1}, c},
                               {{x0 + lw, y0, 0}, {1, 1}, c},
                               {{x0, y0 + lh, 0}, {0, 0}, c},
                               {{x0 + lw, y0 + lh, 0}, {1, 0}, c}};
    bridge_->drawDynamic(v, 4, quadIndices().data(), 6, textureId(logo));
  }
  bridge_->endFrame();
}

void renderScene(Node& scene) { SceneRenderer::instance().renderScene(scene); }

void renderSplash(Color background, const std::shared_ptr<Texture2D>& logo, float elapsedSeconds, float displayRatio) {
  SceneRenderer::instance().renderSplash(background, logo, elapsedSeconds, displayRatio);
}

}  // namespace vl
