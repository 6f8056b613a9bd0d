/*
 * Keeps textures and meshes in maps by id and turns each frame, camera and draw call into a
 * RecordedCommand. Resource calls change the maps and some counters but add no command, so their
 * effect shows only in later draws. Draws copy what they need from the maps and from camera_, the
 * label set by the last beginCamera, so later resource changes leave recorded commands as they
 * were. Ids are not checked here; the device does that first.
 */
#include "engine/render/recording_backend.h"

#include <algorithm>

namespace vl::gfx {

void RecordingBackend::createTexture(uint32_t id, const Image& image, const SamplerState& sampler) {
  textures_[id] = TextureRecord{image, sampler};
}

void RecordingBackend::updateTexture(uint32_t id, const Image& image) { textures_[id].image = image; }

void RecordingBackend::setSampler(uint32_t id, const SamplerState& sampler) {
  textures_[id].sampler = sampler;
  ++samplerSets_;
}

void RecordingBackend::destroyTexture(uint32_t id) { textures_.erase(id); }

void RecordingBackend::createMesh(uint32_t id, const MeshData& data) {
  meshes_[id] = data;
  ++meshCalls_.creates;
}

void RecordingBackend::updateMesh(uint32_t id, const MeshData& data) {
  meshes_[id] = data;
  ++meshCalls_.updates;
}

void RecordingBackend::updateMeshVertices(uint32_t id, uint32_t first, const MeshData& part) {
  MeshData& mesh = meshes_[id];
  std::copy(part.positions.begin(), part.positions.end(), mesh.positions.begin() + first);
  // A mesh may have been made without uvs. With 8 positions and none, replacing vertices 4 to 7
  // first grows the uvs to 8, since the copy below would otherwise write past the end.
  if (mesh.uvs.size() < mesh.positions.size()) mesh.uvs.resize(mesh.positions.size());
  std::copy(part.uvs.begin(), part.uvs.end(), mesh.uvs.begin() + first);
  ++meshCalls_.vertexUpdates;
}

void RecordingBackend::destroyMesh(uint32_t id) {
  meshes_.erase(id);
  ++meshCalls_.destroys;
}

void RecordingBackend::beginFrame(int widthPx, int heightPx) {
  // This also ends the life of pointers handed out by draws().
  commands_.clear();
  camera_.clear();
  RecordedCommand c;
  c.kind = RecordedCommand::Kind::BeginFrame;
  c.frameWidth = widthPx;
  c.frameHeight = heightPx;
  commands_.push_back(std::move(c));
}

void RecordingBackend::beginCamera(const CameraPass& pass, PixelRect viewportPx) {
  camera_ = pass.label;
  RecordedCommand c;
  c.kind = RecordedCommand::Kind::BeginCamera;
  c.camera = pass.label;
  c.viewport = viewportPx;
  c.clearColor = pass.clearColor;
  c.view = pass.view;
  c.proj = pass.proj;
  commands_.push_back(std::move(c));
}

void RecordingBackend::drawMesh(const ResolvedMeshDraw& resolved) {
  const MeshDraw& d = resolved.draw;
  const MeshData& mesh = meshes_[d.mesh.id];
  RecordedCommand c;
  c.kind = RecordedCommand::Kind::DrawMesh;
  c.camera = camera_;
  c.program = d.program;
  c.texture = resolved.texture;
  c.sampler = textures_[resolved.texture].sampler;
  c.cull = d.cull;
  c.mesh = d.mesh.id;
  c.world = d.world;
  c.altlasUV = d.altlasUV;
  c.tint = d.tint;
  c.worldPositions.reserve(mesh.positions.size());
  for (const Vec3& p : mesh.positions) c.worldPositions.push_back(d.world.transformPoint(p));
  c.uvs = mesh.uvs;
  // The same precedence as the device's check: 32-bit indices, then 16-bit, then one per vertex. A
  // quad with 4 positions and 6 16-bit indices records 6.
  c.indexCount = uint32_t(!mesh.indices32.empty()   ? mesh.indices32.size()
                          : !mesh.indices16.empty() ? mesh.indices16.size()
                                                    : mesh.positions.size());
  commands_.push_back(std::move(c));
}

void RecordingBackend::drawDynamic(const DynamicBatch& batch) {
  RecordedCommand c;
  c.kind = RecordedCommand::Kind::DrawDynamic;
  c.camera = camera_;
  c.program = batch.program;
  c.texture = batch.texture;
  c.sampler = textures_[batch.texture].sampler;
  c.cull = batch.cull;
  // Positions arrive in world space, so they are stored unchanged. They must be copied, as the
  // batch only views memory the device reuses for its next batch.
  for (const SpriteVertex& v : batch.vertices) {
    c.worldPositions.push_back(v.position);
    c.uvs.push_back(v.uv);
    c.colors.push_back(v.color);
  }
  c.indexCount = uint32_t(batch.indices.size());
  c.items = batch.items;
  commands_.push_back(std::move(c));
}

void RecordingBackend::endFrame() {
  RecordedCommand c;
  c.kind = RecordedCommand::Kind::EndFrame;
  commands_.push_back(std::move(c));
  ++framesEnded_;
}

// The pointers refer into commands_, so recording another command may invalidate them.
std::vector<const RecordedCommand*> RecordingBackend::draws() const {
  std::vector<const RecordedCommand*> out;
  for (const RecordedCommand& c : commands_)
    if (c.kind == RecordedCommand::Kind::DrawMesh || c.kind == RecordedCommand::Kind::DrawDynamic) out.push_back(&c);
  return out;
}

}  // namespace vl::gfx
