/*
 * Drives a RenderDevice whose backend records commands instead of drawing, and compares the
 * recording and the captured log with what was submitted. A test creates textures and meshes,
 * opens a frame, begins a camera, submits draws and ends the frame; only then does it read the
 * commands. The cases cover ordering and batching, dead ids, refused data, viewport clamping and
 * calls made in the wrong order. Log counts are part of the expected behaviour, so an added or
 * dropped message can fail a test.
 */
#include <optional>
#include "engine/render/render_device.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/recording_backend.h"
#include "tests/support/log_capture.h"

namespace vl::gfx {
namespace {

using Kind = RecordedCommand::Kind;

// A recording device with the log captured.
class RenderDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink is in place before the device exists, so messages from its creation are captured
    // too; the clear below drops them, and each test counts only what it caused itself.
    logSink_.emplace([this](LogLevel level, std::string_view text) { messages.push_back({level, std::string(text)}); });
    device = createRecordingDevice();
    messages.clear();
  }
  void TearDown() override { logSink_.reset(); }

  // The downcast holds because SetUp obtains the device from createRecordingDevice; with another
  // backend it would be undefined behaviour.
  RecordingBackend& recorder() { return static_cast<RecordingBackend&>(device->backend()); }

  size_t count(LogLevel level) const {
    size_t n = 0;
    // The comparison yields 0 or 1, which is added directly.
    for (const auto& m : messages) n += m.first == level;
    return n;
  }

  // Builds an image of one colour with exactly w · h · 4 bytes. The widening to size_t comes
  // before the multiplication, so the product is not computed in int.
  static Image solid(int w, int h, Color c) {
    Image img{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
      img.rgba[i] = c.r;
      img.rgba[i + 1] = c.g;
      img.rgba[i + 2] = c.b;
      img.rgba[i + 3] = c.a;
    }
    return img;
  }

  // Two counter-clockwise triangles over four corners, with v = 1 at the bottom edge. Other tests
  // rely on the sizes, 4 positions and 6 indices, and damage copies of this quad to get invalid
  // meshes.
  static MeshData unitQuad() {
    MeshData m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    m.uvs = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    m.indices16 = {0, 1, 2, 2, 1, 3};
    return m;
  }

  // A 10 × 10 sprite quad at (x, y), counter-clockwise.
  static std::vector<SpriteVertex> spriteQuad(float x, float y, Color c = Color::white()) {
    // Corners run bottom left, bottom right, top left, top right, so vertex n of the k-th quad in
    // a batch, both counted from 0, is at 4k + n.
    return {{{x, y, 0}, {0, 1}, c}, {{x + 10, y, 0}, {1, 1}, c}, {{x, y + 10, 0}, {0, 0}, c}, {{x + 10, y + 10, 0}, {1, 0}, c}};
  }

  // Callers often pass a temporary quad that is gone after the statement, although its draw may
  // still be merged with later ones; the vertices cannot be read from v after this call.
  void drawSprite(const std::vector<SpriteVertex>& v, TextureId tex) {
    device->drawDynamic(DynamicDraw::sprite(v, kQuadIndices, tex));
  }

  std::unique_ptr<RenderDevice> device;
  // Filled by the sink's lambda, which captures this; the sink therefore must not outlive the
  // fixture, and TearDown removes it.
  std::vector<std::pair<LogLevel, std::string>> messages;

 private:
  // Optional so that the sink can be installed in SetUp and removed in TearDown, not tied to the
  // fixture's construction.
  std::optional<ScopedLogSink> logSink_;
};

TEST_F(RenderDeviceTest, RecordsCamerasClearsAndDrawsInSubmissionOrder) {
  const TextureId ground = device->createTexture(solid(4, 4, {10, 20, 30}), {Filter::Linear, Filter::Linear, Wrap::Repeat, Wrap::Repeat});
  const MeshId strip = device->createMesh(unitQuad());
  const AtlasUV atlas{0, 0.96875f, 1, -0.96875f};

  device->beginFrame(1280, 720);
  device->beginCamera({{0, 0, 1, 1}, Color{51, 51, 51, 255}, {}, {}, "Main Camera"});
  device->drawMesh(MeshDraw::terrain(strip, Mat4::fromTRS({100, 50, 0}, 0, {200, 30, 1}), ground, atlas));
  drawSprite(spriteQuad(5, 5, {255, 0, 0, 128}), {});
  device->beginCamera({{0.5f, 0, 0.5f, 0.5f}, std::nullopt, {}, {}, "UI Camera"});
  drawSprite(spriteQuad(0, 0), ground);
  device->endFrame();

  const auto& cmds = recorder().commands();
  // The camera change stands between the two sprite draws, so each keeps its own command under its
  // own camera.
  const std::vector<Kind> kinds = {Kind::BeginFrame, Kind::BeginCamera, Kind::DrawMesh, Kind::DrawDynamic,
                                   Kind::BeginCamera, Kind::DrawDynamic, Kind::EndFrame};
  ASSERT_EQ(cmds.size(), kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(cmds[i].kind, kinds[i]) << i;

  EXPECT_EQ(cmds[0].frameWidth, 1280);
  EXPECT_EQ(cmds[1].clearColor, (Color{51, 51, 51, 255}));
  EXPECT_EQ(cmds[1].viewport, (PixelRect{0, 0, 1280, 720}));
  EXPECT_FALSE(cmds[4].clearColor.has_value());
  // Fractions of the 1280 × 720 frame: 0.5 · 1280 = 640 for both x and width, 0.5 · 720 = 360 for
  // the height.
  EXPECT_EQ(cmds[4].viewport, (PixelRect{640, 0, 640, 360}));

  const RecordedCommand& mesh = cmds[2];
  EXPECT_EQ(mesh.camera, "Main Camera");
  EXPECT_EQ(mesh.program, Program::VorlaneSprite);
  EXPECT_EQ(mesh.texture, ground.id);
  EXPECT_EQ(mesh.sampler.wrapU, Wrap::Repeat);
  EXPECT_EQ(mesh.altlasUV, atlas);
  EXPECT_EQ(mesh.cull, CullMode::Back);
  EXPECT_EQ(mesh.indexCount, 6u);
  ASSERT_EQ(mesh.worldPositions.size(), 4u);
  // Corner (1, 1) scaled by (200, 30) and moved by (100, 50) lands on (300, 80).
  EXPECT_EQ(mesh.worldPositions[3], (Vec3{300, 80, 0}));

  const RecordedCommand& tinted = cmds[3];
  EXPECT_EQ(tinted.program, Program::Sprite);
  EXPECT_EQ(tinted.texture, device->whiteTexture().id);  // id 0 means white
  EXPECT_EQ(tinted.colors[0], (Color{255, 0, 0, 128}));
  EXPECT_EQ(cmds[5].camera, "UI Camera");
  // One mesh and two sprite draws; beginning a camera or clearing does not count as a draw call.
  EXPECT_EQ(device->lastFrameDrawCalls(), 3u);
  EXPECT_TRUE(messages.empty());
}

TEST_F(RenderDeviceTest, ConsecutiveDynamicItemsWithTheSameStateShareOneDraw) {
  const TextureId a = device->createTexture(solid(1, 1, {1, 1, 1}));
  const TextureId b = device->createTexture(solid(1, 1, {2, 2, 2}));
  const MeshId m = device->createMesh(unitQuad());

  device->beginFrame(100, 100);
  device->beginCamera({});
  drawSprite(spriteQuad(0, 0), a);
  drawSprite(spriteQuad(20, 0), a);
  drawSprite(spriteQuad(40, 0), a);
  drawSprite(spriteQuad(60, 0), b);          // texture change: new draw
  device->drawMesh(MeshDraw::terrain(m, {}, {}, {}));                     // a mesh in between keeps its place in the order
  drawSprite(spriteQuad(80, 0), b);
  std::vector<SpriteVertex> moved = spriteQuad(0, 0);
  device->drawDynamic(DynamicDraw::sprite(moved, kQuadIndices, b, Mat4::fromTRS({500, 0, 0}, 90, {1, 1, 1})));
  device->endFrame();

  const auto draws = recorder().draws();
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_EQ(draws[0]->items, 3u);
  // Three quads of 6 indices and 4 vertices each give 18 and 12; vertex 8 is the first corner of
  // the third quad, at x = 40.
  EXPECT_EQ(draws[0]->indexCount, 18u);
  ASSERT_EQ(draws[0]->worldPositions.size(), 12u);
  EXPECT_EQ(draws[0]->worldPositions[8], (Vec3{40, 0, 0}));
  EXPECT_EQ(draws[1]->texture, b.id);
  EXPECT_EQ(draws[1]->items, 1u);
  EXPECT_EQ(draws[2]->kind, Kind::DrawMesh);
  // The quad at x = 80 and the moved quad share this draw although their world matrices differ.
  // The quad at x = 60 has the same texture but was submitted before the mesh, and joining it here
  // would change the drawing order.
  EXPECT_EQ(draws[3]->items, 2u);
  // The world matrix is applied on the CPU: (10, 0) turned 90° and moved to x = 500.
  EXPECT_NEAR(draws[3]->worldPositions[5].x, 500, 1e-4);
  EXPECT_NEAR(draws[3]->worldPositions[5].y, 10, 1e-4);
  EXPECT_EQ(device->lastFrameDrawCalls(), 4u);
}

TEST_F(RenderDeviceTest, StaleIdsAreIgnoredWithOneWarningEach) {
  const TextureId tex = device->createTexture(solid(2, 2, {9, 9, 9}));
  const MeshId mesh = device->createMesh(unitQuad());
  device->destroyTexture(tex);
  device->destroyMesh(mesh);
  // An id the device never handed out, to be treated like one whose resource was destroyed.
  const TextureId never{987654};
  EXPECT_FALSE(device->isAlive(tex));
  EXPECT_FALSE(device->isAlive(mesh));

  // Every operation on a dead or unknown id, twice over.
  for (int round = 0; round < 2; ++round) {
    device->destroyTexture(tex);
    device->updateTexture(tex, solid(1, 1, {}));
    device->setSampler(tex, {Filter::Nearest, Filter::Nearest, Wrap::Repeat, Wrap::Repeat});
    device->setSampler(never, {});
    device->destroyMesh(mesh);
    device->updateMesh(mesh, unitQuad());
  }
  // Twelve calls on three distinct ids leave three warnings, so code that keeps using a dead id
  // cannot flood the log. The first destruction of each resource was valid and adds none.
  EXPECT_EQ(count(LogLevel::Warn), 3u);  // tex, never, mesh
  EXPECT_EQ(count(LogLevel::Error), 0u);

  const MeshId live = device->createMesh(unitQuad());
  // If ids were reused, a stale id still held somewhere would silently refer to the new resource.
  EXPECT_NE(live.id, mesh.id);  // ids are not reused
  EXPECT_NE(live.id, tex.id);
  device->beginFrame(64, 64);
  device->beginCamera({});
  device->drawMesh(MeshDraw::terrain(mesh, {}, {}, {}));  // skipped
  device->drawMesh(MeshDraw::terrain(live, {}, tex, {}));  // drawn white
  drawSprite(spriteQuad(0, 0), tex);                          // drawn white
  device->endFrame();

  const auto draws = recorder().draws();
  // A dead mesh leaves nothing to draw, whereas a dead texture only costs the item its picture: it
  // falls back to white.
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]->mesh, live.id);
  EXPECT_EQ(draws[0]->texture, device->whiteTexture().id);
  EXPECT_EQ(draws[1]->texture, device->whiteTexture().id);
  EXPECT_EQ(recorder().textures().count(tex.id), 0u);
  EXPECT_EQ(device->liveTextureCount(), 1u);  // white
}

TEST_F(RenderDeviceTest, WhiteTextureIsBuiltInAndPermanent) {
  const TextureId white = device->whiteTexture();
  EXPECT_TRUE(device->isAlive(white));
  EXPECT_EQ(device->textureSize(white), (Size{1, 1}));
  EXPECT_EQ(recorder().textures().at(white.id).image.rgba, (std::vector<uint8_t>{255, 255, 255, 255}));
  device->destroyTexture(white);
  device->destroyTexture({});
  device->updateTexture(white, solid(1, 1, {0, 0, 0}));
  EXPECT_TRUE(device->isAlive(white));
  EXPECT_EQ(recorder().textures().at(white.id).image.rgba, (std::vector<uint8_t>{255, 255, 255, 255}));
  // One warning for each of the three calls: destroying white, destroying id 0 and updating white.
  // Draws with a dead or zero texture id depend on this texture, so it has to survive with its
  // pixels intact.
  EXPECT_EQ(count(LogLevel::Warn), 3u);
}

TEST_F(RenderDeviceTest, SamplerChangeReachesEveryUserOfTheTexture) {
  const TextureId tex = device->createTexture(solid(2, 2, {1, 2, 3}));
  const MeshId m1 = device->createMesh(unitQuad()), m2 = device->createMesh(unitQuad());
  // The same texture is used through both the terrain and the sprite program, because the sampler
  // belongs to the texture and not to a draw.
  const auto frame = [&] {
    device->beginFrame(10, 10);
    device->beginCamera({});
    device->drawMesh(MeshDraw::terrain(m1, {}, tex, {}));
    device->drawMesh(MeshDraw::sprite(m2, {}, tex));
    device->endFrame();
  };
  frame();
  for (const RecordedCommand* d : recorder().draws()) EXPECT_EQ(d->sampler, SamplerState{});
  const SamplerState repeat{Filter::Nearest, Filter::Linear, Wrap::Repeat, Wrap::Repeat};
  device->setSampler(tex, repeat);
  EXPECT_EQ(device->sampler(tex), repeat);
  frame();
  // This holds only if draws() returns the latest frame alone, since the first frame was recorded
  // with the default sampler.
  for (const RecordedCommand* d : recorder().draws()) EXPECT_EQ(d->sampler, repeat);
}

TEST_F(RenderDeviceTest, BadDataIsRefusedAndLeavesResourcesAsTheyWere) {
  Image shortImage = solid(2, 2, {});
  // 15 bytes where 2 × 2 pixels need 16.
  shortImage.rgba.pop_back();
  const struct {
    const char* name;
    Image image;
  } badImages[] = {{"zero size", {0, 4, {}}}, {"negative size", {-1, 1, {0, 0, 0, 0}}}, {"short pixels", shortImage}};
  for (const auto& c : badImages) EXPECT_EQ(device->createTexture(c.image).id, 0u) << c.name;

  MeshData outOfRange = unitQuad();
  // Four vertices allow indices 0 to 3, so 4 is the first one out of range.
  outOfRange.indices16[5] = 4;
  MeshData partial = unitQuad();
  partial.indices16.pop_back();
  MeshData uvMismatch = unitQuad();
  uvMismatch.uvs.pop_back();
  MeshData colourMismatch = unitQuad();
  colourMismatch.colors = {{1, 1, 1, 1}};
  MeshData wide = unitQuad();
  // The 16-bit indices stay valid, so the refusal can come only from checking the 32-bit list when
  // both are filled.
  wide.indices32 = {0, 1, 2, 2, 1, 70000};
  MeshData unindexed;
  unindexed.positions = {{0, 0, 0}, {1, 0, 0}};
  const struct {
    const char* name;
    MeshData data;
  } badMeshes[] = {{"index past the end", outOfRange}, {"partial triangle", partial},     {"uv count", uvMismatch},
                   {"colour count", colourMismatch},   {"32-bit index past the end", wide}, {"unindexed 2", unindexed}};
  const MeshId live = device->createMesh(unitQuad());
  for (const auto& c : badMeshes) {
    EXPECT_EQ(device->createMesh(c.data).id, 0u) << c.name;
    // A refused update must keep the old contents, so the live mesh still has its 4 positions and
    // 6 indices after each case.
    device->updateMesh(live, c.data);
    EXPECT_EQ(recorder().meshes().at(live.id).positions.size(), 4u) << c.name;
    EXPECT_EQ(recorder().meshes().at(live.id).indices16.size(), 6u) << c.name;
  }
  // One error per image and two per mesh, for the creation and the update: 3 + 2 · 6 = 15.
  EXPECT_EQ(count(LogLevel::Error), std::size(badImages) + 2 * std::size(badMeshes));

  // Bad dynamic items are dropped, the good one after them still drawn.
  const std::vector<SpriteVertex> quad = spriteQuad(0, 0);
  const uint16_t badIndex[3] = {0, 1, 9};
  device->beginFrame(10, 10);
  device->beginCamera({});
  device->drawDynamic(DynamicDraw::sprite(quad, badIndex, {}));
  DynamicDraw noIndices = DynamicDraw::sprite(quad, {}, {});
  // Claims six indices while no index data is given, which must be caught before anything is read.
  noIndices.indexCount = 6;
  device->drawDynamic(noIndices);
  device->drawDynamic(DynamicDraw::sprite(quad, {}, {}));  // 4 unindexed vertices: not whole triangles
  drawSprite(quad, {});
  device->endFrame();
  ASSERT_EQ(recorder().draws().size(), 1u);
  EXPECT_EQ(recorder().draws()[0]->items, 1u);
}

TEST_F(RenderDeviceTest, CameraViewportsStayInsideTheDrawable) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A viewport reaching from -1 to 2 is cut to the whole frame, NaN becomes 0, and a negative size
  // becomes an empty rectangle at its origin: 0.9 · 1280 = 1152 and 0.9 · 720 = 648.
  const struct {
    Rect viewport;
    PixelRect expected;
  } cases[] = {
      {{0, 0, 1, 1}, {0, 0, 1280, 720}},
      {{0, 0, 0.5f, 1}, {0, 0, 640, 720}},
      {{0.5f, 0, 0.5f, 1}, {640, 0, 640, 720}},  // meets the left half exactly
      {{-1, -1, 3, 3}, {0, 0, 1280, 720}},
      {{nan, 0, nan, 1}, {0, 0, 0, 720}},
      {{0.9f, 0.9f, -0.5f, -0.5f}, {1152, 648, 0, 0}},
  };
  device->beginFrame(1280, 720);
  for (const auto& c : cases) device->beginCamera({c.viewport, std::nullopt, {}, {}, "c"});
  device->endFrame();
  size_t i = 0;
  for (const RecordedCommand& cmd : recorder().commands()) {
    if (cmd.kind != Kind::BeginCamera) continue;
    EXPECT_EQ(cmd.viewport, cases[i].expected) << i;
    ++i;
  }
  // Without this check the loop would also pass if some cameras had not been recorded.
  EXPECT_EQ(i, std::size(cases));
}

TEST_F(RenderDeviceTest, CallsOutsideAFrameAreIgnored) {
  const MeshId m = device->createMesh(unitQuad());
  device->drawMesh(MeshDraw::terrain(m, {}, {}, {}));
  device->beginCamera({});
  device->endFrame();
  device->beginFrame(10, 10);
  const std::vector<SpriteVertex> quad = spriteQuad(0, 0);
  drawSprite(quad, {});  // before any camera
  device->endFrame();
  EXPECT_TRUE(recorder().draws().empty());
  EXPECT_EQ(recorder().framesEnded(), 1u);
  // The mesh draw, beginCamera and endFrame before the frame, and the sprite without a camera,
  // give one warning each. The stray endFrame is not counted as an ended frame.
  EXPECT_EQ(count(LogLevel::Warn), 4u);
}

}  // namespace
}  // namespace vl::gfx
