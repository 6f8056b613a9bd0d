#include "engine/assets/mesh.h"

#include <cmath>

#include "engine/core/log.h"

namespace vl {

uint64_t Mesh::nextId() {
  static uint64_t next = 1;
  return next++;
}

void Mesh::destroy() {
  destroyed_ = true;
  data_ = {};
}

std::shared_ptr<Mesh> MeshUtils::createMesh(MeshData data) {
  const size_t n = data.positions.size() / 3;
  if (data.positions.size() % 3 != 0 || (!data.uvs.empty() && data.uvs.size() != n * 2) || data.indices.size() % 3 != 0) {
    error("createMesh: array sizes do not match (", data.positions.size(), " position floats, ", data.uvs.size(),
          " uv floats, ", data.indices.size(), " indices)");
    return nullptr;
  }
  for (float f : data.positions)
    if (!std::isfinite(f)) {
      error("createMesh: a position is not a finite number");
      return nullptr;
    }
  for (uint32_t i : data.indices)
    if (i >= n) {
      error("createMesh: index ", i, " is out of range for ", n, " vertices");
      return nullptr;
    }
  if (data.uvs.empty()) data.uvs.assign(n * 2, 0.0f);
  return std::make_shared<Mesh>(std::move(data));
}

}  // namespace vl
