// mesh.h — triangle meshes built from plain arrays, and MeshUtils to make them.
//
// Positions are three floats per vertex (node-local, design pixels), texture coordinates two per
// vertex, indices three per triangle (counter-clockwise faces the viewer). The renderer uploads a
// mesh lazily, re-uploads it when its revision moves on (an update in place keeps the GPU copy and
// refills it) and drops its GPU copy when the mesh is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vl {

struct MeshData {
  std::vector<float> positions;  // x, y, z per vertex
  std::vector<float> uvs;        // u, v per vertex
  std::vector<uint32_t> indices; // three per triangle
};

/// A change to some of a mesh's vertices, made in place: vertices [first, first + removed) are
/// replaced by the ones `positions` holds (3 floats each, `uvs` 2 each), those after them move
/// along; the texture coordinates of the vertices from `uvFirst` (at most `first`) on are then
/// those of `tailUVs`, when it is given; the indices from `indexFirst` on are replaced by
/// `indices`, when indexFirst is within the list (or just past its end).
struct MeshSplice {
  uint32_t first = 0;
  uint32_t removed = 0;
  std::span<const float> positions;
  std::span<const float> uvs;
  uint32_t uvFirst = 0;
  std::span<const float> tailUVs;
  uint32_t indexFirst = UINT32_MAX;
  std::span<const uint32_t> indices;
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
  /// The change `splice` describes, checked as update() checks a whole mesh (only what it
  /// brings, and the kept indices when the mesh loses vertices); false with a console error when
  /// refused, and the mesh keeps its data and revision. The revision moves on as for update():
  /// what a mesh rebuilt a little every frame costs is what changed.
  bool splice(const MeshSplice& splice);
  /// Starts at 0 and moves on with every accepted update: what the renderer compares to know that
  /// its GPU copy is out of date.
  uint32_t revision() const { return revision_; }
  /// The vertices [first, last) that changed after revision `since`, when every change since was
  /// a splice in place (the vertex count and the indices kept): a copy of the mesh at `since` is
  /// brought up to date by those alone (first == last: by none). Nullopt when anything may have
  /// changed (a whole update, vertices or indices added or removed, or `since` from before that).
  struct VertexRange {
    uint32_t first = 0, last = 0;
  };
  std::optional<VertexRange> changedSince(uint32_t since) const;
  /// Frees the mesh's data and GPU copy; drawing a destroyed mesh draws nothing.
  void destroy();
  bool destroyed() const { return destroyed_; }

 private:
  MeshData data_;
  uint32_t revision_ = 0;
  bool destroyed_ = false;
  uint32_t inPlaceSince_ = 0;  ///< the revision after which every change was in place
  VertexRange inPlace_;        ///< what those changed, together
};

namespace MeshUtils {
/// Creates a mesh from arrays. Arrays of inconsistent sizes, indices out of range or non-finite
/// positions give nullptr and a console error.
std::shared_ptr<Mesh> createMesh(MeshData data);
}  // namespace MeshUtils

}  // namespace vl
