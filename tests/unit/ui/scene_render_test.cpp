// The 2D render path over the recording back end: where sprite vertices land, camera order and
// masks, opacity, 2D-path meshes with their materials.
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "engine/assets/material.h"
#include "engine/assets/mesh.h"
#include "engine/input/touch_area.h"
#include "engine/ui/debug_shapes.h"
#include "engine/ui/mesh_renderer.h"
#include "engine/ui/ui_opacity.h"
#include "tests/support/log_capture.h"
#include "tests/unit/ui/ui_scene_fixture.h"

using namespace vl;
using Kind = vl::gfx::RecordedCommand::Kind;

namespace {

class SceneRender : public vl::testing::UiScene {
 protected:
  /// A drawable mesh node under `parent`: a UI mesh renderer with a plain material, no mesh yet.
  MeshRenderer& meshNode(Node& parent, const char* name) {
    auto n = child(parent, name);
    n->addComponent<UIMeshRenderer>();
    auto* r = n->addComponent<MeshRenderer>();
    auto material = std::make_shared<Material>();
    material->initialize({std::make_shared<EffectAsset>(), {}});
    r->setMaterial(material);
    return *r;
  }
};

void expectPoints(const std::vector<Vec3>& got, const std::vector<Vec2>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << "vertex " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << "vertex " << i;
  }
}

}  // namespace

TEST_F(SceneRender, SpriteVerticesFollowAnchorRotationScaleAndParents) {
  struct Case {
    const char* name;
    Vec3 parentPos;
    float parentAngle;
    Vec3 parentScale;
    Vec3 pos;
    float angle;
    Vec3 scale;
    Size size;
    Vec2 anchor;
    std::vector<Vec2> corners;  // world, order BL BR TL TR of the content box
  };
  const std::vector<Case> cases = {
      {"plain, centred anchor", {}, 0, {1, 1, 1}, {10, 20, 0}, 0, {1, 1, 1}, {100, 50}, {0.5f, 0.5f},
       {{-40, -5}, {60, -5}, {-40, 45}, {60, 45}}},
      {"anchor bottom-left, rotated 90", {}, 0, {1, 1, 1}, {10, 20, 0}, 90, {1, 1, 1}, {100, 50}, {0, 0},
       {{10, 20}, {10, 120}, {-40, 20}, {-40, 120}}},
      {"scaled 2 × 0.5", {}, 0, {1, 1, 1}, {0, 0, 0}, 0, {2, 0.5f, 1}, {100, 100}, {0.5f, 0.5f},
       {{-100, -25}, {100, -25}, {-100, 25}, {100, 25}}},
      {"under a mirrored, moved parent", {100, 0, 0}, 0, {-1, 1, 1}, {30, 0, 0}, 0, {1, 1, 1}, {20, 10}, {0, 0},
       {{70, 0}, {50, 0}, {70, 10}, {50, 10}}},
      {"under a rotated parent", {0, 0, 0}, 90, {1, 1, 1}, {50, 0, 0}, 0, {1, 1, 1}, {20, 10}, {0.5f, 0.5f},
       {{5, 40}, {5, 60}, {-5, 40}, {-5, 60}}},
  };
  auto& c0 = canvas();
  c0.setPosition(0, 0);  // world = canvas frame; the camera then sits at the origin
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto parent = child(c0, "parent", Layers::UI_2D, c.parentPos);
    parent->setAngle(c.parentAngle);
    parent->setScale(c.parentScale);
    auto n = child(*parent, "sprite", Layers::UI_2D, c.pos);
    n->setAngle(c.angle);
    n->setScale(c.scale);
    sprite(*n, c.size);
    n->getComponent<UITransform>()->setAnchorPoint(c.anchor);
    const auto draws = render().draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->kind, Kind::DrawDynamic);
    expectPoints(draws[0]->worldPositions, c.corners);
    c0.removeChild(parent.get());
  }
}

// Sprites wholly beyond one edge of the camera's view are left out; any that reaches into it,
// by a corner of its turned or scaled box, is drawn. The camera at the origin sees x within
// ±640 and y within ±360; each sprite is 100 × 100, centred on its node.
TEST_F(SceneRender, OnlySpritesWhollyOutOfViewAreLeftOut) {
  struct Case {
    const char* name;
    Vec3 pos;
    float angle;
    float parentScale;
    bool drawn;
  };
  const Case cases[] = {
      {"in the middle", {0, 0, 0}, 0, 1, true},
      {"across the left edge", {-680, 0, 0}, 0, 1, true},
      {"just past the left edge", {-700, 0, 0}, 0, 1, false},
      {"past the top edge", {0, 420, 0}, 0, 1, false},
      {"across the bottom edge", {0, -400, 0}, 0, 1, true},
      {"past the edge unturned, across it turned by its corner", {-700, 0, 0}, 45, 1, true},
      {"beyond a corner of the view", {700, 420, 0}, 0, 1, false},
      {"scaled up by its parent, across the right edge", {230, 0, 0}, 0, 3, true},
      {"scaled up by its parent, past the right edge", {270, 0, 0}, 0, 3, false},
  };
  auto& c0 = canvas();
  c0.setPosition(0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto parent = child(c0, "parent");
    parent->setScale(c.parentScale, c.parentScale);
    auto n = child(*parent, "sprite", Layers::UI_2D, c.pos);
    n->setAngle(c.angle);
    sprite(*n, {100, 100});
    EXPECT_EQ(render().draws().size(), c.drawn ? 1u : 0u);
    c0.removeChild(parent.get());
  }
}

TEST_F(SceneRender, EachCameraDrawsOnlyItsLayersInPriorityOrder) {
  // The overlay camera comes first in the tree but has the higher priority: it draws last.
  auto overlay = child(*scene, "Overlay", Layers::UI_2D);
  auto overlayCam = child(*overlay, "OverlayCamera", 0, {0, 0, 1000});
  Camera* top = camera(*overlayCam, 100, 1u << 14);  // OBJECTS
  top->setClearFlags(Camera::DONT_CLEAR);
  auto world = child(*scene, "World", Layers::UI_2D);
  auto worldCam = child(*world, "WorldCamera", 0, {0, 0, 1000});
  Camera* bottom = camera(*worldCam, 0, Layers::UI_2D);
  bottom->setClearColor({48, 48, 48, 255});

  std::map<std::string, std::shared_ptr<Texture2D>> textureOf;
  for (auto [name, layer] : {std::pair{"ui", Layers::UI_2D}, {"objects", 1u << 14}, {"default", Layers::DEFAULT}}) {
    auto n = child(*world, name, layer);
    auto f = frame(4, 4);
    textureOf[name] = f->texture;
    sprite(*n, {10, 10}, f);
  }
  const auto rec = render().commands();

  std::vector<std::string> passes;
  std::map<std::string, std::vector<int>> drawnBy;  // camera → texture widths drawn (one per sprite)
  for (const auto& cmd : rec) {
    if (cmd.kind == Kind::BeginCamera) passes.push_back(cmd.camera);
    if (cmd.kind == Kind::DrawDynamic) drawnBy[cmd.camera].push_back(int(cmd.items));
  }
  EXPECT_EQ(passes, (std::vector<std::string>{"WorldCamera", "OverlayCamera"}));
  EXPECT_EQ(drawnBy["WorldCamera"].size(), 1u);
  EXPECT_EQ(drawnBy["OverlayCamera"].size(), 1u);
  EXPECT_EQ(engine.renderer().lastFrame().sprites, 2);  // the DEFAULT sprite: no camera sees it

  // Clear flags: solid colour for the world camera, none for the overlay.
  const gfx::RecordedCommand* firstPass = nullptr;
  const gfx::RecordedCommand* secondPass = nullptr;
  for (const auto& cmd : rec)
    if (cmd.kind == Kind::BeginCamera) (firstPass ? secondPass : firstPass) = &cmd;
  ASSERT_TRUE(firstPass && secondPass);
  ASSERT_TRUE(firstPass->clearColor.has_value());
  EXPECT_EQ(*firstPass->clearColor, (Color{48, 48, 48, 255}));
  EXPECT_FALSE(secondPass->clearColor.has_value());

  // A camera with visibility 0 (the overlay before its controller sets it) draws nothing.
  top->setVisibility(0);
  render();
  EXPECT_EQ(engine.renderer().lastFrame().sprites, 1);
}

TEST_F(SceneRender, ClearFlagsWithTheColourBitClear) {
  auto& c = canvas();
  Camera* cam = c.getChildByName("Camera")->getComponent<Camera>();
  for (auto [flags, clears] : {std::pair{0, false}, {7, true}, {6, false}, {14, false}, {1, true}}) {
    cam->setClearFlags(flags);
    const auto rec = render().commands();
    bool sawClear = false;
    for (const auto& cmd : rec)
      if (cmd.kind == Kind::BeginCamera) sawClear = cmd.clearColor.has_value();
    EXPECT_EQ(sawClear, clears) << "clear flags " << flags;
  }
}

TEST_F(SceneRender, InactiveNodesAndTheirChildrenAreSkipped) {
  auto& c = canvas();
  auto hidden = child(c, "hidden");
  sprite(*hidden, {10, 10});
  sprite(*child(*hidden, "under hidden"), {10, 10});
  sprite(*child(c, "shown"), {10, 10});
  hidden->setActive(false);
  render();
  EXPECT_EQ(engine.renderer().lastFrame().sprites, 1);
}

TEST_F(SceneRender, UIOpacityMultipliesDownTheTree) {
  auto& c = canvas();
  auto outer = child(c, "outer");
  outer->addComponent<UIOpacity>()->setOpacity(128);
  auto inner = child(*outer, "inner");
  inner->addComponent<UIOpacity>()->setOpacity(128);
  Sprite* s = sprite(*inner, {10, 10});
  s->setColor({255, 0, 0, 200});
  const auto draws = render().draws();
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_FALSE(draws[0]->colors.empty());
  EXPECT_NEAR(draws[0]->colors[0].a, 200.0 * 128 / 255 * 128 / 255, 1.0);
  EXPECT_EQ(draws[0]->colors[0].r, 255);
}

TEST_F(SceneRender, MeshesDrawInTheTwoDPathWithTheirMaterialInTreeOrder) {
  auto& c = canvas();
  auto effect = std::make_shared<EffectAsset>();
  effect->name = "../vorlane/vorlane-sprite";
  auto tex = frame(8, 8)->texture;
  auto material = std::make_shared<Material>();
  material->initialize({effect, {}});
  material->setProperty("mainTexture", tex);
  material->setProperty("altlasUV", Vec4{0, 1, 1, -1});
  auto mesh = MeshUtils::createMesh({{0, 0, 0, 10, 0, 0, 0, 10, 0}, {0, 0, 1, 0, 0, 1}, {0, 1, 2}});
  ASSERT_TRUE(mesh);

  struct Case {
    const char* name;
    bool uiMesh, withMaterial, withMesh;
    bool drawn;
  };
  for (const Case& k : {Case{"terrain", true, true, true, true}, Case{"no UIMeshRenderer", false, true, true, false},
                        Case{"no material", true, false, true, false}, Case{"no mesh", true, true, false, false}}) {
    SCOPED_TRACE(k.name);
    auto before = child(c, "before");
    sprite(*before, {5, 5});
    auto n = child(c, "terrain", Layers::UI_2D, {100, 0, 0});
    auto* r = n->addComponent<MeshRenderer>();
    if (k.uiMesh) n->addComponent<UIMeshRenderer>();
    if (k.withMaterial) r->setMaterial(material);
    if (k.withMesh) r->setMesh(mesh);
    sprite(*child(c, "after"), {5, 5});
    const auto draws = render().draws();
    ASSERT_EQ(draws.size(), k.drawn ? 3u : 2u);
    if (k.drawn) {
      EXPECT_EQ(draws[1]->kind, Kind::DrawMesh);
      EXPECT_EQ(draws[1]->program, gfx::Program::VorlaneSprite);
      EXPECT_EQ(draws[1]->altlasUV, (gfx::AtlasUV{0, 1, 1, -1}));
      EXPECT_NEAR(draws[1]->worldPositions[1].x, 640 + 110, 1e-4);  // canvas at 640
    }
    for (auto& ch : std::vector(c.children()))
      if (ch->name() != "Camera") c.removeChild(ch.get());
  }
}

// A renderer's parts are drawn right after its own mesh, before the next node, one draw each with
// its own material; a part without vertices or without a material draws nothing. Dropped parts
// leave the device.
TEST_F(SceneRender, ARenderersPartsDrawAfterItsOwnMeshEachWithItsMaterial) {
  auto& c = canvas();
  c.setPosition(0, 0);
  auto effect = std::make_shared<EffectAsset>();
  effect->name = "../vorlane/vorlane-sprite";
  const auto materialOf = [&](float u) {
    auto m = std::make_shared<Material>();
    m->initialize({effect, {}});
    m->setProperty("altlasUV", Vec4{u, 0, 1, 1});
    return m;
  };
  const auto triangle = [](float x) { return MeshData{{x, 0, 0, x + 10, 0, 0, x, 10, 0}, {0, 0, 1, 0, 0, 1}, {0, 1, 2}}; };
  MeshRenderer& r = meshNode(c, "strip");
  r.setMaterial(materialOf(0));
  ASSERT_TRUE(r.setMeshData(triangle(0)));
  r.resizeParts(4);
  for (size_t i : {0u, 1u, 3u}) r.setPartMaterial(i, materialOf(float(i + 1)));
  ASSERT_TRUE(r.setPartMeshData(0, triangle(100)));
  ASSERT_TRUE(r.setPartMeshData(1, {}));           // nothing drawn in this shape
  ASSERT_TRUE(r.setPartMeshData(2, triangle(300)));  // no material
  ASSERT_TRUE(r.setPartMeshData(3, triangle(400)));
  sprite(*child(c, "after"), {5, 5});

  const auto draws = render().draws();
  ASSERT_EQ(draws.size(), 4u);
  const float firstX[] = {0, 100, 400};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(draws[i]->kind, Kind::DrawMesh) << i;
    EXPECT_NEAR(draws[i]->worldPositions[0].x, firstX[i], 1e-4) << i;
  }
  EXPECT_EQ(draws[1]->altlasUV.x, 1) << "the part's own material";
  EXPECT_EQ(draws[2]->altlasUV.x, 4);
  EXPECT_EQ(draws[3]->kind, Kind::DrawDynamic) << "the next node after every part";

  // Touched (and so picked) where any of them is drawn.
  EXPECT_TRUE(touchAreaContains(*r.node(), {402, 2}));
  EXPECT_FALSE(touchAreaContains(*r.node(), {302, 2})) << "a part without material is not drawn";

  const size_t meshes = device->liveMeshCount();
  const std::weak_ptr<Mesh> dropped = r.parts()[3].mesh;
  r.resizeParts(1);
  EXPECT_TRUE(dropped.expired() || dropped.lock()->destroyed());
  EXPECT_EQ(render().draws().size(), 3u);
  EXPECT_EQ(device->liveMeshCount(), meshes - 1) << "the one drawn part dropped leaves the device";
}

TEST_F(SceneRender, DestroyedMeshesAndDeadTexturesLeaveTheDevice) {
  auto& c = canvas();
  auto effect = std::make_shared<EffectAsset>();
  effect->name = "../vorlane/vorlane-sprite";
  auto material = std::make_shared<Material>();
  material->initialize({effect, {}});
  auto n = child(c, "terrain");
  n->addComponent<UIMeshRenderer>();
  auto* r = n->addComponent<MeshRenderer>();
  r->setMaterial(material);
  r->setMesh(MeshUtils::createMesh({{0, 0, 0, 10, 0, 0, 0, 10, 0}, {0, 0, 1, 0, 0, 1}, {0, 1, 2}}));
  auto s = child(c, "sprite");
  sprite(*s, {10, 10});
  render();
  const size_t meshesBefore = device->liveMeshCount(), texturesBefore = device->liveTextureCount();
  r->mesh()->destroy();
  s->removeFromParent();  // the only holder of its frame and texture
  s.reset();
  render();
  EXPECT_EQ(device->liveMeshCount(), meshesBefore - 1);
  EXPECT_EQ(device->liveTextureCount(), texturesBefore - 1);
}

// The renderer keys its device copies on the mesh itself: a new mesh made where a dead one lived
// (the allocator hands the same block back) gets a copy of its own, never the dead one's.
TEST_F(SceneRender, AMeshMadeWhereADeadOneLivedDrawsItsOwnVertices) {
  auto& c = canvas();
  c.setPosition(0, 0);
  MeshRenderer* r = &meshNode(c, "terrain");
  const std::vector<float> first{0, 0, 0, 10, 0, 0, 0, 10, 0}, second{5, 5, 0, 25, 5, 0, 5, 25, 0};
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const std::vector<float>& positions = round % 2 == 0 ? first : second;
    r->setMesh(nullptr);  // the previous mesh dies here
    // Not make_shared: the renderer's weak reference would keep that block, so the dead mesh's
    // memory is really free for the next one.
    r->setMesh(std::shared_ptr<Mesh>(new Mesh({positions, {0, 0, 1, 0, 0, 1}, {0, 1, 2}})));
    const auto draws = render().draws();
    ASSERT_EQ(draws.size(), 1u);
    expectPoints(draws[0]->worldPositions, {{positions[0], positions[1]}, {positions[3], positions[4]},
                                            {positions[6], positions[7]}});
  }
}

// A mesh refilled in place keeps its device copy: the next frame updates it (one call, whatever
// the new size) and draws the new vertices; a frame with no new revision touches nothing.
TEST_F(SceneRender, MeshesUpdatedInPlaceAreRefilledOnTheDeviceNotMadeAnew) {
  auto& c = canvas();
  c.setPosition(0, 0);
  MeshRenderer* r = &meshNode(c, "terrain");
  ASSERT_TRUE(r->setMeshData({{0, 0, 0, 10, 0, 0, 0, 10, 0}, {}, {0, 1, 2}}));
  const auto& backend = render();
  const size_t liveMeshes = device->liveMeshCount();
  const uint32_t deviceMesh = backend.draws()[0]->mesh;
  const std::shared_ptr<Mesh> mesh = r->mesh();

  struct Case {
    const char* name;
    MeshData data;
  };
  const Case cases[] = {
      {"same counts, moved", {{5, 0, 0, 15, 0, 0, 5, 10, 0}, {0, 0, 1, 0, 0, 1}, {0, 1, 2}}},
      {"grown to a quad", {{0, 0, 0, 20, 0, 0, 0, 20, 0, 20, 20, 0}, {}, {0, 1, 2, 2, 1, 3}}},
      {"shrunk back to a triangle", {{1, 1, 0, 2, 1, 0, 1, 2, 0}, {}, {0, 1, 2}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const auto calls = backend.meshCalls();
    ASSERT_TRUE(r->setMeshData(k.data));
    EXPECT_EQ(r->mesh(), mesh);
    const auto draws = render().draws();
    EXPECT_EQ(backend.meshCalls().creates, calls.creates);
    EXPECT_EQ(backend.meshCalls().updates, calls.updates + 1);
    EXPECT_EQ(backend.meshCalls().destroys, calls.destroys);
    EXPECT_EQ(device->liveMeshCount(), liveMeshes);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->mesh, deviceMesh);
    EXPECT_EQ(draws[0]->indexCount, k.data.indices.size());
    std::vector<Vec2> expected;
    for (size_t i = 0; i < k.data.positions.size(); i += 3) expected.push_back({k.data.positions[i], k.data.positions[i + 1]});
    expectPoints(draws[0]->worldPositions, expected);
  }
  const auto calls = backend.meshCalls();
  render();
  EXPECT_EQ(backend.meshCalls(), calls) << "an unchanged mesh is not uploaded again";
}

// Bad data for an update is refused with a message naming what was wrong; the mesh keeps its
// data and revision, so the device copy is not touched either. A destroyed mesh takes no update:
// the renderer then makes a new mesh instead.
TEST_F(SceneRender, RefusedMeshUpdatesKeepTheMeshAndTheDeviceCopy) {
  auto& c = canvas();
  MeshRenderer* r = &meshNode(c, "terrain");
  const MeshData good{{0, 0, 0, 10, 0, 0, 0, 10, 0}, {0, 0, 1, 0, 0, 1}, {0, 1, 2}};
  ASSERT_TRUE(r->setMeshData(good));
  const auto& backend = render();
  const std::shared_ptr<Mesh> mesh = r->mesh();
  const float nan = std::numeric_limits<float>::quiet_NaN();

  struct Case {
    const char* name;
    MeshData data;
    const char* reported;
  };
  const Case cases[] = {
      {"positions not in threes", {{0, 0, 0, 10, 0}, {}, {}}, "5 position floats"},
      {"one uv too few", {{0, 0, 0, 10, 0, 0, 0, 10, 0}, {0, 0, 1, 0, 0}, {0, 1, 2}}, "5 uv floats"},
      {"indices not in threes", {{0, 0, 0, 10, 0, 0, 0, 10, 0}, {}, {0, 1}}, "2 indices"},
      {"index past the last vertex", {{0, 0, 0, 10, 0, 0, 0, 10, 0}, {}, {0, 1, 3}}, "index 3 is out of range for 3"},
      {"NaN position", {{0, 0, 0, nan, 0, 0, 0, 10, 0}, {}, {0, 1, 2}}, "not a finite number"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LogCapture log;
    const auto calls = backend.meshCalls();
    EXPECT_FALSE(r->setMeshData(k.data));
    EXPECT_EQ(log.count(LogLevel::Error, "Mesh::update: "), 1u);
    EXPECT_TRUE(log.mentions(k.reported));
    EXPECT_EQ(r->mesh(), mesh);
    EXPECT_EQ(mesh->revision(), 0u);
    EXPECT_EQ(mesh->data().positions, good.positions);
    EXPECT_EQ(mesh->data().uvs, good.uvs);
    render();
    EXPECT_EQ(backend.meshCalls(), calls);
  }

  LogCapture log;
  mesh->destroy();
  EXPECT_FALSE(mesh->update(good));
  EXPECT_TRUE(log.mentions("Mesh::update: the mesh was destroyed"));
  const auto calls = backend.meshCalls();
  ASSERT_TRUE(r->setMeshData(good));
  EXPECT_NE(r->mesh(), mesh);
  render();
  EXPECT_EQ(backend.meshCalls().creates, calls.creates + 1);
  EXPECT_EQ(backend.meshCalls().destroys, calls.destroys + 1) << "the destroyed mesh's copy is released";
}

// A splice changes some vertices in place (what a strip whose few points moved sends): the mesh
// and its device copy stay, the next frame refills it. One that does not fit is refused with a
// message and leaves the mesh as it was.
TEST_F(SceneRender, SplicedMeshesChangeInPlaceAndBadSplicesAreRefused) {
  auto& c = canvas();
  c.setPosition(0, 0);
  MeshRenderer* r = &meshNode(c, "terrain");
  // A strip of four vertices: triangles (0 1 2) and (1 3 2).
  ASSERT_TRUE(r->setMeshData({{0, 0, 0, 0, -10, 0, 10, 0, 0, 10, -10, 0}, {0, 0, 0, 1, 1, 0, 1, 1}, {0, 1, 2, 1, 3, 2}}));
  const auto& backend = render();
  const std::shared_ptr<Mesh> mesh = r->mesh();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const auto spliceOf = [](uint32_t first, uint32_t removed, std::span<const float> positions,
                           std::span<const float> uvs) {
    MeshSplice splice;
    splice.first = first;
    splice.removed = removed;
    splice.positions = positions;
    splice.uvs = uvs;
    return splice;
  };

  struct Good {
    const char* name;
    MeshSplice splice;
    std::vector<float> positions;
    std::vector<uint32_t> indices;
    bool inPlace;  ///< the device copy takes only the changed vertices
  };
  const std::vector<float> moved{12, 1, 0}, movedUV{2, 0};
  const std::vector<float> two{20, 0, 0, 20, -10, 0}, twoUV{3, 0, 3, 1};
  const std::vector<uint32_t> moreTriangles{2, 3, 4, 3, 5, 4};
  const std::vector<float> tailUVs{9, 9, 9, 9};
  MeshSplice replace = spliceOf(2, 1, moved, movedUV);
  MeshSplice grow = spliceOf(4, 0, two, twoUV);
  grow.indexFirst = 6;
  grow.indices = moreTriangles;
  MeshSplice shrink = spliceOf(4, 2, {}, {});
  shrink.indexFirst = 6;
  shrink.uvFirst = 2;
  shrink.tailUVs = tailUVs;
  const Good good[] = {
      {"one vertex replaced", replace, {0, 0, 0, 0, -10, 0, 12, 1, 0, 10, -10, 0}, {0, 1, 2, 1, 3, 2}, true},
      {"two vertices and two triangles added", grow,
       {0, 0, 0, 0, -10, 0, 12, 1, 0, 10, -10, 0, 20, 0, 0, 20, -10, 0}, {0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4}, false},
      {"they are taken off again, the last uvs rewritten", shrink, {0, 0, 0, 0, -10, 0, 12, 1, 0, 10, -10, 0},
       {0, 1, 2, 1, 3, 2}, false},
  };
  for (const Good& k : good) {
    SCOPED_TRACE(k.name);
    const auto calls = backend.meshCalls();
    const uint32_t revision = mesh->revision();
    ASSERT_TRUE(r->spliceMesh(k.splice));
    EXPECT_EQ(r->mesh(), mesh);
    EXPECT_EQ(mesh->revision(), revision + 1);
    EXPECT_EQ(mesh->data().positions, k.positions);
    EXPECT_EQ(mesh->data().uvs.size(), 2 * mesh->vertexCount());
    EXPECT_EQ(mesh->data().indices, k.indices);
    const auto draws = render().draws();
    EXPECT_EQ(backend.meshCalls().updates, calls.updates + (k.inPlace ? 0 : 1));
    EXPECT_EQ(backend.meshCalls().vertexUpdates, calls.vertexUpdates + (k.inPlace ? 1 : 0));
    EXPECT_EQ(backend.meshCalls().creates, calls.creates);
    ASSERT_EQ(draws.size(), 1u);
    std::vector<Vec2> expected;
    for (size_t i = 0; i < k.positions.size(); i += 3) expected.push_back({k.positions[i], k.positions[i + 1]});
    expectPoints(draws[0]->worldPositions, expected);
  }
  EXPECT_EQ(mesh->data().uvs[4], 9);
  {
    // Two splices in place between frames: the device takes the vertices of both at once.
    const std::vector<float> first{-1, 0, 0}, last{11, -11, 0}, uv{0, 0};
    ASSERT_TRUE(r->spliceMesh(spliceOf(0, 1, first, uv)));
    ASSERT_TRUE(r->spliceMesh(spliceOf(3, 1, last, uv)));
    const auto calls = backend.meshCalls();
    const auto draws = render().draws();
    EXPECT_EQ(backend.meshCalls().vertexUpdates, calls.vertexUpdates + 1);
    EXPECT_EQ(backend.meshCalls().updates, calls.updates);
    ASSERT_EQ(draws.size(), 1u);
    expectPoints(draws[0]->worldPositions, {{-1, 0}, {0, -10}, {12, 1}, {11, -11}});
  }

  struct Bad {
    const char* name;
    MeshSplice splice;
    const char* reported;
  };
  const std::vector<float> notFinite{nan, 0, 0}, oneUV{0, 0}, noUVs{};
  const std::vector<uint32_t> pastTheEnd{0, 1, 4}, notWhole{0, 1};
  MeshSplice outside = spliceOf(3, 2, {}, {});
  MeshSplice removesUsed = spliceOf(2, 2, {}, {});
  MeshSplice indexPast = spliceOf(2, 1, moved, movedUV);
  indexPast.indexFirst = 0;
  indexPast.indices = pastTheEnd;
  MeshSplice halfTriangle = spliceOf(2, 1, moved, movedUV);
  halfTriangle.indexFirst = 0;
  halfTriangle.indices = notWhole;
  MeshSplice shortTail = spliceOf(2, 1, moved, movedUV);
  shortTail.uvFirst = 1;
  shortTail.tailUVs = oneUV;
  const Bad bad[] = {
      {"a range past the last vertex", outside, "does not fit the mesh"},
      {"a position that is not finite", spliceOf(2, 1, notFinite, movedUV), "not a finite number"},
      {"no texture coordinates for a new vertex", spliceOf(2, 1, moved, noUVs), "does not fit the mesh"},
      {"kept indices naming removed vertices", removesUsed, "a kept index would name"},
      {"an index past the last vertex", indexPast, "index 4 is out of range for 4"},
      {"indices not in threes", halfTriangle, "not whole triangles"},
      {"texture coordinates short of the end", shortTail, "do not cover the rest"},
  };
  const MeshData before = mesh->data();
  for (const Bad& k : bad) {
    SCOPED_TRACE(k.name);
    LogCapture log;
    const uint32_t revision = mesh->revision();
    EXPECT_FALSE(r->spliceMesh(k.splice));
    EXPECT_EQ(log.count(LogLevel::Error, "Mesh::splice: "), 1u);
    EXPECT_TRUE(log.mentions(k.reported));
    EXPECT_EQ(mesh->revision(), revision);
    EXPECT_EQ(mesh->data().positions, before.positions);
    EXPECT_EQ(mesh->data().uvs, before.uvs);
    EXPECT_EQ(mesh->data().indices, before.indices);
  }
  mesh->destroy();
  EXPECT_FALSE(r->spliceMesh(replace)) << "a destroyed mesh takes no splice";
}

TEST_F(SceneRender, TextureSamplerChangesReachTheDevice) {
  auto& c = canvas();
  Sprite* s = sprite(*child(c, "s"), {10, 10});
  render();
  s->spriteFrame()->texture->setWrapMode(WrapMode::Repeat, WrapMode::Repeat);
  const auto draws = render().draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->sampler.wrapU, gfx::Wrap::Repeat);
}

TEST_F(SceneRender, DebugShapesDrawInWorldSpaceWhereTheirNodeIs) {
  auto& c = canvas();
  auto debug = child(c, "PHYSICS_2D_DEBUG_DRAW", Layers::UI_2D, {500, 500, 0});
  auto* shapes = debug->addComponent<DebugShapes>();
  shapes->addPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 255, 0, 64}, {0, 255, 0, 255});
  const auto draws = render().draws();
  ASSERT_EQ(draws.size(), 1u);
  // Two fill triangles and four stroke quads, untransformed by the node.
  EXPECT_EQ(draws[0]->worldPositions.size(), 6u + 4 * 6);
  EXPECT_NEAR(draws[0]->worldPositions[0].x, 0, 1e-4);
}
