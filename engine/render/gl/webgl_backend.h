// webgl_backend.h — the WebGL 2 (GLES 3.0 through Emscripten) back end of the render device.
//
// Needs a current WebGL 2 context (see webgl_device.h). Per program it sets the render state the
// programs promise: blending colour src-alpha / one-minus-src-alpha and alpha one /
// one-minus-src-alpha, no depth test or write, counter-clockwise front faces, culling per draw.
// Meshes keep one vertex array each (interleaved position, uv, colour); an update refills the
// mesh's buffers in place while the new data fits them and grows them otherwise, keeping the
// vertex array. The dynamic path streams every batch through one orphaned buffer pair.
#pragma once

#include <GLES3/gl3.h>

#include <unordered_map>

#include "engine/render/render_backend.h"

namespace vl::gfx {

class WebGLBackend : public RenderBackend {
 public:
  WebGLBackend();
  ~WebGLBackend() override;

  /// False when the context could not make the built-in programs. Whether they compile and link
  /// is known at their first draw (the errors go to the log, and that program's draws are skipped).
  bool ready() const { return programs_[0].id != 0 && programs_[1].id != 0; }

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

 private:
  struct GLProgram {
    const char* name = "";
    GLuint id = 0;
    GLuint vertexShader = 0, fragmentShader = 0;  // until the link status is read
    bool pending = false;                         // compiled and linked, status not read yet
    GLint world = -1, view = -1, proj = -1, texture = -1, altlasUV = -1, tint = -1;
    uint32_t cameraSerial = 0;  // camera whose view/proj are loaded
  };
  struct GLMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizeiptr vertexBytes = 0, indexBytes = 0;  // storage the buffers hold (updates fill it in place)
    GLenum indexType = GL_UNSIGNED_SHORT;
    GLsizei count = 0;
    bool indexed = false;
  };

  /// The program once its compile and link status is read (at its first draw), or null if it failed.
  GLProgram* linked(Program program);
  GLProgram& use(Program program);
  void setCull(CullMode cull);
  void bindTexture(uint32_t id);
  void uploadMesh(GLMesh& mesh, const MeshData& data);

  GLProgram programs_[2];
  std::unordered_map<uint32_t, GLuint> textures_;
  std::unordered_map<uint32_t, GLMesh> meshes_;
  GLuint dynamicVao_ = 0, dynamicVbo_ = 0, dynamicIbo_ = 0;
  Mat4 view_, proj_;
  uint32_t cameraSerial_ = 0;
};

}  // namespace vl::gfx
