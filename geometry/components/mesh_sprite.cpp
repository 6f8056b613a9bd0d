/*
 * Keeps a node's textured fill in step with its outline, frame and effect. The setters store their
 * value and hand over to _refreshAll, which finds or adds the two renderer components, prepares
 * the material, has the geometry built and passes it to the mesh renderer. Each early return in
 * _refreshAll leaves the mesh as it was, so fields may be set in any order and the fill appears
 * once frame, effect and node are all present.
 */
#include "geometry/components/mesh_sprite.h"

#include "engine/assets/mesh.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/mesh_renderer.h"
#include "geometry/builders/mesh_sprite_builder.h"

namespace vl {

Vec4 frameAltlasUV(const SpriteFrame& frame) {
  // The result is an origin followed by signed extents: c0 = 0.25 and c6 = 0.75 give a third
  // component of 0.5.
  const auto c = frame.uv();
  return {c[0], c[1], c[6] - c[0], c[5] - c[1]};
}

std::shared_ptr<Material> ensureEffectMaterial(MeshRenderer& renderer, const std::shared_ptr<EffectAsset>& effect) {
  auto mat = renderer.getMaterial(0);
  // Effects are compared by pointer, so components on one node that use the same effect share this
  // material and write to the same properties.
  if (mat && mat->effectAsset() == effect) return mat;
  mat = std::make_shared<Material>();
  mat->initialize({effect, {{"USE_TEXTURE", true}}});
  renderer.setMaterial(mat, 0);
  return mat;
}

// The default outline is a 400 by 400 square centred on the node's origin, listed
// counter-clockwise.
MeshSprite::MeshSprite() : _vertexes{{-200, 200, 0}, {-200, -200, 0}, {200, -200, 0}, {200, 200, 0}} {}

void MeshSprite::setEffectAsset(std::shared_ptr<EffectAsset> effect) {
  if (effect == _effectAsset) return;
  // The effect asset itself is shared (the terrain's materials use it too): only our material goes.
  if (_mat && _meshRenderer && _meshRenderer->getMaterial(0) == _mat) _meshRenderer->setMaterial(nullptr, 0);
  // Dropped before the rebuild, so that with a null effect, where _refreshAll returns early, no
  // material of the old effect is held here.
  _mat.reset();
  _effectAsset = std::move(effect);
  _refreshAll();
}

void MeshSprite::setSpriteFrame(std::shared_ptr<SpriteFrame> frame) {
  if (frame == _spriteFrame) return;
  _spriteFrame = std::move(frame);
  if (_spriteFrame) {
    if (!isPowerOfTwoSize(_spriteFrame->width()) || !isPowerOfTwoSize(_spriteFrame->height())) {
      warn("MeshSprite: the texture frame must be a power of two in both dimensions, got ", _spriteFrame->width(),
           "x", _spriteFrame->height(), " (the frame is kept but not used until the next rebuild)");
      return;
    }
    // Stored here as well as in _refreshAll, which can return before it reaches its own
    // assignment; _calculateUVs reads these sizes.
    _curve_width = _spriteFrame->width();
    _curve_height = _spriteFrame->height();
  }
  _refreshAll();
}

void MeshSprite::setUpdownFix(bool fix) {
  _updownFix = fix;
  _refreshAll();
}

void MeshSprite::setVertexes(const std::vector<Vec3>& points) {
  _vertexes = points;
  _refreshAll();
}

std::vector<float> MeshSprite::_calculateUVs() const {
  // The stored sizes are used, not the frame's current ones; while they are still 0 the result is
  // empty.
  if (!_spriteFrame || _vertexes.empty()) return {};
  return meshSpriteUVs(_vertexes, _curve_width, _curve_height, _updownFix);
}

void MeshSprite::_refreshAll() {
  const std::string who = node() ? node()->name() : std::string("?");
  if (!_spriteFrame) {
    warn(who, " MeshSprite: no sprite frame set, the fill is not rebuilt");
    return;
  }
  if (!_effectAsset) {
    warn(who, " MeshSprite: no effect asset set, the fill is not rebuilt");
    return;
  }
  // Components can only be looked up or added through a node, so a detached sprite stops here.
  if (!node()) return;
  _meshRenderer = node()->getComponent<MeshRenderer>();
  if (!_meshRenderer) _meshRenderer = node()->addComponent<MeshRenderer>();
  _uiMeshRender = node()->getComponent<UIMeshRenderer>();
  if (!_uiMeshRender) _uiMeshRender = node()->addComponent<UIMeshRenderer>();

  _mat = ensureEffectMaterial(*_meshRenderer, _effectAsset);
  // Texture coordinates run outside 0 to 1: on a 256 wide frame, x = -200 gives u = -0.78125,
  // which needs wrapping to tile.
  if (_spriteFrame->texture) _spriteFrame->texture->setWrapMode(WrapMode::Repeat, WrapMode::Repeat);
  _curve_width = _spriteFrame->width();
  _curve_height = _spriteFrame->height();
  _mat->setProperty("mainTexture", _spriteFrame->texture);
  _mat->setProperty("altlasUV", frameAltlasUV(*_spriteFrame));

  // Steps 9 to 11: flatten, texture coordinates, ear clipping (the builder never yields NaN).
  MeshSpriteGeometry geometry = buildMeshSpriteGeometry(_vertexes, _curve_width, _curve_height, _updownFix);
  // The material and wrap mode are already updated at this point; only the mesh and _uvs keep
  // their previous contents.
  if (geometry.status != MeshSpriteStatus::Ok) {
    warn(who, geometry.status == MeshSpriteStatus::BadFrameSize
                  ? " MeshSprite: the frame size cannot tile (zero or not finite); the previous fill stays"
                  : " MeshSprite: an outline point is NaN or infinite; the previous fill stays");
    return;
  }
  // Copied before the arrays are moved into the renderer below, which leaves geometry.uvs
  // unusable.
  _uvs = geometry.uvs;
  // Refilled in place while the fill has a mesh (a dragged ring rebuilds it every frame); a
  // refused mesh is reported and the old one stays.
  _meshRenderer->setMeshData({std::move(geometry.positions), std::move(geometry.uvs), std::move(geometry.indices)});
}
}  // namespace vl
