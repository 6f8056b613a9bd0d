// What every demo scene builds once loaded and stepped a few frames, pinned: for each mesh
// renderer its mesh's positions, uvs and indices, for each polygon collider its outline and the
// convex pieces Box2D holds. A change to how meshes are kept or how colliders are split must
// leave these as they are; a change meant to alter them pins the new digests here.
//
// Values are quantised to 1/1024 px (uv units) before hashing, so the digest is the same in every
// native build flavour. Pieces are hashed without regard to their order or their first vertex:
// which fixture Box2D made first is no part of what the scene builds.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics2d/components/collider_2d.h"
#include "engine/ui/mesh_renderer.h"
#include "tests/unit/demo/demo_scene_fixture.h"

namespace vl::testing {
namespace {

struct Fnv {
  uint64_t hash = 14695981039346656037ull;
  void mix(uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      hash ^= (v >> (8 * i)) & 0xFFu;
      hash *= 1099511628211ull;
    }
  }
  void mix(float v) { mix(uint64_t(std::llround(double(v) * 1024))); }
  void mix(const std::string& s) {
    for (char c : s) mix(uint64_t(uint8_t(c)));
  }
};

struct MeshDigest {
  size_t renderers = 0, vertices = 0, indices = 0;
  uint64_t hash = 0;
  bool operator==(const MeshDigest&) const = default;
};

struct ColliderDigest {
  size_t colliders = 0, points = 0, pieces = 0;
  uint64_t hash = 0;
  bool operator==(const ColliderDigest&) const = default;
};

// Printed as the table below writes them, so a meant change is pinned by copying the output.
std::ostream& operator<<(std::ostream& out, const MeshDigest& d) {
  return out << "{" << d.renderers << ", " << d.vertices << ", " << d.indices << ", 0x" << std::hex << d.hash
             << std::dec << "ull}";
}
std::ostream& operator<<(std::ostream& out, const ColliderDigest& d) {
  return out << "{" << d.colliders << ", " << d.points << ", " << d.pieces << ", 0x" << std::hex << d.hash
             << std::dec << "ull}";
}

/// One piece's hash, starting at its smallest vertex (quantised, x then y) and going round in
/// Box2D's order.
uint64_t pieceHash(const std::vector<Vec2>& piece) {
  const auto q = [](Vec2 p) { return std::pair{std::llround(double(p.x) * 1024), std::llround(double(p.y) * 1024)}; };
  size_t first = 0;
  for (size_t i = 1; i < piece.size(); ++i)
    if (q(piece[i]) < q(piece[first])) first = i;
  Fnv f;
  for (size_t i = 0; i < piece.size(); ++i) {
    const Vec2 p = piece[(first + i) % piece.size()];
    f.mix(p.x);
    f.mix(p.y);
  }
  return f.hash;
}

class Digest {
 public:
  explicit Digest(PhysicsWorld2D& world) : world_(world) {}

  void visit(const Node& node, const std::string& parentPath) {
    const std::string path = parentPath + "/" + node.name();
    for (const auto& c : node.components()) {
      if (auto* r = dynamic_cast<const MeshRenderer*>(c.get()); r && r->mesh()) addMesh(path, *r->mesh());
      if (auto* p = dynamic_cast<const PolygonCollider2D*>(c.get())) addCollider(path, *p);
    }
    for (const auto& child : node.children()) visit(*child, path);
  }

  MeshDigest meshes() const { return {meshes_.renderers, meshes_.vertices, meshes_.indices, meshHash_.hash}; }
  ColliderDigest colliders() const {
    return {colliders_.colliders, colliders_.points, colliders_.pieces, colliderHash_.hash};
  }

 private:
  void addMesh(const std::string& path, const Mesh& mesh) {
    const MeshData& d = mesh.data();
    ++meshes_.renderers;
    meshes_.vertices += mesh.vertexCount();
    meshes_.indices += d.indices.size();
    meshHash_.mix(path);
    for (float v : d.positions) meshHash_.mix(v);
    for (float v : d.uvs) meshHash_.mix(v);
    for (uint32_t i : d.indices) meshHash_.mix(uint64_t(i));
  }

  void addCollider(const std::string& path, const PolygonCollider2D& collider) {
    ++colliders_.colliders;
    colliders_.points += collider.points().size();
    colliderHash_.mix(path);
    for (Vec2 p : collider.points()) {
      colliderHash_.mix(p.x);
      colliderHash_.mix(p.y);
    }
    std::vector<uint64_t> pieces;
    for (const auto& piece : world_.colliderPieces(collider.colliderId())) pieces.push_back(pieceHash(piece));
    std::sort(pieces.begin(), pieces.end());
    colliders_.pieces += pieces.size();
    for (uint64_t h : pieces) colliderHash_.mix(h);
  }

  PhysicsWorld2D& world_;
  MeshDigest meshes_;
  ColliderDigest colliders_;
  Fnv meshHash_, colliderHash_;
};

using ScenesAsBuilt = DemoScene;

TEST_F(ScenesAsBuilt, MeshesAndCollidersMatchTheirPinnedDigests) {
  struct Case {
    const char* scene;
    MeshDigest meshes;
    ColliderDigest colliders;
  } cases[] = {
      {"scene_START", {0, 0, 0, 0xcbf29ce484222325ull}, {0, 0, 0, 0xcbf29ce484222325ull}},
      {"scene_BASE1", {3, 524, 1554, 0x83697fe5df962d68ull}, {3, 270, 100, 0x8f1d54028d8a8a32ull}},
      {"scene_BASE2", {2, 388, 1152, 0x92ef64296fec45c1ull}, {1, 194, 83, 0x52fca4b8d8583bf1ull}},
      {"scene_CLOSEDAREA", {8, 761, 2226, 0xfbc27780b16d9d6eull}, {4, 352, 166, 0xba96ce6427109ccull}},
      {"scene_ROPE", {6, 276, 792, 0xb841184227c70b91ull}, {0, 0, 0, 0xcbf29ce484222325ull}},
      {"scene_HILLCLIMB", {6, 1548, 4608, 0x66c1ce4ce9b23122ull}, {3, 774, 287, 0xc94a18ad183b16d0ull}},
  };
  for (const Case& c : cases) {
    load(c.scene);
    step(3);
    Digest digest(engine.physics().world());
    digest.visit(*engine.director().getScene(), "");
    EXPECT_EQ(digest.meshes(), c.meshes) << c.scene << ": mesh renderers, vertices, indices, hash";
    EXPECT_EQ(digest.colliders(), c.colliders) << c.scene << ": polygon colliders, points, pieces, hash";
  }
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace vl::testing
