/*
 * Owns a recording render device and copies its recorded commands into plain ProbeCommand values;
 * draws() filters a fresh copy from commands(), so earlier results don't change with later
 * rendering.
 */
#include "tests/unit/ui/recording_probe.h"

#include "engine/render/recording_backend.h"
#include "engine/render/render_device.h"

namespace vl::testing {

// Defined here because the header only forward-declares RenderDevice, and delete needs the
// complete type to run its destructor.
void RecordingProbe::Deleter::operator()(RenderDevice* d) const { delete d; }

RecordingProbe::RecordingProbe() : device_(createRecordingDevice().release()) {}
RecordingProbe::~RecordingProbe() = default;

std::vector<ProbeCommand> RecordingProbe::commands() const {
  // Unchecked downcast, valid only because the constructor gets the device from
  // createRecordingDevice().
  const auto& rec = static_cast<RecordingBackend&>(device_->backend());
  std::vector<ProbeCommand> out;
  for (const RecordedCommand& c : rec.commands()) {
    ProbeCommand p;
    // Converted by number, so both enums must list their kinds in the same order: 2 becomes
    // DrawMesh here.
    p.kind = static_cast<ProbeCommand::Kind>(static_cast<int>(c.kind));
    p.camera = c.camera;
    p.clearColor = c.clearColor;
    p.terrainProgram = c.program == Program::VorlaneSprite;
    p.altlasUV[0] = c.altlasUV.x;
    p.altlasUV[1] = c.altlasUV.y;
    p.altlasUV[2] = c.altlasUV.z;
    p.altlasUV[3] = c.altlasUV.w;
    p.repeatU = c.sampler.wrapU == Wrap::Repeat;
    p.items = c.items;
    p.worldPositions = c.worldPositions;
    p.colors = c.colors;
    out.push_back(std::move(p));
  }
  return out;
}

std::vector<ProbeCommand> RecordingProbe::draws() const {
  std::vector<ProbeCommand> out;
  for (auto& c : commands())
    if (c.kind == ProbeCommand::Kind::DrawMesh || c.kind == ProbeCommand::Kind::DrawDynamic) out.push_back(c);
  return out;
}

size_t RecordingProbe::liveMeshes() const { return device_->liveMeshCount(); }
size_t RecordingProbe::liveTextures() const { return device_->liveTextureCount(); }

}  // namespace vl::testing
