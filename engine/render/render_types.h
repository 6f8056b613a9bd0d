// render_types.h — the plain values the render device takes: handles, sampler state, programs,
// vertices, camera passes and draw descriptions.
//
// Frames: positions are in design units (y up) once multiplied by the world matrix; view and
// projection map them to clip space. Texture coordinates: (0, 0) is the first uploaded pixel row,
// i.e. the image's top-left, because images are uploaded top row first and never flipped.
//
// The device layer lives in vl::gfx: its SamplerState, Filter and MeshData are the GPU-side
// forms, distinct from the asset types of the same names in vl (texture.h, mesh.h); the scene
// renderer converts between the two.
//
// Zero / default-constructed means "default" everywhere: texture id 0 is the built-in white texture,
// a default sampler is linear + clamp-to-edge, a default world matrix is the identity.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace vl::gfx {

/// Texture handle. 0 means "the built-in white texture". Ids are never reused, so a destroyed
/// texture's id stays stale forever and is ignored (with one warning) instead of aliasing.
struct TextureId {
  uint32_t id = 0;
  constexpr bool operator==(const TextureId&) const = default;
};

/// Mesh handle. 0 means "no mesh"; ids are never reused.
struct MeshId {
  uint32_t id = 0;
  constexpr bool operator==(const MeshId&) const = default;
};

enum class Filter : uint8_t { Linear, Nearest };
enum class Wrap : uint8_t { ClampToEdge, Repeat };

/// A texture's own sampler state, shared by every draw that binds the texture.
/// Defaults: linear filtering, clamp-to-edge on both axes.
struct SamplerState {
  Filter minFilter = Filter::Linear;
  Filter magFilter = Filter::Linear;
  Wrap wrapU = Wrap::ClampToEdge;
  Wrap wrapV = Wrap::ClampToEdge;
  constexpr bool operator==(const SamplerState&) const = default;
};

/// The two built-in programs.
///   Sprite:        texture × vertex colour × tint, straight alpha. Sprites, sliced sprites, labels,
///                  debug drawing (with the white texture).
///   VorlaneSprite: the terrain effect "../vorlane/vorlane-sprite": samples mainTexture at
///                  altlasUV.xy + (u, 1 − v) × altlasUV.zw and outputs the texel unchanged.
enum class Program : uint8_t { Sprite, VorlaneSprite };

/// The effect asset name scenes and materials use for Program::VorlaneSprite.
inline constexpr const char* kVorlaneSpriteEffectName = "../vorlane/vorlane-sprite";
inline constexpr const char* kVorlaneSpriteProgramName = "../vorlane/vorlane-sprite|sprite-vs:vert|sprite-fs:frag";

/// Which faces are dropped. Front faces are counter-clockwise on screen (y up).
enum class CullMode : uint8_t { Back, None, Front };

/// The terrain effect's altlasUV parameter: x, y origin of a frame's rectangle in normalised
/// texture coordinates; z, w its signed extent. Default (0, 0, 0, 0) samples texel (0, 0) only.
struct AtlasUV {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const AtlasUV&) const = default;
};

/// Vertex of the dynamic (per-frame) path: sprites, sliced sprites, labels, debug lines.
struct SpriteVertex {
  Vec3 position;  // design units; world space unless the draw gives a world matrix
  Vec2 uv;        // (0, 0) = image top-left
  Color color;    // straight (not premultiplied) RGBA; opacity belongs in color.a
};

/// Mesh data as the components build it. `colors` is optional (empty → opaque white); when given it
/// has one RGBA (0…1 floats) per vertex. Exactly one of indices16 / indices32 is used (the 32-bit
/// list wins when both are given); with neither, the positions are a plain triangle list.
struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;  // one per position; missing entries read as (0, 0)
  std::vector<std::array<float, 4>> colors;
  std::vector<uint16_t> indices16;
  std::vector<uint32_t> indices32;
};

/// RGBA8 image, rows top to bottom, straight alpha.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

/// One camera's pass over the frame. The viewport is normalised (0…1 of the drawable, origin at the
/// bottom-left as in GL); the scissor always equals it, so a clear stays inside the camera's rect.
struct CameraPass {
  Rect viewport{0, 0, 1, 1};
  std::optional<Color> clearColor;  // nullopt: keep what earlier cameras drew
  Mat4 view;                        // inverse of the camera node's world matrix
  Mat4 proj;                        // see orthoProjection() in screen_adapt.h
  std::string label;                // camera name, for the recording back end and GL debug markers
};

/// A retained mesh drawn with one of the programs.
struct MeshDraw {
  MeshId mesh;
  Program program = Program::VorlaneSprite;
  Mat4 world;
  TextureId texture;  // 0: white
  AtlasUV altlasUV;   // read by VorlaneSprite only
  Color tint;         // read by Sprite only (multiplies texture × vertex colour)
  CullMode cull = CullMode::Back;

  // Filled by field or through these (g++ 12 warns on a partial braced list under -Wextra).
  /// A mesh with the terrain effect: samples `altlasUV` of `texture`, back faces culled.
  static MeshDraw terrain(MeshId mesh, const Mat4& world, TextureId texture, AtlasUV altlasUV) {
    MeshDraw d;
    d.mesh = mesh;
    d.program = Program::VorlaneSprite;
    d.world = world;
    d.texture = texture;
    d.altlasUV = altlasUV;
    return d;
  }
  /// A mesh with the sprite program: texture × vertex colour × tint.
  static MeshDraw sprite(MeshId mesh, const Mat4& world, TextureId texture, Color tint = Color::white(),
                         CullMode cull = CullMode::None) {
    MeshDraw d;
    d.mesh = mesh;
    d.program = Program::Sprite;
    d.world = world;
    d.texture = texture;
    d.tint = tint;
    d.cull = cull;
    return d;
  }
};

/// Vertices filled this frame. `indices` are relative to `vertices` (empty → triangle list).
/// The device copies both before returning, so the caller may reuse its buffers.
struct DynamicDraw {
  const SpriteVertex* vertices = nullptr;
  uint32_t vertexCount = 0;
  const uint16_t* indices = nullptr;
  uint32_t indexCount = 0;
  TextureId texture;  // 0: white
  Program program = Program::Sprite;
  Mat4 world;         // applied on the CPU, so that consecutive items can share one draw call
  CullMode cull = CullMode::None;  // sprites may be mirrored by a negative scale

  /// Sprite-program item over the caller's arrays (copied by the device before it returns).
  static DynamicDraw sprite(std::span<const SpriteVertex> vertices, std::span<const uint16_t> indices,
                            TextureId texture, const Mat4& world = Mat4::identity()) {
    DynamicDraw d;
    d.vertices = vertices.data();
    d.vertexCount = uint32_t(vertices.size());
    d.indices = indices.data();
    d.indexCount = uint32_t(indices.size());
    d.texture = texture;
    d.world = world;
    return d;
  }
};

/// Index list of a quad given as bottom-left, bottom-right, top-left, top-right (two CCW triangles).
inline constexpr std::array<uint16_t, 6> kQuadIndices = {0, 1, 2, 2, 1, 3};

}  // namespace vl::gfx
