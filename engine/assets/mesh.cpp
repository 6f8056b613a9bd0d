/*
 * Checks and applies changes to mesh arrays, and tracks how much of an older copy is still good.
 * update and splice test everything before they write, so a refusal leaves data and revision
 * alone. Each accepted change raises revision_, while inPlaceSince_ and inPlace_ gather the vertex
 * range touched since the last change of layout, which changedSince hands out.
 */
#include "engine/assets/mesh.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/splice.h"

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
  // Filled in so that later code, splice included, can count on two uv floats per vertex.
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
  // A whole replacement starts the in-place history afresh, so copies of earlier revisions need a
  // full upload.
  inPlaceSince_ = revision_;
  inPlace_ = {};
  return true;
}

bool Mesh::splice(const MeshSplice& c) {
  constexpr std::string_view op = "Mesh::splice";
  if (destroyed_) {
    error(op, ": the mesh was destroyed; create a new one");
    return false;
  }
  const std::size_t n = vertexCount();
  const std::size_t added = c.positions.size() / 3;
  // Testing first against n beforehand keeps the unsigned n - c.first from wrapping round.
  if (c.positions.size() % 3 != 0 || c.uvs.size() != added * 2 || c.first > n || c.removed > n - c.first) {
    error(op, ": the change does not fit the mesh (", n, " vertices; replacing ", c.removed, " from ", c.first, " by ",
          c.positions.size(), " position floats and ", c.uvs.size(), " uv floats)");
    return false;
  }
  // With 10 vertices, 3 removed and 5 added, this is 12.
  const std::size_t after = n - c.removed + added;
  if (!c.tailUVs.empty() && (c.uvFirst > c.first || c.tailUVs.size() != 2 * (after - c.uvFirst))) {
    error(op, ": the texture coordinates from vertex ", c.uvFirst, " do not cover the rest of the mesh");
    return false;
  }
  // The default indexFirst, UINT32_MAX, lies beyond the list and so means the indices stay as they
  // are.
  const bool newIndices = c.indexFirst <= data_.indices.size();
  if (newIndices && (c.indexFirst % 3 != 0 || c.indices.size() % 3 != 0)) {
    error(op, ": the indices are not whole triangles");
    return false;
  }
  for (float f : c.positions)
    if (!std::isfinite(f)) {
      error(op, ": a position is not a finite number");
      return false;
    }
  for (uint32_t i : c.indices)
    if (newIndices && i >= after) {
      error(op, ": index ", i, " is out of range for ", after, " vertices");
      return false;
    }
  // Kept indices are not renumbered, so when the mesh shrinks each must still name an existing
  // vertex.
  if (after < n) {
    const std::size_t kept = newIndices ? c.indexFirst : data_.indices.size();
    for (std::size_t k = 0; k < kept; ++k)
      if (data_.indices[k] >= after) {
        error(op, ": a kept index would name one of the vertices removed");
        return false;
      }
  }
  spliceRange(data_.positions, 3 * std::size_t{c.first}, 3 * std::size_t{c.removed}, c.positions);
  spliceRange(data_.uvs, 2 * std::size_t{c.first}, 2 * std::size_t{c.removed}, c.uvs);
  if (!c.tailUVs.empty()) std::copy(c.tailUVs.begin(), c.tailUVs.end(), data_.uvs.begin() + 2 * static_cast<std::ptrdiff_t>(c.uvFirst));
  if (newIndices) {
    data_.indices.resize(c.indexFirst);
    data_.indices.insert(data_.indices.end(), c.indices.begin(), c.indices.end());
  }
  ++revision_;
  if (newIndices || after != n) {
    inPlaceSince_ = revision_;
    inPlace_ = {};
  } else {
    auto first = static_cast<uint32_t>(c.first), last = static_cast<uint32_t>(c.first + added);
    if (!c.tailUVs.empty()) first = std::min(first, c.uvFirst), last = static_cast<uint32_t>(after);
    // Joins this range with the earlier ones: 2 to 4 and 10 to 12 become 2 to 12, which may cover
    // untouched vertices but misses no change.
    if (inPlace_.first != inPlace_.last) first = std::min(first, inPlace_.first), last = std::max(last, inPlace_.last);
    if (first != last) inPlace_ = {first, last};
  }
  return true;
}

std::optional<Mesh::VertexRange> Mesh::changedSince(uint32_t since) const {
  // With inPlaceSince_ 4 and revision_ 6, a copy at 3 gets nullopt, one at 5 the joined range, and
  // one at 6 an empty range.
  if (since < inPlaceSince_ || since > revision_) return std::nullopt;
  return since == revision_ ? VertexRange{} : inPlace_;
}

void Mesh::destroy() {
  destroyed_ = true;
  // The revision does not move here, so destroyed() is what tells a user of the mesh.
  data_ = {};
}

std::shared_ptr<Mesh> MeshUtils::createMesh(MeshData data) {
  if (!checkAndComplete(data, "createMesh")) return nullptr;
  return std::make_shared<Mesh>(std::move(data));
}

}  // namespace vl
