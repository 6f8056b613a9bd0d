/*
 * Draws a scene through a RenderDevice, once for each camera in priority order. For each pass
 * renderScene stores the camera's view-projection, then walks the nodes; drawNode sends each
 * component to the draw method for its kind, and childrenOutOfView lets the walk pass over whole
 * runs of children outside the view. Textures and meshes are copied to the device on first use and
 * cached by asset address, with version numbers deciding when a copy is refreshed. After the
 * frame, releaseDead frees copies whose assets are gone. renderSplash uses the same device and
 * texture cache without a scene.
 */
#include "engine/scene_render/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "engine/assets/material.h"
#include "engine/assets/mesh.h"
#include "engine/assets/texture.h"
#include "engine/core/log.h"
#include "engine/render/render_device.h"
#include "engine/render/screen_adapt.h"
#include "engine/render/text_raster.h"
#include "engine/ui/camera.h"
#include "engine/ui/debug_shapes.h"
#include "engine/ui/label.h"
#include "engine/ui/label_raster.h"
#include "engine/ui/mesh_renderer.h"
#include "engine/ui/render_order.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_transform.h"
#include "engine/ui/view.h"

namespace vl {
namespace {

// Adding 0.5 before the cut to an integer rounds to nearest: alpha 255 at opacity 0.5 gives 128.
// The clamp keeps an opacity outside 0 to 1 from wrapping the byte. Colour channels stay as they
// are because blending uses straight alpha.
Color withOpacity(Color c, float opacity) {
  c.a = uint8_t(std::clamp(float(c.a) * opacity + 0.5f, 0.0f, 255.0f));
  return c;
}

// Asset sampler → device sampler. The device has no mirrored repeat; it draws as repeat.
gfx::SamplerState toDevice(const SamplerState& s) {
  const auto filter = [](Filter f) { return f == Filter::Nearest ? gfx::Filter::Nearest : gfx::Filter::Linear; };
  const auto wrap = [](WrapMode w) { return w == WrapMode::ClampToEdge ? gfx::Wrap::ClampToEdge : gfx::Wrap::Repeat; };
  gfx::SamplerState out;
  out.minFilter = filter(s.minFilter);
  out.magFilter = filter(s.magFilter);
  out.wrapU = wrap(s.wrapU);
  out.wrapV = wrap(s.wrapV);
  return out;
}

gfx::Image toDevice(const Texture2D& texture) {
  gfx::Image img;
  img.width = texture.width();
  img.height = texture.height();
  img.rgba = texture.pixels();
  return img;
}

// Asset mesh (flat float lists) → device mesh. UVs are passed only when there is one per vertex.
gfx::MeshData toDevice(const MeshData& d, size_t vertexCount) {
  gfx::MeshData out;
  out.positions.reserve(vertexCount);
  // Positions are packed as x, y, z, so vertex i starts at float 3 * i and the list must hold at
  // least 3 * vertexCount floats.
  for (size_t i = 0; i < vertexCount; ++i)
    out.positions.push_back({d.positions[3 * i], d.positions[3 * i + 1], d.positions[3 * i + 2]});
  if (d.uvs.size() == vertexCount * 2) {
    out.uvs.reserve(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) out.uvs.push_back({d.uvs[2 * i], d.uvs[2 * i + 1]});
  }
  out.indices32 = d.indices;
  return out;
}

// Vertices [range.first, range.last) of an asset mesh as a device mesh's part.
gfx::MeshData vertexPart(const MeshData& d, Mesh::VertexRange range) {
  gfx::MeshData out;
  out.positions.reserve(range.last - range.first);
  out.uvs.reserve(range.last - range.first);
  // The range is half-open: {4, 8} reads position floats 12 to 23 and UV floats 8 to 15. Both
  // lists must reach that far.
  for (size_t i = range.first; i < range.last; ++i) {
    out.positions.push_back({d.positions[3 * i], d.positions[3 * i + 1], d.positions[3 * i + 2]});
    out.uvs.push_back({d.uvs[2 * i], d.uvs[2 * i + 1]});
  }
  return out;
}

// Labels rasterise through the platform's text service (browser canvas on the page, the stub
// natively); the result is white text, tinted by the label's colour when drawn.
LabelRasterizer platformLabelRasterizer() {
  return [](const LabelRasterRequest& r) {
    gfx::TextRequest req;
    req.text = r.text;
    req.fontSize = r.fontSize;
    req.lineHeight = r.lineHeight;
    // A stored number outside 0 to 2 matches no enumerator, so it is drawn centred.
    req.hAlign = static_cast<gfx::TextHAlign>(r.hAlign >= 0 && r.hAlign <= 2 ? r.hAlign : 1);
    req.vAlign = static_cast<gfx::TextVAlign>(r.vAlign >= 0 && r.vAlign <= 2 ? r.vAlign : 1);
    req.boxWidth = r.boxWidth;
    req.boxHeight = r.boxHeight;
    req.shrinkToFit = r.shrinkToFit;
    req.fontFamily = r.fontFamily;
    req.color = Color::white();
    gfx::RasterizedText out = gfx::rasterizeText(req);
    LabelRasterResult result;
    result.width = out.image.width;
    result.height = out.image.height;
    result.rgba = std::move(out.image.rgba);
    result.fontSize = out.fontSize;
    return result;
  };
}

void drawDynamic(gfx::RenderDevice& device, std::span<const gfx::SpriteVertex> vertices,
                 std::span<const uint16_t> indices, gfx::TextureId texture) {
  device.drawDynamic(gfx::DynamicDraw::sprite(vertices, indices, texture));
}

}  // namespace

SceneRenderer::SceneRenderer(const View& view) : view_(view), labelRasterizer_(platformLabelRasterizer()) {}

SceneRenderer::~SceneRenderer() = default;

// Only forgets the cached ids, because they mean nothing to another device. To free the copies on
// the old device, call releaseResources before switching.
void SceneRenderer::setDevice(gfx::RenderDevice* device) {
  textures_.clear();
  meshes_.clear();
  device_ = device;
}

// The device stays set, so later draws simply create their copies again. Without a device there is
// nothing to destroy and only the entries go.
void SceneRenderer::releaseResources() {
  if (device_) {
    for (auto& [key, e] : textures_) device_->destroyTexture(e.id);
    for (auto& [key, e] : meshes_) device_->destroyMesh(e.id);
  }
  textures_.clear();
  meshes_.clear();
}

// Finds or makes the device copy of a texture and brings it up to date before returning its id.
// The entry holds the asset weakly, so the cache does not keep it alive. A null or zero-sized
// texture gives an empty id and no entry.
gfx::TextureId SceneRenderer::textureId(const std::shared_ptr<Texture2D>& texture) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return {};
  auto it = textures_.find(texture.get());
  if (it != textures_.end() && it->second.texture.lock() != texture) {
    // The address was reused by a new texture: the cached copy belongs to a dead one.
    device_->destroyTexture(it->second.id);
    textures_.erase(it);
    it = textures_.end();
  }
  if (it == textures_.end()) {
    TextureEntry e{texture, device_->createTexture(toDevice(*texture), toDevice(texture->sampler())),
                   texture->pixelsVersion(), texture->samplerVersion()};
    textures_.emplace(texture.get(), e);
    return e.id;
  }
  TextureEntry& e = it->second;
  // Pixels and sampler have separate versions, so changing only a filter or wrap mode does not
  // upload the whole image again.
  if (e.pixelsVersion != texture->pixelsVersion()) {
    device_->updateTexture(e.id, toDevice(*texture));
    e.pixelsVersion = texture->pixelsVersion();
  }
  if (e.samplerVersion != texture->samplerVersion()) {
    device_->setSampler(e.id, toDevice(texture->sampler()));
    e.samplerVersion = texture->samplerVersion();
  }
  return e.id;
}

// Works like textureId but with a single revision. An id of 0 means there is nothing to draw: the
// mesh is null, destroyed or empty, or the device could not create it.
gfx::MeshId SceneRenderer::meshId(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh || mesh->destroyed() || mesh->vertexCount() == 0) return {};
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end() && it->second.mesh.lock() != mesh) {
    // The address was reused by a new mesh: the cached copy belongs to a dead one.
    device_->destroyMesh(it->second.id);
    meshes_.erase(it);
    it = meshes_.end();
  }
  if (it != meshes_.end()) {
    MeshEntry& e = it->second;
    if (e.revision != mesh->revision()) {
      // Changed in place since the copy was made: only those vertices are sent. A refused update
      // (logged by the device) keeps the previous copy; it is not retried.
      const std::optional<Mesh::VertexRange> changed = mesh->changedSince(e.revision);
      // Tries the cheap path first. The full upload runs when the mesh cannot name a changed
      // range, or when the device turns down the partial update.
      if (!changed || !device_->updateMeshVertices(e.id, changed->first, vertexPart(mesh->data(), *changed)))
        device_->updateMesh(e.id, toDevice(mesh->data(), mesh->vertexCount()));
      e.revision = mesh->revision();
    }
    return e.id;
  }
  const gfx::MeshId id = device_->createMesh(toDevice(mesh->data(), mesh->vertexCount()));
  // A failed creation is not cached, so the next draw of this mesh tries again.
  if (id.id == 0) return {};
  meshes_.emplace(mesh.get(), MeshEntry{mesh, id, mesh->revision()});
  return id;
}

// Runs after endFrame, so no id is destroyed while the frame that uses it is still being built. A
// run entry goes once its parent node has expired.
void SceneRenderer::releaseDead() {
  std::erase_if(leafRuns_, [](const auto& entry) { return entry.second.parent.expired(); });
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.texture.expired()) {
      device_->destroyTexture(it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    auto mesh = it->second.mesh.lock();
    // A mesh can be marked destroyed while someone still holds a pointer to it, so expiry alone
    // would keep its copy too long.
    if (!mesh || mesh->destroyed()) {
      device_->destroyMesh(it->second.id);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

// Vertices are moved to world space here on the CPU, so the dynamic draw needs no world matrix. A
// sprite without a UITransform skips the view test and goes straight to its geometry.
void SceneRenderer::drawSprite(Sprite& sprite, float opacity) {
  // Every sprite's geometry fills its content rectangle: one wholly out of view is left before
  // its vertices are made.
  if (const UITransform* t = transformOf(*sprite.node())) {
    const Rect r = t->localRect();
    const Mat4& world = sprite.node()->worldMatrix();
    const Vec3 corners[4] = {world.transformPoint({r.x, r.y, 0}), world.transformPoint({r.x + r.width, r.y, 0}),
                             world.transformPoint({r.x, r.y + r.height, 0}),
                             world.transformPoint({r.x + r.width, r.y + r.height, 0})};
    if (outsideView(corners)) return;
  }
  const SpriteGeometry g = sprite.buildGeometry();
  if (g.positions.empty()) return;
  const auto& frame = sprite.spriteFrame();
  if (!frame->texture || frame->texture->width() <= 0) return;  // not loaded: nothing to show
  const gfx::TextureId tex = textureId(frame->texture);
  const Mat4& world = sprite.node()->worldMatrix();
  const Color color = withOpacity(sprite.color(), opacity);
  // Borrows a member buffer so that its capacity carries over from sprite to sprite instead of
  // being allocated for each one.
  std::vector<gfx::SpriteVertex>& v = spriteVertices_;
  v.resize(g.positions.size());
  for (size_t i = 0; i < v.size(); ++i) v[i] = {world.transformPoint(toVec3(g.positions[i])), g.uvs[i], color};
  drawDynamic(*device_, v, g.indices, tex);
  ++stats_.sprites;
}

void SceneRenderer::drawLabel(Label& label, float opacity) {
  auto texture = label.renderTexture(labelRasterizer_);
  const auto* t = label.node()->getComponent<UITransform>();
  if (!texture || !t) return;
  const Rect r = t->localRect();
  const Mat4& world = label.node()->worldMatrix();
  const Color color = withOpacity(label.color(), opacity);
  // Corners run bottom left, bottom right, top left, top right, the order kQuadIndices is used
  // with here. The image's first row is its top, so the bottom corners take v = 1 and the top ones
  // v = 0.
  const gfx::SpriteVertex v[4] = {
      {world.transformPoint({r.x, r.y, 0}), {0, 1}, color},
      {world.transformPoint({r.x + r.width, r.y, 0}), {1, 1}, color},
      {world.transformPoint({r.x, r.y + r.height, 0}), {0, 0}, color},
      {world.transformPoint({r.x + r.width, r.y + r.height, 0}), {1, 0}, color},
  };
  drawDynamic(*device_, v, gfx::kQuadIndices, textureId(texture));
  ++stats_.labels;
}

void SceneRenderer::drawMesh(MeshRenderer& renderer, float opacity) {
  // Its own mesh, then its parts: one draw each.
  renderer.forEachDrawnMesh([&](const std::shared_ptr<Mesh>& drawn, const Material& material) {
    // Vertices stay in local space on the device; the node's world matrix goes with each draw, so
    // moving a node uploads nothing.
    const gfx::MeshId mesh = meshId(drawn);
    if (mesh.id == 0) return;
    gfx::MeshDraw d;  // by field: both programs keep the default back-face culling
    d.mesh = mesh;
    d.world = renderer.node()->worldMatrix();
    d.texture = textureId(material.mainTexture());
    const auto& effect = material.effectAsset();
    // The terrain program takes the material's altlasUV and is given no tint, so opacity only
    // reaches meshes drawn with the sprite program. A material without an effect also uses the
    // sprite program.
    if (effect && effect->name == gfx::kVorlaneSpriteEffectName) {
      d.program = gfx::Program::VorlaneSprite;
      const Vec4 a = material.altlasUV();
      d.altlasUV = {a.x, a.y, a.z, a.w};
    } else {
      d.program = gfx::Program::Sprite;
      d.tint = withOpacity(Color::white(), opacity);
    }
    device_->drawMesh(d);
    ++stats_.meshes;
  });
}

void SceneRenderer::drawDebug(DebugShapes& shapes, float opacity) {
  const auto tris = tessellateDebugShapes(shapes.shapes(), shapes.lineWidth);
  if (tris.empty()) return;
  // At most 65536 vertices per dynamic draw: split long lists on whole triangles.
  constexpr size_t kChunk = 65535 / 3 * 3;
  std::vector<gfx::SpriteVertex> v;
  // For 90000 vertices the first draw takes 65535 (21845 triangles) and the second the remaining
  // 24465. Positions are used as they come, without the node's world matrix, and no indices are
  // passed because each three vertices form a triangle.
  for (size_t start = 0; start < tris.size(); start += kChunk) {
    const size_t n = std::min(kChunk, tris.size() - start);
    v.resize(n);
    for (size_t i = 0; i < n; ++i)
      v[i] = {toVec3(tris[start + i].position), {0, 0}, withOpacity(tris[start + i].color, opacity)};
    drawDynamic(*device_, v, {}, {});
  }
  ++stats_.debugShapes;
}

// The answer is kept for the class, not the object, so the test below must depend on type alone.
// drawNode's static_casts rely on it.
SceneRenderer::DrawKind SceneRenderer::drawKind(Component& c) {
  // Found once per class with dynamic_cast (subclasses draw as their base), then looked up: a
  // scene of thousands of nodes would otherwise spend its frame comparing type names.
  return drawKinds_.get(c, [](const Component& k) {
    if (dynamic_cast<const Sprite*>(&k)) return DrawKind::Sprite;
    if (dynamic_cast<const Label*>(&k)) return DrawKind::Label;
    if (dynamic_cast<const MeshRenderer*>(&k)) return DrawKind::Mesh;
    if (dynamic_cast<const DebugShapes*>(&k)) return DrawKind::Debug;
    return DrawKind::None;
  });
}

const UITransform* SceneRenderer::transformOf(const Node& node) {
  return asTransform_.first(node);  // the classes told apart once
}

// All points must be past the same edge: x values 1.2 and 1.5 are out on the right, but -1.5 and
// 1.2 may span the view and are kept. Depth is not tested. A NaN coordinate fails every
// comparison, so the item counts as visible, as does an empty point list. viewProjection_ must
// belong to the current camera.
bool SceneRenderer::outsideView(std::span<const Vec3> points, float margin) const {
  // All points beyond one edge of the camera's clip rectangle: nothing of the item reaches the
  // viewport, so leaving it out draws the same picture.
  const float edge = 1 + margin;
  bool left = true, right = true, below = true, above = true;
  for (const Vec3& world : points) {
    const Vec3 p = viewProjection_.transformPoint(world);
    left = left && p.x < -edge;
    right = right && p.x > edge;
    below = below && p.y < -edge;
    above = above && p.y > edge;
    if (!(left || right || below || above)) return false;
  }
  return !points.empty();
}

namespace {

// Nodes with fewer children are walked as they are; runs of this many children share one bound.
constexpr size_t kManyChildren = 64;
constexpr size_t kRunLength = 32;
// Runs are left out only when beyond the view by this much (clip units): their bound is taken in
// the parent's frame, a rounding away from where each sprite's own corners land.
constexpr float kRunMargin = 1e-3f;

}  // namespace

// Finds one rectangle, in the parent's frame, that holds everything the run's children draw.
// bounded turns true only at the end, so each early return leaves the run to be walked child by
// child. Since the bound is relative to the parent, moving the parent or the camera does not call
// for a new measurement.
void SceneRenderer::measureRun(const Node& parent, LeafRuns::Run& run) {
  const auto& children = parent.children();
  run.bounded = false;
  // Inverted infinities let the first corner set both limits. If no child draws, lo stays above
  // hi, which childrenOutOfView takes as nothing to bound.
  Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
  for (size_t i = run.first; i < run.last && i < children.size(); ++i) {
    const Node& child = *children[i];
    // Grandchildren could draw anywhere, so only runs made up of leaf nodes get a bound.
    if (!child.children().empty()) return;
    bool draws = false;
    for (const auto& c : child.components()) {
      // Enabled state is not looked at. A disabled sprite can only make the bound larger, never
      // too small.
      const DrawKind kind = drawKind(*c);
      if (kind == DrawKind::Mesh || kind == DrawKind::Debug) return;  // not held to the rectangle
      draws = draws || kind != DrawKind::None;
    }
    if (!draws) continue;
    const UITransform* t = transformOf(child);
    if (!t) return;  // drawn without a rectangle to hold it
    const Rect r = t->localRect();
    const Mat4 local = Mat4::fromTRS(child.position(), child.angle(), child.scale());
    for (const Vec3 corner : {Vec3{r.x, r.y, 0}, Vec3{r.x + r.width, r.y, 0}, Vec3{r.x, r.y + r.height, 0},
                              Vec3{r.x + r.width, r.y + r.height, 0}}) {
      const Vec3 p = local.transformPoint(corner);
      // Infinite or NaN corners would spoil the min and max, so such a run is left unbounded.
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
  }
  run.bounded = true;
  run.lo = lo;
  run.hi = hi;
}

// Gives the ranges of children that the walk may skip for the current camera. Runs and their
// bounds are cached per parent, while the view test is repeated on every call because the camera
// differs. The returned span looks into the cache entry, so use it before asking about the same
// parent again.
std::span<const ChildRange> SceneRenderer::childrenOutOfView(Node& parent) {
  const auto& children = parent.children();
  if (children.size() < kManyChildren) return {};
  LeafRuns& e = leafRuns_[&parent];
  // Starts over if the entry belonged to a dead node at the same address, the parent's revision
  // moved on, or the runs no longer end at the child count.
  if (e.parent.lock().get() != &parent || e.revision != parent.revision() || e.runs.empty() ||
      e.runs.back().last != children.size()) {
    e.parent = parent.weak_from_this();
    e.revision = parent.revision();
    e.runs.clear();
    // 100 children make four runs: 0 to 32, 32 to 64, 64 to 96 and a short one from 96 to 100.
    for (size_t first = 0; first < children.size(); first += kRunLength) {
      LeafRuns::Run run;
      run.first = first;
      run.last = std::min(first + kRunLength, children.size());
      e.runs.push_back(run);
    }
  }
  e.out.clear();
  const Mat4& world = parent.worldMatrix();
  for (LeafRuns::Run& run : e.runs) {
    // One sum stands for the whole run: when a single child's revision changes the sum changes,
    // and only that run is measured again.
    uint64_t revisions = 0;
    for (size_t i = run.first; i < run.last; ++i) revisions += children[i]->revision();
    if (!run.measured || revisions != run.revisions) {
      measureRun(parent, run);
      run.measured = true;
      run.revisions = revisions;
    }
    if (!run.bounded || run.lo.x > run.hi.x) continue;  // unbounded, or nothing drawn: walked
    // All four corners are needed because a rotated parent turns the rectangle; two opposite ones
    // would no longer enclose it.
    const Vec3 corners[4] = {world.transformPoint({run.lo.x, run.lo.y, 0}), world.transformPoint({run.hi.x, run.lo.y, 0}),
                             world.transformPoint({run.lo.x, run.hi.y, 0}), world.transformPoint({run.hi.x, run.hi.y, 0})};
    if (!outsideView(corners, kRunMargin)) continue;
    stats_.nodesPassedOver += static_cast<int>(run.last - run.first);
    // Joins neighbouring runs, so 0 to 32 and 32 to 64 become one range, 0 to 64, and the walk
    // makes a single jump.
    if (!e.out.empty() && e.out.back().last == run.first)
      e.out.back().last = run.last;
    else
      e.out.push_back({run.first, run.last});
  }
  return e.out;
}

// Draws a node's components in list order, so later ones land on top of earlier ones where depth
// does not decide. Disabled components and those waiting to be destroyed are skipped.
void SceneRenderer::drawNode(Node& node, float opacity) {
  const auto& components = node.components();
  // Components are not added or removed while drawing; the count is taken once all the same.
  for (size_t i = 0, n = components.size(); i < n && i < components.size(); ++i) {
    Component& c = *components[i];
    if (!c.enabled() || c.pendingDestroy()) continue;
    switch (drawKind(c)) {
      case DrawKind::Sprite: drawSprite(static_cast<Sprite&>(c), opacity); break;
      case DrawKind::Label: drawLabel(static_cast<Label&>(c), opacity); break;
      case DrawKind::Mesh: drawMesh(static_cast<MeshRenderer&>(c), opacity); break;
      case DrawKind::Debug: drawDebug(static_cast<DebugShapes&>(c), opacity); break;
      case DrawKind::None: break;
    }
  }
}

void SceneRenderer::renderScene(Node& scene) {
  // Cleared before the device check, so a call without a device reports zeros rather than the
  // previous frame's counts.
  stats_ = {};
  if (!device_) return;
  const View& view = view_;
  const float aspect = float(view.canvasWidth()) / float(view.canvasHeight());
  device_->beginFrame(view.canvasWidth(), view.canvasHeight());
  for (Camera* cam : camerasByPriority(scene)) {
    gfx::CameraPass pass;
    // A camera that does not clear leaves the colour unset, so its pass draws over what earlier
    // cameras left.
    if (cam->clearsColor()) pass.clearColor = cam->clearColor();
    pass.view = cam->cameraToWorld().affineInverse();
    pass.proj = gfx::orthoProjection(cam->effectiveOrthoHeight(), aspect, cam->_near, cam->_far);
    // outsideView reads this during the walk below, so it has to be set afresh for each camera
    // before any node is visited.
    viewProjection_ = pass.proj * pass.view;
    pass.label = cam->node()->name();
    device_->beginCamera(pass);
    ++stats_.cameras;
    // Skipped only after beginCamera, so a camera that sees no layers still gets its pass and its
    // clear.
    if (cam->visibility() == 0) continue;
    // The first callback draws a visited node; the second is asked about a parent and returns the
    // child ranges to leave out.
    forEachDrawnNode(
        scene, cam->visibility(), [this](Node& n, float opacity) { drawNode(n, opacity); },
        [this](Node& parent) { return childrenOutOfView(parent); });
  }
  device_->endFrame();
  releaseDead();
}

// Draws one centred logo over a plain background. A missing or unsized logo still gives a cleared
// frame. The logo's copy goes into the same cache as scene textures and is released by a later
// renderScene once the asset is gone, or by releaseResources.
void SceneRenderer::renderSplash(Color background, const std::shared_ptr<Texture2D>& logo, float elapsedSeconds,
                                 float displayRatio) {
  if (!device_) return;
  const View& view = view_;
  const float w = float(view.canvasWidth()), h = float(view.canvasHeight());
  device_->beginFrame(view.canvasWidth(), view.canvasHeight());
  gfx::CameraPass pass;
  pass.clearColor = background;
  pass.proj = Mat4::ortho(0, w, 0, h, -1, 1);  // canvas pixels, y up
  pass.label = "splash";
  device_->beginCamera(pass);
  if (logo && logo->width() > 0 && logo->height() > 0) {
    // Scales the logo with the canvas height: on a canvas twice kDesignHeightUnits high, with
    // ratio 1, k is 2 and a 100-pixel logo covers 200 canvas pixels. A ratio that is zero,
    // negative or not finite counts as 1.
    const float k = (std::isfinite(displayRatio) && displayRatio > 0 ? displayRatio : 1) * h / kDesignHeightUnits;
    const float lw = float(logo->width()) * k, lh = float(logo->height()) * k;
    const float x0 = (w - lw) / 2, y0 = (h - lh) / 2;
    // Fades in over 0.3 seconds: at 0.15 the factor is 0.5 and alpha is 128. Negative time gives a
    // fully transparent logo, and a time that is not finite shows it at full strength.
    const float fade = std::clamp(std::isfinite(elapsedSeconds) ? elapsedSeconds / 0.3f : 1.0f, 0.0f, 1.0f);
    const Color c = withOpacity(Color::white(), fade);
    const gfx::SpriteVertex v[4] = {{{x0, y0, 0}, {0, 1}, c},
                               {{x0 + lw, y0, 0}, {1, 1}, c},
                               {{x0, y0 + lh, 0}, {0, 0}, c},
                               {{x0 + lw, y0 + lh, 0}, {1, 0}, c}};
    drawDynamic(*device_, v, gfx::kQuadIndices, textureId(logo));
  }
  device_->endFrame();
}

}  // namespace vl
