// A recording render device seen through plain values. The device's headers and the asset
// headers both declare vl::SamplerState / vl::MeshData, so tests that build scenes from assets
// read the recording through this probe (recording_probe.cpp includes only the device side).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace vl {
class RenderDevice;
}

namespace vl::testing {

struct ProbeCommand {
  enum class Kind { BeginFrame, BeginCamera, DrawMesh, DrawDynamic, EndFrame };
  Kind kind = Kind::BeginFrame;
  std::string camera;
  std::optional<Color> clearColor;
  bool terrainProgram = false;  // the terrain effect's program (else the sprite program)
  float altlasUV[4] = {0, 0, 0, 0};
  bool repeatU = false;         // sampler of the bound texture when drawn
  uint32_t items = 1;
  std::vector<Vec3> worldPositions;
  std::vector<Color> colors;
};

class RecordingProbe {
 public:
  RecordingProbe();
  ~RecordingProbe();
  RenderDevice& device() { return *device_; }
  std::vector<ProbeCommand> commands() const;
  std::vector<ProbeCommand> draws() const;
  size_t liveMeshes() const;
  size_t liveTextures() const;

 private:
  struct Deleter {
    void operator()(RenderDevice* d) const;
  };
  std::unique_ptr<RenderDevice, Deleter> device_;
};

}  // namespace vl::testing
