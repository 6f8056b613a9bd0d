// mesh.h — triangle meshes built from plain arrays, and MeshUtils to make them.
//
// Positions are three floats per vertex (node-local, design pixels), texture coordinates two per
// vertex, indices three per triangle (counter-clockwise faces the viewer). The renderer uploads a
// mesh lazily, re-uploads it when its revision moves on (an update in place keeps the GPU copy and
// refills it) and drops its GPU copy when the mesh is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vl {

struct MeshData {
  std::vector<float> positions;  // x, y, z per vertex
  std::vector<float> uvs;        // u, v per vertex
  std::vector<uint32_t> indices; // three per triangle
};

class Mesh {
 public:
  explicit Mesh(MeshData data) : data_(std::move(data)) {}

  const MeshData& data() const { return data_; }
  size_t vertexCount() const { return data_.positions.size() / 3; }
  /// Replaces the data in place, checked as MeshUtils::createMesh checks it (missing uvs read as
  /// zeros). False with a console error naming what was wrong when refused: the mesh keeps its
  /// data and revision. A destroyed mesh refuses every update.
  bool update(MeshData data);
  /// Starts at 0 and moves on with every accepted update: what the renderer compares to know that
  /// its GPU copy is out of date.
  uint32_t revision() const { return revision_; }
  /// Frees the mesh's data and GPU copy; drawing a destroyed mesh draws nothing.
  void destroy();
  bool destroyed() const { return destroyed_; }

 private:
  MeshData data_;
  uint32_t revision_ = 0;
  bool destroyed_ = false;
};

namespace MeshUtils {
/// Creates a mesh from arrays. Arrays of inconsistent sizes, indices out of range or non-finite
/// positions give nullptr and a console error.
std::shared_ptr<Mesh> createMesh(MeshData data);
}  // namespace MeshUtils

}  // namespace vl
