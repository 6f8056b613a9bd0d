// mesh_renderer.h — "cc.MeshRenderer" and "cc.UIMeshRenderer".
//
// MeshRenderer holds a mesh (node-local positions, design units) and its materials; the terrain
// and mesh-sprite components set both at run time. A MeshRenderer is drawn only on a node that
// also carries a UIMeshRenderer: then it is drawn in the 2D path, in node-tree order, with the
// material in slot 0 (no material: not drawn). Sorting layers are stored but play no part in the
// order.
//
// A renderer may also draw parts: further meshes, each with a material of its own, drawn right
// after its own mesh in list order, one draw call each. A component that draws one thing in
// several textures (a strip whose stretches use different frames, with pieces over its corners)
// keeps them here, so that they are the node's own drawing: touched, picked and outlined with it,
// and no extra node shows up in the tree or in a saved scene. Parts are run-time state like the
// mesh: never stored, not fields.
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
  /// One further mesh drawn after the renderer's own (see the top of this file); an empty mesh or
  /// no material draws nothing.
  struct Part {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
  };
  const std::vector<Part>& parts() const { return parts_; }
  /// Keeps the first `count` parts (their meshes and materials as they are), adds empty ones or
  /// destroys the meshes of the ones dropped.
  void resizeParts(size_t count);
  /// As setMeshData, for part `index` (< parts().size()).
  bool setPartMeshData(size_t index, MeshData data);
  void setPartMaterial(size_t index, std::shared_ptr<Material> material);
  /// Calls `f(mesh, material)` (a const std::shared_ptr<Mesh>&, a const Material&) for each mesh
  /// the 2D path draws, in draw order: drawnMesh() with slot 0, then every part with vertices and
  /// a material, under the same conditions as drawnMesh().
  template <class F>
  void forEachDrawnMesh(F&& f) const;

  /// Slot 0 (what the 2D path draws with).
  std::shared_ptr<Material> material() const { return getMaterial(0); }
  void setMaterial(std::shared_ptr<Material> material, size_t index = 0);
  std::shared_ptr<Material> getMaterial(size_t index) const;
  size_t materialCount() const { return materials_.size(); }

 private:
  std::shared_ptr<Mesh> mesh_;
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<Part> parts_;

  bool drawsOnItsNode() const;
};

template <class F>
void MeshRenderer::forEachDrawnMesh(F&& f) const {
  if (!drawsOnItsNode()) return;
  if (drawnMesh()) f(mesh_, *materials_[0]);
  for (const Part& p : parts_)
    if (p.material && p.mesh && !p.mesh->destroyed() && p.mesh->vertexCount() > 0) f(p.mesh, *p.material);
}

class UIMeshRenderer : public Component {
  VL_COMPONENT("cc.UIMeshRenderer")

 public:
  using RequiredComponents = Requires<UITransform>;
};

}  // namespace vl
