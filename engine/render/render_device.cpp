/*
 * Checks textures, meshes and draws from callers and forwards what passes to the back end it owns.
 * The texture and mesh tables hold the ids that are alive, with the sizes and counts later checks
 * need. Dynamic draws are not sent at once: they gather in one pending batch, which flushDynamic
 * sends when the state changes, the batch would overflow, a mesh draw or camera comes in between,
 * or the frame ends. Calls go beginFrame, beginCamera, draws, endFrame; a draw outside a camera or
 * a camera outside a frame is dropped with a warning. A camera has no end call: it lasts until the
 * next one or endFrame.
 */
#include "engine/render/render_device.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/render/recording_backend.h"

namespace vl::gfx {
namespace {

// Dynamic batches index with 16 bits.
constexpr size_t kMaxBatchVertices = std::numeric_limits<uint16_t>::max() + size_t{1};

bool imageIsValid(const Image& image, std::string_view operation) {
  if (image.width <= 0 || image.height <= 0) {
    engineError("render: ", operation, ": image size ", image.width, " x ", image.height, " is not positive");
    return false;
  }
  // Four bytes per pixel, so 2 x 3 needs 24. The sign test has to come first, because a negative
  // size cast to size_t would become huge.
  const size_t expected = size_t(image.width) * size_t(image.height) * 4;
  if (image.rgba.size() != expected) {
    engineError("render: ", operation, ": ", image.rgba.size(), " bytes for a ", image.width, " x ", image.height,
                " RGBA8 image (expected ", expected, ")");
    return false;
  }
  return true;
}

template <class Index>
bool indicesAreValid(const std::vector<Index>& indices, size_t vertexCount, std::string_view operation) {
  if (indices.size() % 3 != 0) {
    engineError("render: ", operation, ": ", indices.size(), " indices is not a whole number of triangles");
    return false;
  }
  for (size_t i = 0; i < indices.size(); ++i) {
    if (size_t(indices[i]) >= vertexCount) {
      engineError("render: ", operation, ": index ", i, " is ", size_t(indices[i]), ", past the last of ", vertexCount,
                  " vertices");
      return false;
    }
  }
  return true;
}

// Uvs and colours are optional, but when present need one entry per position. Only the index list
// that will be drawn is checked: 32-bit if it has entries, else 16-bit, else the vertices
// themselves taken three at a time. A mesh with no vertices and no indices passes.
bool meshIsValid(const MeshData& data, std::string_view operation) {
  const size_t n = data.positions.size();
  if (!data.uvs.empty() && data.uvs.size() != n) {
    engineError("render: ", operation, ": ", data.uvs.size(), " uvs for ", n, " positions");
    return false;
  }
  if (!data.colors.empty() && data.colors.size() != n) {
    engineError("render: ", operation, ": ", data.colors.size(), " colours for ", n, " positions");
    return false;
  }
  if (!data.indices32.empty()) return indicesAreValid(data.indices32, n, operation);
  if (!data.indices16.empty()) return indicesAreValid(data.indices16, n, operation);
  if (n % 3 != 0) {
    engineError("render: ", operation, ": ", n, " unindexed vertices is not a whole number of triangles");
    return false;
  }
  return true;
}

// Exact comparison is enough: a matrix that is merely close to identity takes the normal transform
// path.
bool isIdentity(const Mat4& m) { return m.m == Mat4::identity().m; }

}  // namespace

RenderDevice::RenderDevice(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
  Image white{1, 1, {255, 255, 255, 255}};
  // Goes through the public createTexture, so white_ has an ordinary entry in textures_ and
  // lookups need no special case once id 0 is mapped to it. backend_ is already set by the
  // initialiser list.
  white_ = createTexture(white);
}

RenderDevice::~RenderDevice() {
  // Give the back end its objects back in a known order (GL objects die with the context anyway).
  for (auto& [id, info] : meshes_) backend_->destroyMesh(id);
  for (auto& [id, info] : textures_) backend_->destroyTexture(id);
}

// Textures and meshes keep separate sets of ids already warned about. The operation is not part of
// the key, so an id reported by one call stays quiet in the others.
void RenderDevice::warnStale(std::string_view kind, uint32_t id, std::string_view operation) {
  auto& warned = kind == "texture" ? warnedTextures_ : warnedMeshes_;
  // One warning per id: a stale id kept by a component would otherwise warn every frame.
  if (warned.insert(id).second) engineWarn("render: ", operation, ": ", kind, " id ", id, " is not alive; ignored");
}

const RenderDevice::TextureInfo* RenderDevice::findTexture(TextureId texture, std::string_view operation) {
  auto it = textures_.find(texture.id);
  if (it == textures_.end()) {
    warnStale("texture", texture.id, operation);
    return nullptr;
  }
  return &it->second;
}

bool RenderDevice::findMesh(MeshId mesh, std::string_view operation) {
  if (meshes_.count(mesh.id)) return true;
  warnStale("mesh", mesh.id, operation);
  return false;
}

// --- Textures -----------------------------------------------------------------------------------

TextureId RenderDevice::createTexture(const Image& image, SamplerState sampler) {
  if (!imageIsValid(image, "createTexture")) return {};
  // Textures and meshes draw from one counter that only goes up, so a stale id does not come to
  // name a newer resource.
  const uint32_t id = nextId_++;
  textures_[id] = TextureInfo{image.width, image.height, sampler};
  backend_->createTexture(id, image, sampler);
  return {id};
}

void RenderDevice::updateTexture(TextureId texture, const Image& image) {
  if (texture == white_) {
    engineWarn("render: updateTexture: the built-in white texture is read-only");
    return;
  }
  // The lookup runs before the image check and nothing is stored until both pass, so a rejected
  // update leaves the old size and pixels in place.
  if (!findTexture(texture, "updateTexture") || !imageIsValid(image, "updateTexture")) return;
  auto& info = textures_[texture.id];
  info.width = image.width;
  info.height = image.height;
  backend_->updateTexture(texture.id, image);
}

void RenderDevice::setSampler(TextureId texture, SamplerState sampler) {
  if (texture.id == 0) texture = white_;
  if (!findTexture(texture, "setSampler")) return;
  textures_[texture.id].sampler = sampler;
  backend_->setSampler(texture.id, sampler);
}

void RenderDevice::destroyTexture(TextureId texture) {
  if (texture.id == 0 || texture == white_) {
    engineWarn("render: destroyTexture: the built-in white texture cannot be destroyed");
    return;
  }
  if (!findTexture(texture, "destroyTexture")) return;
  textures_.erase(texture.id);
  backend_->destroyTexture(texture.id);
}

bool RenderDevice::isAlive(TextureId texture) const { return textures_.count(texture.id) != 0; }

SamplerState RenderDevice::sampler(TextureId texture) const {
  auto it = textures_.find(texture.id == 0 ? white_.id : texture.id);
  return it == textures_.end() ? SamplerState{} : it->second.sampler;
}

Size RenderDevice::textureSize(TextureId texture) const {
  auto it = textures_.find(texture.id == 0 ? white_.id : texture.id);
  return it == textures_.end() ? Size{} : Size{float(it->second.width), float(it->second.height)};
}

// Returns an id the back end can bind: id 0 means the white texture, and a stale id falls back to
// it after a warning, so the draw still happens, untextured.
uint32_t RenderDevice::resolveTexture(TextureId texture, std::string_view operation) {
  if (texture.id == 0) return white_.id;
  return findTexture(texture, operation) ? texture.id : white_.id;
}

// --- Meshes -------------------------------------------------------------------------------------

MeshId RenderDevice::createMesh(const MeshData& data) {
  if (!meshIsValid(data, "createMesh")) return {};
  const uint32_t id = nextId_++;
  meshes_[id] = MeshInfo{uint32_t(data.positions.size())};
  backend_->createMesh(id, data);
  return {id};
}

void RenderDevice::updateMesh(MeshId mesh, const MeshData& data) {
  if (!findMesh(mesh, "updateMesh") || !meshIsValid(data, "updateMesh")) return;
  meshes_[mesh.id].vertexCount = uint32_t(data.positions.size());
  backend_->updateMesh(mesh.id, data);
}

bool RenderDevice::updateMeshVertices(MeshId mesh, uint32_t first, const MeshData& part) {
  if (!findMesh(mesh, "updateMeshVertices")) return false;
  const size_t n = part.positions.size(), count = meshes_[mesh.id].vertexCount;
  // Testing first > count beforehand keeps count - first from wrapping below zero. For a mesh of
  // 100, first 98 leaves room for 2, so 4 vertices are refused. Comparing with the remaining room
  // also avoids a sum that could overflow. Colours and indices are refused because this path
  // replaces only positions and uvs.
  if (first > count || n > count - first || (!part.uvs.empty() && part.uvs.size() != n) || !part.colors.empty() ||
      !part.indices16.empty() || !part.indices32.empty()) {
    engineError("render: updateMeshVertices: ", n, " vertices from ", first, " do not fit a mesh of ", count);
    return false;
  }
  backend_->updateMeshVertices(mesh.id, first, part);
  return true;
}

void RenderDevice::destroyMesh(MeshId mesh) {
  if (!findMesh(mesh, "destroyMesh")) return;
  meshes_.erase(mesh.id);
  backend_->destroyMesh(mesh.id);
}

bool RenderDevice::isAlive(MeshId mesh) const { return meshes_.count(mesh.id) != 0; }

// --- Frame --------------------------------------------------------------------------------------

void RenderDevice::beginFrame(int drawableWidthPx, int drawableHeightPx) {
  // Closing the old frame must precede the resets below, so that its pending batch is sent and
  // counted in its own draw calls.
  if (inFrame_) {
    engineWarn("render: beginFrame without endFrame; closing the previous frame");
    endFrame();
  }
  inFrame_ = true;
  inCamera_ = false;
  // A drawable of zero size, such as a collapsed canvas, becomes 1 pixel, so the back end gets a
  // positive size.
  frameWidth_ = drawableWidthPx > 0 ? drawableWidthPx : 1;
  frameHeight_ = drawableHeightPx > 0 ? drawableHeightPx : 1;
  drawCalls_ = 0;
  backend_->beginFrame(frameWidth_, frameHeight_);
}

void RenderDevice::beginCamera(const CameraPass& pass) {
  if (!inFrame_) {
    engineWarn("render: beginCamera outside a frame; ignored");
    return;
  }
  // Pending items belong to the previous camera and must go out before the back end switches, or
  // they would be drawn with the new view and projection.
  flushDynamic();
  inCamera_ = true;
  // Normalised rect → pixels, rounded so that two cameras splitting the drawable meet exactly.
  // A non-finite coordinate (broken camera data) counts as 0, every value is kept inside 0…1.
  const auto px = [](float f, int size) {
    const float clamped = std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 0.0f;
    return int(std::lround(clamped * float(size)));
  };
  // Edges are rounded, not widths. On a drawable 101 wide, halves at 0 and 0.5 both place the
  // shared edge at 50.5, rounded to 51, giving widths 51 and 50 with no gap or overlap.
  const int x0 = px(pass.viewport.x, frameWidth_), y0 = px(pass.viewport.y, frameHeight_);
  const int x1 = px(pass.viewport.x + pass.viewport.width, frameWidth_);
  const int y1 = px(pass.viewport.y + pass.viewport.height, frameHeight_);
  // A negative viewport size puts the far edge before the near one; it becomes an empty rect.
  backend_->beginCamera(pass, PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
}

void RenderDevice::drawMesh(const MeshDraw& draw) {
  if (!inCamera_) {
    engineWarn("render: drawMesh outside a camera pass; ignored");
    return;
  }
  if (!findMesh(draw.mesh, "drawMesh")) return;
  flushDynamic();  // keep submission order between the two paths
  backend_->drawMesh(ResolvedMeshDraw{draw, resolveTexture(draw.texture, "drawMesh")});
  ++drawCalls_;
}

void RenderDevice::drawDynamic(const DynamicDraw& draw) {
  if (!inCamera_) {
    engineWarn("render: drawDynamic outside a camera pass; ignored");
    return;
  }
  if (draw.vertexCount == 0 || draw.vertices == nullptr) return;
  if (draw.vertexCount > kMaxBatchVertices) {
    engineError("render: drawDynamic: ", draw.vertexCount, " vertices in one item (at most ", kMaxBatchVertices, ")");
    return;
  }
  if (draw.indexCount > 0 && draw.indices == nullptr) {
    engineError("render: drawDynamic: index count ", draw.indexCount, " without indices; ignored");
    return;
  }
  // Without indices the vertices count as their own list 0, 1, 2 and so on.
  const uint32_t indexCount = draw.indexCount > 0 ? draw.indexCount : draw.vertexCount;
  if (indexCount % 3 != 0) {
    engineError("render: drawDynamic: ", indexCount, " indices is not a whole number of triangles; ignored");
    return;
  }
  // All checks finish before the batch is touched, so a refused item leaves the pending ones
  // intact.
  for (uint32_t i = 0; i < draw.indexCount; ++i) {
    if (draw.indices[i] >= draw.vertexCount) {
      engineError("render: drawDynamic: index ", i, " is ", draw.indices[i], ", past the last of ", draw.vertexCount,
                  " vertices; ignored");
      return;
    }
  }

  const uint32_t texture = resolveTexture(draw.texture, "drawDynamic");
  // Compares the resolved texture, so draws with id 0 and with the white texture's own id can
  // share a batch.
  const bool sameState = batchItems_ > 0 && batchProgram_ == draw.program && batchTexture_ == texture &&
                         batchCull_ == draw.cull;
  // With 65534 vertices pending, a quad of 4 would make 65538, over the 65536 that 16-bit indices
  // reach, so the batch is sent first.
  if (!sameState || batchVertices_.size() + draw.vertexCount > kMaxBatchVertices) flushDynamic();
  batchProgram_ = draw.program;
  batchTexture_ = texture;
  batchCull_ = draw.cull;

  // Read after the possible flush. The item has at least one vertex and fits, so base is at most
  // 65535.
  const auto base = uint16_t(batchVertices_.size());
  const bool transform = !isIdentity(draw.world);
  for (uint32_t i = 0; i < draw.vertexCount; ++i) {
    SpriteVertex v = draw.vertices[i];
    // Items with different world matrices can merge because each is moved to world space here,
    // leaving the back end no matrix to apply.
    if (transform) v.position = draw.world.transformPoint(v.position);
    batchVertices_.push_back(v);
  }
  // Indices shift past the vertices already batched: with 4 pending, an item's 0, 1, 2 become 4,
  // 5, 6.
  for (uint32_t i = 0; i < indexCount; ++i)
    batchIndices_.push_back(uint16_t(base + (draw.indexCount > 0 ? draw.indices[i] : i)));
  ++batchItems_;
}

// Sends the pending batch as one draw call, or does nothing when it is empty, so callers need not
// check. The back end gets views of the batch vectors, which are cleared right after, so it must
// use the data within the call.
void RenderDevice::flushDynamic() {
  if (batchItems_ == 0) return;
  backend_->drawDynamic(DynamicBatch{batchProgram_, batchTexture_, batchCull_, batchVertices_, batchIndices_, batchItems_});
  ++drawCalls_;
  batchVertices_.clear();
  batchIndices_.clear();
  batchItems_ = 0;
}

void RenderDevice::endFrame() {
  if (!inFrame_) {
    engineWarn("render: endFrame without beginFrame; ignored");
    return;
  }
  // The last batch has no later state change to push it out, and must reach the back end before
  // its endFrame.
  flushDynamic();
  backend_->endFrame();
  inFrame_ = false;
  inCamera_ = false;
  // Copied after the flush, so the total includes the last batch and stays readable while the next
  // frame counts from 0.
  lastDrawCalls_ = drawCalls_;
}

std::unique_ptr<RenderDevice> createRecordingDevice() {
  return std::make_unique<RenderDevice>(std::make_unique<RecordingBackend>());
}

}  // namespace vl::gfx
