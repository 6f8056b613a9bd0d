/*
 * Manages the renderer's own mesh, its material slots and its extra parts, and decides whether
 * they may draw. New data goes into a live mesh in place, and a new mesh is created only when
 * there is none or it was destroyed. drawsOnItsNode is the condition common to the own mesh and
 * the parts.
 */
#include "engine/ui/mesh_renderer.h"

#include "engine/core/node.h"

namespace vl {

void MeshRenderer::setMaterial(std::shared_ptr<Material> material, size_t index) {
  // Slots skipped over stay null: setting index 2 first leaves slot 0 empty, and drawnMesh then
  // returns null.
  if (index >= materials_.size()) materials_.resize(index + 1);
  materials_[index] = std::move(material);
}

bool MeshRenderer::setMeshData(MeshData data) {
  if (mesh_ && !mesh_->destroyed()) return mesh_->update(std::move(data));
  auto created = MeshUtils::createMesh(std::move(data));
  if (!created) return false;
  mesh_ = std::move(created);
  return true;
}

bool MeshRenderer::spliceMesh(const MeshSplice& splice) {
  return mesh_ && !mesh_->destroyed() && mesh_->splice(splice);
}

bool MeshRenderer::drawsOnItsNode() const {
  if (!enabled() || pendingDestroy() || !node()) return false;
  const auto* ui = node()->getComponent<UIMeshRenderer>();
  return ui && ui->enabled();
}

void MeshRenderer::resizeParts(size_t count) {
  // Going from 5 parts to 3 destroys meshes 3 and 4, for any other holder of them as well.
  for (size_t i = count; i < parts_.size(); ++i)
    if (parts_[i].mesh) parts_[i].mesh->destroy();  // its GPU copy goes with it
  parts_.resize(count);
}

bool MeshRenderer::setPartMeshData(size_t index, MeshData data) {
  if (index >= parts_.size()) return false;
  // A reference, so that the mesh created below lands in the part itself.
  std::shared_ptr<Mesh>& mesh = parts_[index].mesh;
  if (mesh && !mesh->destroyed()) return mesh->update(std::move(data));
  auto created = MeshUtils::createMesh(std::move(data));
  if (!created) return false;
  mesh = std::move(created);
  return true;
}

void MeshRenderer::setPartMaterial(size_t index, std::shared_ptr<Material> material) {
  if (index < parts_.size()) parts_[index].material = std::move(material);
}

const Mesh* MeshRenderer::drawnMesh() const {
  if (!drawsOnItsNode() || !material()) return nullptr;
  if (!mesh_ || mesh_->destroyed() || mesh_->vertexCount() == 0) return nullptr;
  return mesh_.get();
}

std::shared_ptr<Material> MeshRenderer::getMaterial(size_t index) const {
  return index < materials_.size() ? materials_[index] : nullptr;
}

}  // namespace vl
