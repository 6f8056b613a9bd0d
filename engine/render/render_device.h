// render_device.h — the engine's low-level 2D render device.
//
// What it is for: the scene renderer (engine/scene_render/) walks the cameras and hands it the
// textures, meshes and per-frame vertices of what the components hold (Sprite, Label,
// MeshRenderer, DebugShapes); the device turns that into draw calls on one back end (WebGL 2 on
// the page, a recording back end natively).
//
// Usage, once per frame:
//
//   device.beginFrame(drawableWidthPx, drawableHeightPx);
//   for each camera, by priority:
//     device.beginCamera({viewport, clearColor, view, proj, "Camera"});
//     device.drawMesh({mesh, Program::VorlaneSprite, world, texture, altlasUV});  // terrain, fill
//     device.drawDynamic({vertices, n, indices, m, texture});                      // sprite, label
//   device.endFrame();
//
// Resources live until destroyed; ids are never reused. Every call with a stale or unknown id is
// ignored with one warning per id (a draw with a stale texture falls back to white, a draw with a
// stale mesh is skipped). Consecutive dynamic items with the same program, texture and cull mode are
// merged into one draw call.
//
// What it does NOT do: no scene graph, no sorting (draw order is submission order; depth testing is
// off), no materials beyond the two built-in programs, no render targets.
#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_types.h"

namespace vl::gfx {

class RenderDevice {
 public:
  /// Takes ownership of the back end and creates the built-in white texture.
  explicit RenderDevice(std::unique_ptr<RenderBackend> backend);
  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  /// Where the device's warnings about misuse go: the engine's logger once the game has it (the
  /// process console until then). Data it refuses is reported to the console, always.
  void setLogger(const Logger& logger) { logger_ = &logger; }

  // --- Textures ------------------------------------------------------------------------------

  /// The built-in 1 × 1 opaque white texture (what texture id 0 means). Cannot be destroyed.
  TextureId whiteTexture() const { return white_; }
  /// Creates a texture from RGBA8 pixels (rows top to bottom). Returns id 0 with an error logged
  /// when the size is not positive or the pixel count does not match.
  TextureId createTexture(const Image& image, SamplerState sampler = {});
  /// Replaces the pixels (the size may change). Bad data: logged, texture left as it was.
  void updateTexture(TextureId texture, const Image& image);
  /// Changes the sampler state; it applies to every draw that binds the texture from now on.
  void setSampler(TextureId texture, SamplerState sampler);
  void destroyTexture(TextureId texture);
  bool isAlive(TextureId texture) const;
  /// Sampler state and size of a live texture (default values for a stale id).
  SamplerState sampler(TextureId texture) const;
  Size textureSize(TextureId texture) const;

  // --- Meshes --------------------------------------------------------------------------------

  /// Creates a mesh. Returns id 0 with an error logged when the data is inconsistent (uv or colour
  /// count not matching, an index past the last vertex, an index count not a multiple of 3).
  MeshId createMesh(const MeshData& data);
  /// Replaces the data. Bad data: logged, the previous data kept.
  void updateMesh(MeshId mesh, const MeshData& data);
  /// Replaces vertices [first, first + positions) of the mesh (`part`: positions and uvs, no
  /// indices), the rest kept: what a mesh changed in a few vertices sends. False when it does not
  /// fit the mesh (logged; nothing changed).
  bool updateMeshVertices(MeshId mesh, uint32_t first, const MeshData& part);
  void destroyMesh(MeshId mesh);
  bool isAlive(MeshId mesh) const;

  // --- Frame ---------------------------------------------------------------------------------

  void beginFrame(int drawableWidthPx, int drawableHeightPx);
  void beginCamera(const CameraPass& pass);
  void drawMesh(const MeshDraw& draw);
  void drawDynamic(const DynamicDraw& draw);
  void endFrame();

  /// Drawable size given to the last beginFrame, in pixels.
  int drawableWidth() const { return frameWidth_; }
  int drawableHeight() const { return frameHeight_; }
  /// Draw calls issued to the back end in the last finished frame (after merging).
  uint32_t lastFrameDrawCalls() const { return lastDrawCalls_; }
  size_t liveTextureCount() const { return textures_.size(); }
  size_t liveMeshCount() const { return meshes_.size(); }

  RenderBackend& backend() { return *backend_; }

 private:
  struct TextureInfo {
    int width = 0, height = 0;
    SamplerState sampler;
  };
  struct MeshInfo {
    uint32_t vertexCount = 0;
  };

  const TextureInfo* findTexture(TextureId texture, std::string_view operation);
  bool findMesh(MeshId mesh, std::string_view operation);
  void warnStale(std::string_view kind, uint32_t id, std::string_view operation);
  uint32_t resolveTexture(TextureId texture, std::string_view operation);
  void flushDynamic();
  template <class... Args> void engineWarn(const Args&... args) const { logger_->engineWarn(args...); }
  template <class... Args> void engineError(const Args&... args) const { logger_->engineError(args...); }

  std::unique_ptr<RenderBackend> backend_;
  const Logger* logger_ = &consoleLogger();
  std::unordered_map<uint32_t, TextureInfo> textures_;
  std::unordered_map<uint32_t, MeshInfo> meshes_;
  std::unordered_set<uint32_t> warnedTextures_, warnedMeshes_;
  uint32_t nextId_ = 1;  // shared by textures and meshes, so an id never names two things
  TextureId white_;

  bool inFrame_ = false;
  bool inCamera_ = false;
  int frameWidth_ = 0, frameHeight_ = 0;
  uint32_t drawCalls_ = 0, lastDrawCalls_ = 0;

  // Pending dynamic batch: consecutive items with the same state, merged before one back-end draw.
  std::vector<SpriteVertex> batchVertices_;
  std::vector<uint16_t> batchIndices_;
  Program batchProgram_ = Program::Sprite;
  uint32_t batchTexture_ = 0;
  CullMode batchCull_ = CullMode::None;
  uint32_t batchItems_ = 0;
};

/// A device over the recording back end (native builds and tests).
std::unique_ptr<RenderDevice> createRecordingDevice();

}  // namespace vl::gfx
