#include "engine/ui/mesh_renderer.h"

namespace vl {

void MeshRenderer::setMaterial(std::shared_ptr<Material> material, size_t index) {
  if (index >= materials_.size()) materials_.resize(index + 1);
  materials_[index] = std::move(material);
}

std::shared_ptr<Material> MeshRenderer::getMaterial(size_t index) const {
  return index < materials_.size() ? materials_[index] : nullptr;
}

}  // namespace vl
