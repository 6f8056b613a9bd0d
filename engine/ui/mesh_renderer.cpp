#include "engine/ui/mesh_renderer.h"

#include "engine/core/node.h"

namespace vl {

void MeshRenderer::setMaterial(std::shared_ptr<Material> material, size_t index) {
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

const Mesh* MeshRenderer::drawnMesh() const {
  if (!enabled() || pendingDestroy() || !node()) return nullptr;
  const auto* ui = node()->getComponent<UIMeshRenderer>();
  if (!ui || !ui->enabled() || !material()) return nullptr;
  if (!mesh_ || mesh_->destroyed() || mesh_->vertexCount() == 0) return nullptr;
  return mesh_.get();
}

std::shared_ptr<Material> MeshRenderer::getMaterial(size_t index) const {
  return index < materials_.size() ? materials_[index] : nullptr;
}

}  // namespace vl
