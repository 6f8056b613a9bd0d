/*
 * Draws meshes and streamed sprite batches through WebGL, keeping tables from engine ids to GL
 * objects. Programs start compiling in the constructor and are checked by linked() at their first
 * draw; a program that failed has its draws skipped. A frame runs beginFrame, then beginCamera
 * with its draws, then endFrame. beginCamera only stores the matrices and raises a serial number,
 * and use() uploads them to a program whose serial is behind. Vertex arrays are unbound after use
 * so that later index-buffer bindings cannot alter them.
 */
#include "engine/render/gl/webgl_backend.h"

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/shader_sources.h"

namespace vl::gfx {
namespace {

// Interleaved mesh vertex: position, uv, colour as floats (36 bytes).
struct MeshVertex {
  // The order of these fields is free as far as GL is concerned, since setMeshLayout() takes
  // offsets from the struct, but the aggregate initialisers in uploadMesh() and
  // updateMeshVertices() depend on it.
  float x, y, z, u, v, r, g, b, a;
};

GLuint compileStage(GLenum stage, const std::string& source) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  // The result is deliberately not queried here. GL has copied the source text by now, so the
  // string may go away while the compile is still running.
  glCompileShader(shader);
  return shader;
}

const char* stageName(GLenum stage) { return stage == GL_VERTEX_SHADER ? "vertex" : "fragment"; }

/// Whether `shader` compiled; if not, says why on the log.
bool stageCompiled(GLuint shader, GLenum stage, const char* programName) {
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return true;
  // A longer log is cut to 1,023 characters; GL writes the terminating zero within the given size.
  char info[1024] = {};
  glGetShaderInfoLog(shader, sizeof(info), nullptr, info);
  engineError("render: ", programName, ": ", stageName(stage), " stage does not compile: ", info);
  return false;
}

GLint glFilter(Filter f) { return f == Filter::Nearest ? GL_NEAREST : GL_LINEAR; }
GLint glWrap(Wrap w) { return w == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE; }

void applySampler(const SamplerState& s) {
  // GL's default minifying filter needs mipmaps, and none are uploaded, so a texture that never
  // had its filter set would be incomplete. The filters chosen here read the base level only.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter(s.minFilter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter(s.magFilter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap(s.wrapU));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap(s.wrapV));
}

void uploadImage(const Image& image) {
  // Rows top to bottom, no flip: texture coordinate t = 0 is the image's top row.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
}

void setMeshLayout() {
  // The byte offsets are 0 for position, 12 for uv and 20 for colour. The attribute pointers
  // record the buffer bound to GL_ARRAY_BUFFER at the time of the call, so the vertex array and
  // its vertex buffer must both be bound beforehand.
  const auto stride = GLsizei(sizeof(MeshVertex));
  glEnableVertexAttribArray(kAttribPosition);
  glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, x)));
  glEnableVertexAttribArray(kAttribTexCoord);
  glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, u)));
  glEnableVertexAttribArray(kAttribColor);
  glVertexAttribPointer(kAttribColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, r)));
}

void setSpriteLayout() {
  const auto stride = GLsizei(sizeof(SpriteVertex));
  glEnableVertexAttribArray(kAttribPosition);
  glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(kAttribTexCoord);
  glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
  glEnableVertexAttribArray(kAttribColor);
  // GL_TRUE normalises the colour bytes: 255 reaches the shader as 1.0 and 51 as 0.2. This gives
  // the same 0 to 1 range as the float colours of a mesh.
  glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
}

}  // namespace

// The built-in programs are compiled and linked here, but their status is asked for only at their
// first draw: asking waits for the browser's GPU side to finish the compile, which then runs while
// the engine starts and its first frame (the splash background, which draws with no program) is
// shown.
WebGLBackend::WebGLBackend() {
  const struct {
    Program program;
    const char* name;
  } builtins[] = {{Program::Sprite, "sprite"}, {Program::VorlaneSprite, kVorlaneSpriteProgramName}};
  for (const auto& b : builtins) {
    GLProgram& p = programs_[int(b.program)];
    p.name = b.name;
    const ShaderSource source = programSource(b.program);
    if (!source.ok()) {
      engineError("render: ", b.name, ": no shader source");
      // A program without source is never marked pending here, and the loop goes on to set up the
      // other one.
      continue;
    }
    p.vertexShader = compileStage(GL_VERTEX_SHADER, source.vertex);
    p.fragmentShader = compileStage(GL_FRAGMENT_SHADER, source.fragment);
    p.id = glCreateProgram();
    glAttachShader(p.id, p.vertexShader);
    glAttachShader(p.id, p.fragmentShader);
    glLinkProgram(p.id);
    // Tells linked() that the status of both stages and of the link still has to be read.
    p.pending = true;
  }

  glGenVertexArrays(1, &dynamicVao_);
  glGenBuffers(1, &dynamicVbo_);
  glGenBuffers(1, &dynamicIbo_);
  // The vertex array is bound first so that it records the index buffer and the attribute layout.
  // drawDynamic() then needs to bind only this one object to get both back.
  glBindVertexArray(dynamicVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIbo_);
  setSpriteLayout();
  glBindVertexArray(0);
}

WebGLBackend::~WebGLBackend() {
  for (auto& [id, tex] : textures_) glDeleteTextures(1, &tex);
  for (auto& [id, mesh] : meshes_) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vbo);
    glDeleteBuffers(1, &mesh.ibo);
  }
  glDeleteVertexArrays(1, &dynamicVao_);
  glDeleteBuffers(1, &dynamicVbo_);
  glDeleteBuffers(1, &dynamicIbo_);
  for (GLProgram& p : programs_) {
    if (p.id) glDeleteProgram(p.id);
    // Stage handles are still set only for a program that was never drawn; linked() deletes them
    // and zeroes them at the first draw.
    if (p.vertexShader) glDeleteShader(p.vertexShader);
    if (p.fragmentShader) glDeleteShader(p.fragmentShader);
  }
}

// Returns the program when it can be drawn with, or null when it failed. The first call for a
// program settles the matter, and later calls only look at its id.
WebGLBackend::GLProgram* WebGLBackend::linked(Program program) {
  GLProgram& p = programs_[int(program)];
  if (p.pending) {
    // Cleared before the checks, so a failure is logged once and not on every draw.
    p.pending = false;
    const bool vertexOk = stageCompiled(p.vertexShader, GL_VERTEX_SHADER, p.name);
    const bool fragmentOk = stageCompiled(p.fragmentShader, GL_FRAGMENT_SHADER, p.name);  // both say why
    const bool compiled = vertexOk && fragmentOk;
    // Stays 0 when a stage failed, so a failed compile takes the same clean-up branch as a failed
    // link, without a second message.
    GLint ok = 0;
    if (compiled) glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (compiled && !ok) {
      char info[1024] = {};
      glGetProgramInfoLog(p.id, sizeof(info), nullptr, info);
      engineError("render: ", p.name, ": program does not link: ", info);
    }
    // Shaders attached to a program are only flagged for deletion and go away with it, so a linked
    // program keeps working.
    glDeleteShader(p.vertexShader);
    glDeleteShader(p.fragmentShader);
    p.vertexShader = p.fragmentShader = 0;
    if (!ok) {
      glDeleteProgram(p.id);
      p.id = 0;  // its draws are skipped from now on
    } else {
      // Uniform locations exist only after a successful link. A name the program does not use
      // gives -1, and GL ignores uploads to that location.
      p.world = glGetUniformLocation(p.id, "cc_matWorld");
      p.view = glGetUniformLocation(p.id, "cc_matView");
      p.proj = glGetUniformLocation(p.id, "cc_matProj");
      p.texture = glGetUniformLocation(p.id, "mainTexture");
      p.altlasUV = glGetUniformLocation(p.id, "altlasUV");
      p.tint = glGetUniformLocation(p.id, "u_tint");
      // glUniform1i writes to the current program, so this one must be made current first. The
      // value stays with the program, so draws need not set it again.
      glUseProgram(p.id);
      glUniform1i(p.texture, 0);  // mainTexture always on unit 0
    }
  }
  return p.id ? &p : nullptr;
}

// --- Textures -----------------------------------------------------------------------------------

void WebGLBackend::createTexture(uint32_t id, const Image& image, const SamplerState& sampler) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  applySampler(sampler);
  uploadImage(image);
  textures_[id] = tex;
}

void WebGLBackend::updateTexture(uint32_t id, const Image& image) {
  // The image may differ in size from the old one, because uploadImage() defines the storage anew.
  // Filters and wrap modes belong to the texture object and survive.
  glBindTexture(GL_TEXTURE_2D, textures_[id]);
  uploadImage(image);
}

void WebGLBackend::setSampler(uint32_t id, const SamplerState& sampler) {
  // Sampler state lives on the texture object, so every draw binding it sees the change.
  glBindTexture(GL_TEXTURE_2D, textures_[id]);
  applySampler(sampler);
}

void WebGLBackend::destroyTexture(uint32_t id) {
  auto it = textures_.find(id);
  if (it == textures_.end()) return;
  glDeleteTextures(1, &it->second);
  textures_.erase(it);
}

// --- Meshes -------------------------------------------------------------------------------------

namespace {

/// Fills the bound `target` buffer with `bytes`: in place while they fit what it holds (a mesh
/// refilled every drag frame keeps its storage), new storage of exactly that size otherwise.
void fillBuffer(GLenum target, GLsizeiptr& capacity, const void* data, GLsizeiptr bytes) {
  // An empty upload leaves the old contents and capacity alone. Stale data is not drawn, because
  // uploadMesh() sets the element count separately.
  if (bytes == 0) return;
  // With 36-byte vertices, a mesh made with 100 holds 3,600 bytes. Refilling it with 80 writes
  // 2,880 in place and the capacity stays 3,600; 120 vertices need 4,320 bytes and get new
  // storage.
  if (bytes <= capacity) {
    glBufferSubData(target, 0, bytes, data);
    return;
  }
  // Storage made before (a grown mesh) is being changed at run time: hint it as such.
  glBufferData(target, bytes, data, capacity == 0 ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
  capacity = bytes;
}

}  // namespace

void WebGLBackend::uploadMesh(GLMesh& mesh, const MeshData& data) {
  std::vector<MeshVertex> vertices(data.positions.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vec3 p = data.positions[i];
    // The attribute lists may be shorter than the positions: the remaining vertices get uv (0, 0)
    // and opaque white.
    const Vec2 uv = i < data.uvs.size() ? data.uvs[i] : Vec2{};
    const std::array<float, 4> c = i < data.colors.size() ? data.colors[i] : std::array<float, 4>{1, 1, 1, 1};
    vertices[i] = {p.x, p.y, p.z, uv.x, uv.y, c[0], c[1], c[2], c[3]};
  }
  // The index-buffer binding is part of the vertex array's state, so this mesh's own array has to
  // be bound before its index buffer is bound and filled.
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  fillBuffer(GL_ARRAY_BUFFER, mesh.vertexBytes, vertices.data(), GLsizeiptr(vertices.size() * sizeof(MeshVertex)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
  // 32-bit indices win when both lists are filled. The type is stored on every indexed upload, so
  // a mesh may change index width, or lose its indices, between updates.
  if (!data.indices32.empty()) {
    fillBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBytes, data.indices32.data(), GLsizeiptr(data.indices32.size() * 4));
    mesh.indexType = GL_UNSIGNED_INT;
    mesh.count = GLsizei(data.indices32.size());
    mesh.indexed = true;
  } else if (!data.indices16.empty()) {
    fillBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBytes, data.indices16.data(), GLsizeiptr(data.indices16.size() * 2));
    mesh.indexType = GL_UNSIGNED_SHORT;
    mesh.count = GLsizei(data.indices16.size());
    mesh.indexed = true;
  } else {
    mesh.count = GLsizei(data.positions.size());
    mesh.indexed = false;
  }
  glBindVertexArray(0);
}

void WebGLBackend::createMesh(uint32_t id, const MeshData& data) {
  GLMesh mesh;
  glGenVertexArrays(1, &mesh.vao);
  glGenBuffers(1, &mesh.vbo);
  glGenBuffers(1, &mesh.ibo);
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
  // The layout names the buffer object, not its storage, so it stays valid when fillBuffer() later
  // gives the same buffer more room. It is therefore set once, at creation.
  setMeshLayout();
  uploadMesh(mesh, data);
  // GLMesh is copied as plain GL names; the table's entry is what destroyMesh() and the destructor
  // delete from.
  meshes_[id] = mesh;
}

void WebGLBackend::updateMesh(uint32_t id, const MeshData& data) { uploadMesh(meshes_[id], data); }

void WebGLBackend::updateMeshVertices(uint32_t id, uint32_t first, const MeshData& part) {
  // Overwrites a run of vertices and leaves indices and element count as they are. The run has to
  // lie inside the existing storage, since glBufferSubData cannot enlarge a buffer.
  if (part.positions.empty()) return;
  std::vector<MeshVertex> vertices(part.positions.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vec3 p = part.positions[i];
    const Vec2 uv = i < part.uvs.size() ? part.uvs[i] : Vec2{};
    vertices[i] = {p.x, p.y, p.z, uv.x, uv.y, 1, 1, 1, 1};
  }
  glBindBuffer(GL_ARRAY_BUFFER, meshes_[id].vbo);
  // `first` counts vertices, not bytes: 10 starts at byte 360.
  glBufferSubData(GL_ARRAY_BUFFER, GLintptr(first * sizeof(MeshVertex)), GLsizeiptr(vertices.size() * sizeof(MeshVertex)),
                  vertices.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void WebGLBackend::destroyMesh(uint32_t id) {
  auto it = meshes_.find(id);
  if (it == meshes_.end()) return;
  glDeleteVertexArrays(1, &it->second.vao);
  glDeleteBuffers(1, &it->second.vbo);
  glDeleteBuffers(1, &it->second.ibo);
  meshes_.erase(it);
}

// --- Frame --------------------------------------------------------------------------------------

void WebGLBackend::beginFrame(int widthPx, int heightPx) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, widthPx, heightPx);
  // Without depth testing or depth writes, later draws blend over earlier ones, so the order of
  // the calls decides what is on top.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Straight alpha: colour by source alpha; destination alpha becomes src.a + dst.a · (1 − src.a).
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glFrontFace(GL_CCW);
  // glClear ignores the viewport but obeys the scissor rectangle. beginCamera() relies on this to
  // clear only its own area.
  glEnable(GL_SCISSOR_TEST);
  // Unit 0 is where linked() points mainTexture, so bindTexture() must act on that unit.
  glActiveTexture(GL_TEXTURE0);
}

void WebGLBackend::beginCamera(const CameraPass& pass, PixelRect vp) {
  glViewport(vp.x, vp.y, vp.width, vp.height);
  glScissor(vp.x, vp.y, vp.width, vp.height);
  // Without a clear colour the camera draws over what earlier cameras left in its rectangle.
  if (pass.clearColor) {
    const Color c = *pass.clearColor;
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  view_ = pass.view;
  proj_ = pass.proj;
  // Marks the matrices held by the programs as out of date without touching any program. One that
  // draws nothing for this camera is spared the upload.
  ++cameraSerial_;
}

WebGLBackend::GLProgram& WebGLBackend::use(Program program) {
  GLProgram& p = programs_[int(program)];
  glUseProgram(p.id);
  // Uniforms belong to a program, so each one remembers the camera it last received. When the
  // serial goes from 4 to 5, a program's next draw uploads both matrices and its further draws for
  // that camera skip them.
  if (p.cameraSerial != cameraSerial_) {
    glUniformMatrix4fv(p.view, 1, GL_FALSE, view_.m.data());
    glUniformMatrix4fv(p.proj, 1, GL_FALSE, proj_.m.data());
    p.cameraSerial = cameraSerial_;
  }
  return p;
}

void WebGLBackend::setCull(CullMode cull) {
  if (cull == CullMode::None) {
    glDisable(GL_CULL_FACE);
    return;
  }
  glEnable(GL_CULL_FACE);
  glCullFace(cull == CullMode::Back ? GL_BACK : GL_FRONT);
}

void WebGLBackend::bindTexture(uint32_t id) {
  auto it = textures_.find(id);
  // An unknown id binds no texture, so the draw does not pick up the one left by the previous
  // draw.
  glBindTexture(GL_TEXTURE_2D, it == textures_.end() ? 0 : it->second);
}

void WebGLBackend::drawMesh(const ResolvedMeshDraw& resolved) {
  const MeshDraw& d = resolved.draw;
  auto it = meshes_.find(d.mesh.id);
  if (it == meshes_.end() || it->second.count == 0) return;
  // Must come before use(): linked() looks up the uniform locations that use() and the lines below
  // write to, and reports a program that cannot be drawn with.
  if (!linked(d.program)) return;
  GLProgram& p = use(d.program);
  glUniformMatrix4fv(p.world, 1, GL_FALSE, d.world.m.data());
  // The two programs take different parameters: VorlaneSprite gets the frame's origin and extent,
  // the other a tint scaled from 0–255 to 0–1.
  if (d.program == Program::VorlaneSprite) glUniform4f(p.altlasUV, d.altlasUV.x, d.altlasUV.y, d.altlasUV.z, d.altlasUV.w);
  else glUniform4f(p.tint, d.tint.r / 255.0f, d.tint.g / 255.0f, d.tint.b / 255.0f, d.tint.a / 255.0f);
  bindTexture(resolved.texture);
  setCull(d.cull);
  const GLMesh& mesh = it->second;
  glBindVertexArray(mesh.vao);
  // The null pointer is a byte offset: drawing starts at the beginning of the index buffer held by
  // the vertex array.
  if (mesh.indexed) glDrawElements(GL_TRIANGLES, mesh.count, mesh.indexType, nullptr);
  else glDrawArrays(GL_TRIANGLES, 0, mesh.count);
  glBindVertexArray(0);
}

void WebGLBackend::drawDynamic(const DynamicBatch& batch) {
  if (batch.indices.empty() || !linked(batch.program)) return;
  GLProgram& p = use(batch.program);
  static const Mat4 kIdentity;  // vertices arrive in world space
  glUniformMatrix4fv(p.world, 1, GL_FALSE, kIdentity.m.data());
  // With origin (0, 1) and extent (1, -1), v = 0 maps to 1 + (1 − 0) × -1 = 0, the top row, and v
  // = 1 maps to 1, so coordinates pass through unchanged.
  if (batch.program == Program::VorlaneSprite) glUniform4f(p.altlasUV, 0, 1, 1, -1);  // whole texture
  else glUniform4f(p.tint, 1, 1, 1, 1);
  bindTexture(batch.texture);
  setCull(batch.cull);
  glBindVertexArray(dynamicVao_);
  // Orphan and refill: the previous batch's data may still be in flight.
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.vertices.size_bytes()), batch.vertices.data(), GL_STREAM_DRAW);
  // No bind is needed for the index buffer, because binding dynamicVao_ brought it along. The
  // vertex buffer binding is not part of that state, hence the explicit bind above.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(batch.indices.size_bytes()), batch.indices.data(), GL_STREAM_DRAW);
  // The indices are 16-bit, so a batch cannot reach past vertex 65,535.
  glDrawElements(GL_TRIANGLES, GLsizei(batch.indices.size()), GL_UNSIGNED_SHORT, nullptr);
  glBindVertexArray(0);
}

void WebGLBackend::endFrame() {
  // The browser presents the drawing buffer when the animation-frame callback returns.
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace vl::gfx
