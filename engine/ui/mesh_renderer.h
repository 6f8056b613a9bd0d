// mesh_renderer.h — "cc.MeshRenderer" and "cc.UIMeshRenderer".
//
// MeshRenderer holds a mesh (node-local positions, design units) and its materials; the terrain
// and mesh-sprite components set both at run time. A MeshRenderer is drawn only on a node that
// also carries a UIMeshRenderer: then it is drawn in the 2D path, in node-tree order, with the
// material in slot 0 (no material: not drawn). Sorting layers are stored but play no part in the
// order.
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/material.h"
#include "engine/assets/mesh.h"
#include "engine/core/component.h"
#include "engine/ui/ui_transform.h"

namespace vl {

class MeshRenderer : public Component {
  VL_COMPONENT("cc.MeshRenderer")

 public:
  int _sortingLayer = 0;
  int _sortingOrder = 0;

  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  /// The mesh the 2D path draws, or null when it draws none: this renderer enabled, a
  /// UIMeshRenderer enabled on its node, a material in slot 0, a live mesh with vertices. The
  /// scene renderer draws it and touch input hit-tests it, so a mesh is touched where it is seen.
  const Mesh* drawnMesh() const;
  void setMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
  /// Puts `data` into the renderer's mesh in place (same mesh, next revision; every renderer
  /// holding that mesh shows it), or into a new mesh when it has none or a destroyed one: a mesh
  /// rebuilt every frame keeps its GPU buffers. False when the data is refused (the console says
  /// why); the mesh then stays as it was.
  bool setMeshData(MeshData data);
  /// Changes some vertices of the renderer's mesh in place (Mesh::splice): what a strip whose
  /// few points moved sends instead of a whole new mesh. False, and nothing changed, when the
  /// renderer has no live mesh or the change is refused (the console says why).
  bool spliceMesh(const MeshSplice& splice);
  /// Slot 0 (what the 2D path draws with).
  std::shared_ptr<Material> material() const { return getMaterial(0); }
  void setMaterial(std::shared_ptr<Material> material, size_t index = 0);
  std::shared_ptr<Material> getMaterial(size_t index) const;
  size_t materialCount() const { return materials_.size(); }

 private:
  std::shared_ptr<Mesh> mesh_;
  std::vector<std::shared_ptr<Material>> materials_;
};

class UIMeshRenderer : public Component {
  VL_COMPONENT("cc.UIMeshRenderer")

 public:
  using RequiredComponents = Requires<UITransform>;
};

}  // namespace vl
