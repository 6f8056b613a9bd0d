// render_backend.h — what a back end implements. The device (render_device.h) is the one dispatch
// point: it checks ids and data, then calls exactly one of these per operation. A back end therefore
// never sees a stale id, a bad index or a zero-sized image.
//
// Back ends: RecordingBackend (native builds and tests, draws nothing, records every call) and the
// WebGL 2 back end in gl/ (wasm only).
#pragma once

#include <cstdint>
#include <span>

#include "engine/render/render_types.h"

namespace vl::gfx {

/// Viewport in drawable pixels, origin bottom-left.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const PixelRect&) const = default;
};

/// One draw of the dynamic path, possibly several submitted items merged. Vertices are in world
/// space; indices address `vertices` (at most 65536 vertices per batch).
struct DynamicBatch {
  Program program = Program::Sprite;
  uint32_t texture = 0;  // a live texture id (white resolved by the device)
  CullMode cull = CullMode::None;
  std::span<const SpriteVertex> vertices;
  std::span<const uint16_t> indices;
  uint32_t items = 1;  // how many submitted items this batch carries
};

/// A mesh draw with its texture resolved to a live id.
struct ResolvedMeshDraw {
  MeshDraw draw;
  uint32_t texture = 0;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  virtual void createTexture(uint32_t id, const Image& image, const SamplerState& sampler) = 0;
  virtual void updateTexture(uint32_t id, const Image& image) = 0;
  virtual void setSampler(uint32_t id, const SamplerState& sampler) = 0;
  virtual void destroyTexture(uint32_t id) = 0;

  virtual void createMesh(uint32_t id, const MeshData& data) = 0;
  virtual void updateMesh(uint32_t id, const MeshData& data) = 0;
  /// Vertices [first, first + part.positions) replaced (positions and uvs; checked by the device).
  virtual void updateMeshVertices(uint32_t id, uint32_t first, const MeshData& part) = 0;
  virtual void destroyMesh(uint32_t id) = 0;

  virtual void beginFrame(int widthPx, int heightPx) = 0;
  virtual void beginCamera(const CameraPass& pass, PixelRect viewportPx) = 0;
  virtual void drawMesh(const ResolvedMeshDraw& draw) = 0;
  virtual void drawDynamic(const DynamicBatch& batch) = 0;
  virtual void endFrame() = 0;
};

}  // namespace vl::gfx
