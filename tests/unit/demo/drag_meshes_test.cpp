// Reshaping terrain while a demo scene runs refills the meshes the device already holds: a marker
// dragged for a while (or ropes swinging on their own) makes and destroys no device mesh, while
// the strips, caps and fills that follow are updated every frame, and no texture's sampler is sent
// again.
#include "engine/render/recording_backend.h"
#include "engine/render/render_device.h"
#include "engine/ui/mesh_renderer.h"
#include "tests/unit/demo/demo_scene_fixture.h"

namespace vl::testing {
namespace {

class DragMeshes : public DemoScene {
 protected:
  void SetUp() override {
    DemoScene::SetUp();
    engine.renderer().setDevice(device.get());
  }
  void TearDown() override {
    engine.renderer().setDevice(nullptr);  // the device dies before the engine
    DemoScene::TearDown();
  }
  const gfx::RecordingBackend& backend() const { return static_cast<const gfx::RecordingBackend&>(device->backend()); }

  std::unique_ptr<gfx::RenderDevice> device = gfx::createRecordingDevice();
};

TEST_F(DragMeshes, ReshapedTerrainUpdatesItsDeviceMeshesAndMakesNone) {
  struct Case {
    const char* scene;
    std::initializer_list<const char*> marker;  // empty: nothing dragged, the scene moves itself
    std::initializer_list<const char*> follower;  // a mesh rebuilt every frame without being dragged
  } cases[] = {
      {"scene_BASE2", {"Canvas", "地表", "gizmo_3"}, {"Canvas", "地形"}},
      {"scene_CLOSEDAREA", {"Canvas", "area1", "vl3", "gizmo_2"}, {"Canvas", "area1", "MeshSprite"}},
      {"scene_HILLCLIMB", {"Canvas", "surface", "gizmo_4"}, {"Canvas", "ground"}},
      {"scene_ROPE", {}, {"Canvas", "VL_ROPE"}},
  };
  constexpr int kFrames = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    load(c.scene);
    step(5);  // every mesh made and uploaded
    Node* marker = c.marker.size() ? at(c.marker) : nullptr;
    ASSERT_TRUE(c.marker.size() == 0 || marker);
    Node* follower = at(c.follower);
    ASSERT_TRUE(follower && follower->getComponent<MeshRenderer>() && follower->getComponent<MeshRenderer>()->mesh());
    const std::shared_ptr<Mesh> followerMesh = follower->getComponent<MeshRenderer>()->mesh();
    const uint32_t revision = followerMesh->revision();
    const auto calls = backend().meshCalls();
    const uint32_t samplerSets = backend().samplerSets();
    const size_t liveMeshes = device->liveMeshCount();

    const Vec3 start = marker ? marker->position() : Vec3{};
    for (int i = 1; i <= kFrames; ++i) {
      if (marker) marker->setPosition(start + Vec3{float(3 * i), float(4 * i), 0});
      step();
    }
    const auto after = backend().meshCalls();
    EXPECT_EQ(after.creates, calls.creates);
    EXPECT_EQ(after.destroys, calls.destroys);
    EXPECT_GE(after.updates - calls.updates, uint32_t(kFrames));
    EXPECT_EQ(device->liveMeshCount(), liveMeshes);
    // The strips set their textures to repeat at every refresh; unchanged, that sends nothing.
    EXPECT_EQ(backend().samplerSets(), samplerSets);
    EXPECT_EQ(follower->getComponent<MeshRenderer>()->mesh(), followerMesh);
    // Once a frame, in place; a follower may see its target's first change a frame late.
    EXPECT_GE(followerMesh->revision(), revision + kFrames - 1);
  }
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace vl::testing
