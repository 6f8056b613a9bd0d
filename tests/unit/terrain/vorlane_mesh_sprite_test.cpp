/*
 * Checks the component that fills an outline with a tiled sprite, first on its own and then driven
 * by a closed strip. Enabling it in a running scene builds the mesh, and later setters refill that
 * mesh or leave it alone. The tests tell these apart by comparing mesh and revision together.
 */
#include "geometry/components/mesh_sprite.h"
#include "tests/unit/terrain/vorlane_fixture.h"

namespace vl::testing {
namespace {

using MeshSpriteFill = TerrainScene;

MeshSprite* addFill(Node& scene) {
  auto n = Node::create("fill");
  auto* m = n->addComponent<MeshSprite>();
  m->_spriteFrame = makeFrame(512, 512);
  m->_effectAsset = terrainEffect();
  scene.addChild(n);  // enable rebuilds
  return m;
}

MeshState fillMesh(const MeshSprite& m) { return meshState(m.node()->getComponent<MeshRenderer>()); }

TEST_F(MeshSpriteFill, DefaultSquareWithTiledUVsAndTheMeshRefilledInPlace) {
  MeshSprite* m = addFill(*scene);
  auto first = fillMesh(*m);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->data().indices.size(), 6u);
  m->setVertexes({{0, 0, 0}, {1024, -256, 0}, {0, -256, 0}});
  // Entries 2 and 3 belong to the second vertex, (1024, -256): u is 1024 / 512 = 2 and v is 1 +
  // 256 / 512 = 1.5.
  EXPECT_FLOAT_EQ(m->_uvs[2], 2);
  EXPECT_FLOAT_EQ(m->_uvs[3], 1.5f);
  const MeshState second = fillMesh(*m);
  EXPECT_EQ(second.mesh, first.mesh) << "the same mesh, refilled";
  EXPECT_EQ(second.revision, first.revision + 1);
  EXPECT_EQ(second->data().indices.size(), 3u);
  auto mat = m->_mat;
  m->setUpdownFix(false);  // same value still rebuilds, same material
  EXPECT_EQ(m->_mat, mat);
  EXPECT_FLOAT_EQ(m->_uvs[3], 1.5f);
}

TEST_F(MeshSpriteFill, FrameAndEffectChangeRules) {
  MeshSprite* m = addFill(*scene);
  auto mesh = fillMesh(*m);
  messages.clear();
  // A width of 300 rules the frame out even though 256 is a power of two.
  m->setSpriteFrame(makeFrame(300, 256));
  EXPECT_EQ(fillMesh(*m), mesh) << "a non-power-of-two frame is stored but not used";
  EXPECT_TRUE(logged(LogLevel::Warn, "300x256"));
  m->setSpriteFrame(m->_spriteFrame);
  EXPECT_EQ(fillMesh(*m), mesh) << "the same frame again does nothing";

  auto other = std::make_shared<EffectAsset>();
  other->name = "other";
  m->setEffectAsset(other);
  EXPECT_EQ(m->_mat->effectAsset(), other);
  EXPECT_EQ(m->node()->getComponent<MeshRenderer>()->material(), m->_mat);

  m->setSpriteFrame(nullptr);
  EXPECT_TRUE(fillMesh(*m)) << "clearing the frame keeps the old mesh";
}

TEST_F(MeshSpriteFill, ClosedStripFillsItsRingAtItsWorldPosition) {
  MeshSprite* fill = addFill(*scene);
  Vorlane* ring = addTerrain("ring", {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}});
  ring->node()->setPosition({30, 40, 0});
  // These fields are written directly after load and before the first tick, whose refresh is what
  // reads them and passes the outline to the fill.
  ring->_smoothness = 0;
  ring->_headTailCloseOnoff = true;
  ring->_innerMeshSprite = std::static_pointer_cast<MeshSprite>(fill->self());
  frame();
  // With no smoothing the outline is the four markers plus the first one repeated to close the
  // ring.
  EXPECT_EQ(fill->vertexes().size(), 5u);
  EXPECT_EQ(fill->vertexes().back(), fill->vertexes().front());
  EXPECT_EQ(fill->node()->worldPosition(), (Vec3{30, 40, 0}));
}

}  // namespace
}  // namespace vl::testing
