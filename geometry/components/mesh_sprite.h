// mesh_sprite.h — "MeshSprite": fills a simple polygon (node-local design pixels, y up, either
// winding, no holes) with a texture that tiles at its natural pixel size, drawn by the node's
// MeshRenderer in the 2D path with a material of the terrain effect.
//
// Usage: put it on a node, set `effectAsset` and `spriteFrame`, then `setVertexes(outline)`.
// Every setVertexes, updownFix write, accepted frame change and effect change rebuilds at once;
// the material is made once per effect and reused, and the renderer's mesh is refilled in place
// (a dragged ring rebuilds it every frame; refused data leaves the previous fill). Geometry lives
// in mesh_sprite_builder.h; this class only holds state.
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/material.h"
#include "engine/assets/sprite_frame.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vl {

class MeshRenderer;
class UIMeshRenderer;
class Node;

/// The terrain effect's `altlasUV` for a frame: (c0, c1, c6 − c0, c5 − c1) of its eight corners.
Vec4 frameAltlasUV(const SpriteFrame& frame);
/// The node's slot-0 material when it was made from `effect`, else a new one (USE_TEXTURE on)
/// installed in slot 0. Shared by every component that draws with the terrain effect.
std::shared_ptr<Material> ensureEffectMaterial(MeshRenderer& renderer, const std::shared_ptr<EffectAsset>& effect);

class MeshSprite : public Component {
  VL_COMPONENT("MeshSprite")

 public:
  MeshSprite();

  // Serialized fields (scene files write them directly).
  std::shared_ptr<EffectAsset> _effectAsset;
  std::shared_ptr<SpriteFrame> _spriteFrame;
  bool _updownFix = false;

  // Run-time state.
  MeshRenderer* _meshRenderer = nullptr;
  UIMeshRenderer* _uiMeshRender = nullptr;
  std::shared_ptr<Material> _mat;
  std::vector<Vec3> _vertexes;
  float _curve_width = 0;
  float _curve_height = 0;
  std::vector<float> _uvs;

  const std::shared_ptr<EffectAsset>& effectAsset() const { return _effectAsset; }
  void setEffectAsset(std::shared_ptr<EffectAsset> effect);
  const std::shared_ptr<SpriteFrame>& spriteFrame() const { return _spriteFrame; }
  void setSpriteFrame(std::shared_ptr<SpriteFrame> frame);
  bool updownFix() const { return _updownFix; }
  void setUpdownFix(bool fix);

  /// Replaces the outline (node-local) and rebuilds at once.
  void setVertexes(const std::vector<Vec3>& points);
  const std::vector<Vec3>& vertexes() const { return _vertexes; }

  /// The full rebuild; a missing frame or effect logs and leaves the current mesh.
  void _refreshAll();
  std::vector<float> _calculateUVs() const;

 protected:
  void onEnable() override { _refreshAll(); }
};

}  // namespace vl
