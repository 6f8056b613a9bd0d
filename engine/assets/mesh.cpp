#include "engine/assets/mesh.h"

#include <cmath>
#include <string_view>

#include "engine/core/log.h"

namespace vl {
namespace {

/// Checks the arrays and fills missing uvs with zeros; false after a console error that names
/// `operation` and what was wrong.
bool checkAndComplete(MeshData& data, std::string_view operation) {
  const size_t n = data.positions.size() / 3;
  if (data.positions.size() % 3 != 0 || (!data.uvs.empty() && data.uvs.size() != n * 2) || data.indices.size() % 3 != 0) {
    error(operation, ": array sizes do not match (", data.positions.size(), " position floats, ", data.uvs.size(),
          " uv floats, ", data.indices.size(), " indices)");
    return false;
  }
  for (float f : data.positions)
    if (!std::isfinite(f)) {
      error(operation, ": a position is not a finite number");
      return false;
    }
  for (uint32_t i : data.indices)
    if (i >= n) {
      error(operation, ": index ", i, " is out of range for ", n, " vertices");
      return false;
    }
  if (data.uvs.empty()) data.uvs.assign(n * 2, 0.0f);
  return true;
}

}  // namespace

bool Mesh::update(MeshData data) {
  if (destroyed_) {
    error("Mesh::update: the mesh was destroyed; create a new one");
    return false;
  }
  if (!checkAndComplete(data, "Mesh::update")) return false;
  data_ = std::move(data);
  ++revision_;
  return true;
}

void Mesh::destroy() {
  destroyed_ = true;
  data_ = {};
}

std::shared_ptr<Mesh> MeshUtils::createMesh(MeshData data) {
  if (!checkAndComplete(data, "createMesh")) return nullptr;
  return std::make_shared<Mesh>(std::move(data));
}

}  // namespace vl
