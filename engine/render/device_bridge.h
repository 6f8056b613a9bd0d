// device_bridge.h — the scene renderer's narrow view of the render device, in core types only.
//
// The asset headers (texture.h, mesh.h) and the device's render_types.h each declare a
// SamplerState, a Filter and a MeshData of their own in namespace vl, so no file can include
// both. The scene renderer (which reads assets) talks to the device only through this header;
// device_bridge.cpp (which includes the device) converts. Everything here mirrors a device call
// one to one; ids are the device's raw ids (0 = white texture / no mesh).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/math.h"

namespace vl {

class RenderDevice;

struct BridgeSampler {
  bool minNearest = false, magNearest = false;
  bool repeatU = false, repeatV = false;
};

struct BridgeImage {
  int width = 0, height = 0;
  const uint8_t* rgba = nullptr;  // width × height × 4 bytes, rows top to bottom
};

struct BridgeVertex {
  Vec3 position;  // world, design units
  Vec2 uv;        // (0, 0) = image top-left
  Color color;    // straight alpha
};

struct BridgeMesh {
  const float* positions = nullptr;  // x, y, z per vertex
  size_t vertexCount = 0;
  const float* uvs = nullptr;        // u, v per vertex (may be null)
  const uint32_t* indices = nullptr;
  size_t indexCount = 0;
};

enum class BridgeProgram { Sprite, VorlaneSprite };

struct BridgeMeshDraw {
  uint32_t mesh = 0;
  BridgeProgram program = BridgeProgram::VorlaneSprite;
  Mat4 world;
  uint32_t texture = 0;
  float altlasUV[4] = {0, 0, 0, 0};
  Color tint;
};

struct BridgeCamera {
  std::optional<Color> clearColor;
  Mat4 view, proj;
  std::string label;
};

class DeviceBridge {
 public:
  explicit DeviceBridge(RenderDevice& device) : device_(device) {}

  uint32_t createTexture(const BridgeImage& image, const BridgeSampler& sampler);
  void updateTexture(uint32_t id, const BridgeImage& image);
  void setSampler(uint32_t id, const BridgeSampler& sampler);
  void destroyTexture(uint32_t id);
  uint32_t createMesh(const BridgeMesh& mesh);
  void destroyMesh(uint32_t id);

  void beginFrame(int widthPx, int heightPx);
  void beginCamera(const BridgeCamera& camera);
  void drawMesh(const BridgeMeshDraw& draw);
  /// Vertices already in world space; indices relative to them.
  void drawDynamic(const BridgeVertex* vertices, size_t count, const uint16_t* indices, size_t indexCount,
                   uint32_t texture);
  void endFrame();

  /// Orthographic projection of a camera with half height `orthoHeight` (screen_adapt.h).
  static Mat4 orthoProjection(float orthoHeight, float aspect, float nearZ, float farZ);

  RenderDevice& device() { return device_; }

 private:
  RenderDevice& device_;
};

/// Installs the platform's text rasteriser (browser canvas on the page, the stub natively) as the
/// labels' text service.
void installLabelRasterizer();

}  // namespace vl
