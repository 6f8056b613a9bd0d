/*
 * Translates the bridge's plain structs into the render device's types and forwards each call,
 * handing back raw ids that later draws quote. Images and meshes are copied into temporary
 * device-side objects, so the caller's arrays are read only during the call. The label rasteriser
 * is a separate path: it installs a callback that translates a label's request, runs the text
 * rasteriser and moves the pixels into the result.
 */
#include "engine/render/device_bridge.h"

#include <vector>

#include "engine/render/render_device.h"
#include "engine/render/screen_adapt.h"
#include "engine/render/text_raster.h"
#include "engine/ui/label_raster.h"

namespace vl {
namespace {

SamplerState toSampler(const BridgeSampler& s) {
  SamplerState out;
  out.minFilter = s.minNearest ? Filter::Nearest : Filter::Linear;
  out.magFilter = s.magNearest ? Filter::Nearest : Filter::Linear;
  out.wrapU = s.repeatU ? Wrap::Repeat : Wrap::ClampToEdge;
  out.wrapV = s.repeatV ? Wrap::Repeat : Wrap::ClampToEdge;
  return out;
}

Image toImage(const BridgeImage& b) {
  Image img;
  img.width = b.width;
  img.height = b.height;
  // Without pixels the image keeps its size but has an empty byte list. Widening to size_t before
  // multiplying keeps a large image's byte count from overflowing int.
  if (b.rgba && b.width > 0 && b.height > 0) img.rgba.assign(b.rgba, b.rgba + size_t(b.width) * size_t(b.height) * 4);
  return img;
}

}  // namespace

uint32_t DeviceBridge::createTexture(const BridgeImage& image, const BridgeSampler& sampler) {
  return device_.createTexture(toImage(image), toSampler(sampler)).id;
}

void DeviceBridge::updateTexture(uint32_t id, const BridgeImage& image) { device_.updateTexture({id}, toImage(image)); }
void DeviceBridge::setSampler(uint32_t id, const BridgeSampler& sampler) { device_.setSampler({id}, toSampler(sampler)); }
void DeviceBridge::destroyTexture(uint32_t id) { device_.destroyTexture({id}); }

uint32_t DeviceBridge::createMesh(const BridgeMesh& m) {
  MeshData data;
  data.positions.reserve(m.vertexCount);
  for (size_t i = 0; i < m.vertexCount; ++i)
    data.positions.push_back({m.positions[3 * i], m.positions[3 * i + 1], m.positions[3 * i + 2]});
  // Missing texture coordinates leave the list empty instead of filling it with zeros here; the
  // backend supplies (0, 0) for vertices beyond the list's end.
  if (m.uvs) {
    data.uvs.reserve(m.vertexCount);
    for (size_t i = 0; i < m.vertexCount; ++i) data.uvs.push_back({m.uvs[2 * i], m.uvs[2 * i + 1]});
  }
  // Without indices both index lists stay empty, which makes the backend draw the vertices in
  // order, three per triangle.
  if (m.indices) data.indices32.assign(m.indices, m.indices + m.indexCount);
  return device_.createMesh(data).id;
}

void DeviceBridge::destroyMesh(uint32_t id) { device_.destroyMesh({id}); }

void DeviceBridge::beginFrame(int widthPx, int heightPx) { device_.beginFrame(widthPx, heightPx); }

void DeviceBridge::beginCamera(const BridgeCamera& c) {
  CameraPass pass;
  pass.clearColor = c.clearColor;
  pass.view = c.view;
  pass.proj = c.proj;
  pass.label = c.label;
  device_.beginCamera(pass);
}

void DeviceBridge::drawMesh(const BridgeMeshDraw& d) {
  MeshDraw draw;
  draw.mesh = {d.mesh};
  draw.program = d.program == BridgeProgram::VorlaneSprite ? Program::VorlaneSprite : Program::Sprite;
  draw.world = d.world;
  draw.texture = {d.texture};
  draw.altlasUV = {d.altlasUV[0], d.altlasUV[1], d.altlasUV[2], d.altlasUV[3]};
  draw.tint = d.tint;
  device_.drawMesh(draw);
}

void DeviceBridge::drawDynamic(const BridgeVertex* vertices, size_t count, const uint16_t* indices, size_t indexCount,
                               uint32_t texture) {
  // Kept between calls so that its capacity is reused and a steady stream of batches stops
  // allocating. The next call on the same thread overwrites it, so a pointer into it is good only
  // until then.
  thread_local std::vector<SpriteVertex> buffer;
  buffer.resize(count);
  for (size_t i = 0; i < count; ++i) buffer[i] = {vertices[i].position, vertices[i].uv, vertices[i].color};
  DynamicDraw draw;
  draw.vertices = buffer.data();
  draw.vertexCount = uint32_t(count);
  draw.indices = indices;
  draw.indexCount = uint32_t(indexCount);
  draw.texture = {texture};
  device_.drawDynamic(draw);
}

void DeviceBridge::endFrame() { device_.endFrame(); }

Mat4 DeviceBridge::orthoProjection(float orthoHeight, float aspect, float nearZ, float farZ) {
  // The vl:: is needed: inside the class the bare name finds this static member, which would call
  // itself without end.
  return vl::orthoProjection(orthoHeight, aspect, nearZ, farZ);
}

void installLabelRasterizer() {
  setLabelRasterizer([](const LabelRasterRequest& r) {
    TextRequest req;
    req.text = r.text;
    req.fontSize = r.fontSize;
    req.lineHeight = r.lineHeight;
    // The label's plain integers become enum values only within 0 to 2; anything else, such as -1
    // or 7, falls back to 1. The vertical alignment follows the same rule.
    req.hAlign = static_cast<TextHAlign>(r.hAlign >= 0 && r.hAlign <= 2 ? r.hAlign : 1);
    req.vAlign = static_cast<TextVAlign>(r.vAlign >= 0 && r.vAlign <= 2 ? r.vAlign : 1);
    req.boxWidth = r.boxWidth;
    req.boxHeight = r.boxHeight;
    req.shrinkToFit = r.shrinkToFit;
    req.fontFamily = r.fontFamily;
    req.color = Color::white();  // tinted by the label's colour when drawn
    RasterizedText out = rasterizeText(req);
    LabelRasterResult result;
    result.width = out.image.width;
    result.height = out.image.height;
    result.rgba = std::move(out.image.rgba);
    // The size the rasteriser reports is returned, because with shrinkToFit it need not be the
    // size requested.
    result.fontSize = out.fontSize;
    return result;
  });
}

}  // namespace vl
