// recording_backend.h — the headless back end: draws nothing, records every frame command with its
// arguments, so tests can check order, cameras, clears, programs, textures and where vertices land.
//
// The record of a frame starts at beginFrame (the previous frame's record is dropped) and is
// complete after endFrame. Resources are kept with their data, so a draw records the world-space
// positions of the mesh it draws and the sampler state its texture had at that moment.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/render_backend.h"

namespace vl::gfx {

struct RecordedCommand {
  enum class Kind { BeginFrame, BeginCamera, DrawMesh, DrawDynamic, EndFrame };
  Kind kind = Kind::BeginFrame;

  int frameWidth = 0, frameHeight = 0;  // BeginFrame

  std::string camera;               // BeginCamera, and the current camera's label on draws
  PixelRect viewport;               // BeginCamera
  std::optional<Color> clearColor;  // BeginCamera
  Mat4 view, proj;                  // BeginCamera

  Program program = Program::Sprite;  // draws
  uint32_t texture = 0;
  SamplerState sampler;  // the texture's sampler state when drawn
  CullMode cull = CullMode::None;
  uint32_t mesh = 0;  // DrawMesh
  Mat4 world;         // DrawMesh
  AtlasUV altlasUV;   // DrawMesh
  Color tint;         // DrawMesh
  std::vector<Vec3> worldPositions;  // every vertex, world × position
  std::vector<Vec2> uvs;
  std::vector<Color> colors;         // DrawDynamic: vertex colours
  uint32_t indexCount = 0;
  uint32_t items = 1;  // DrawDynamic: submitted items merged into this draw
};

class RecordingBackend : public RenderBackend {
 public:
  struct TextureRecord {
    Image image;
    SamplerState sampler;
  };
  /// Mesh calls since the back end was made (they outlive frames: a test reads what a run of
  /// frames did by taking the difference).
  struct MeshCalls {
    uint32_t creates = 0, updates = 0, destroys = 0;
    uint32_t vertexUpdates = 0;  ///< updates of some vertices in place
    constexpr bool operator==(const MeshCalls&) const = default;
  };

  void createTexture(uint32_t id, const Image& image, const SamplerState& sampler) override;
  void updateTexture(uint32_t id, const Image& image) override;
  void setSampler(uint32_t id, const SamplerState& sampler) override;
  void destroyTexture(uint32_t id) override;
  void createMesh(uint32_t id, const MeshData& data) override;
  void updateMesh(uint32_t id, const MeshData& data) override;
  void updateMeshVertices(uint32_t id, uint32_t first, const MeshData& part) override;
  void destroyMesh(uint32_t id) override;
  void beginFrame(int widthPx, int heightPx) override;
  void beginCamera(const CameraPass& pass, PixelRect viewportPx) override;
  void drawMesh(const ResolvedMeshDraw& draw) override;
  void drawDynamic(const DynamicBatch& batch) override;
  void endFrame() override;

  /// Commands since the last beginFrame.
  const std::vector<RecordedCommand>& commands() const { return commands_; }
  /// Only the draw commands, in order.
  std::vector<const RecordedCommand*> draws() const;
  const std::unordered_map<uint32_t, TextureRecord>& textures() const { return textures_; }
  const std::unordered_map<uint32_t, MeshData>& meshes() const { return meshes_; }
  uint32_t framesEnded() const { return framesEnded_; }
  const MeshCalls& meshCalls() const { return meshCalls_; }
  /// Sampler states sent to textures already made, since the back end was made.
  uint32_t samplerSets() const { return samplerSets_; }

 private:
  std::vector<RecordedCommand> commands_;
  std::unordered_map<uint32_t, TextureRecord> textures_;
  std::unordered_map<uint32_t, MeshData> meshes_;
  std::string camera_;
  uint32_t framesEnded_ = 0;
  MeshCalls meshCalls_;
  uint32_t samplerSets_ = 0;
};

}  // namespace vl::gfx
