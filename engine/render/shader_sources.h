// shader_sources.h — GLSL ES 3.00 sources of the two built-in programs.
//
// The terrain effect's source is the resource file resources/effects/vorlane-sprite.effect.glsl,
// embedded by the build; the sprite program is the engine's own (shader_sources.cpp). Both follow
// one vertex layout: a_position at location 0, a_texCoord at 2, a_color at 4 (only the sprite
// program reads colour).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/render/render_types.h"

namespace vl::gfx {

struct ShaderSource {
  std::string vertex;    // complete, starting with "#version 300 es"
  std::string fragment;
  bool ok() const { return !vertex.empty() && !fragment.empty(); }
};

inline constexpr unsigned kAttribPosition = 0;
inline constexpr unsigned kAttribTexCoord = 2;
inline constexpr unsigned kAttribColor = 4;

/// Splits an effect file at its "//! vertex" and "//! fragment" markers and puts the version line
/// and default precision in front of each stage. A file without both markers gives an empty result.
ShaderSource splitEffectSource(std::string_view effectText);

/// The built-in program an effect asset name stands for: "../vorlane/vorlane-sprite" (the terrain
/// effect) or the engine's sprite effect ("builtin-sprite", "sprite"); nullopt for any other name.
std::optional<Program> programForEffect(std::string_view effectName);

/// The sources of a built-in program.
ShaderSource programSource(Program program);

}  // namespace vl::gfx
