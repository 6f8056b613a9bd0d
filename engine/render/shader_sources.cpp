/*
 * Turns effect text into complete vertex and fragment sources for the built-in programs.
 * programForEffect maps an asset name to a Program, programSource picks the embedded text for it,
 * and splitEffectSource cuts that text at its two marker lines and puts kPrelude before each half.
 * An effect text therefore carries no version line of its own. Failure at any step comes back as
 * an empty ShaderSource or nullopt, so callers check ok() or the optional.
 */
#include "engine/render/shader_sources.h"

#include "vorlane_sprite_effect.inc"  // kVorlaneSpriteEffectText, generated from the resource file

namespace vl::gfx {
namespace {

constexpr std::string_view kPrelude = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// Textured × vertex colour × tint with straight alpha: sprites, sliced sprites, labels, debug draw.
constexpr std::string_view kSpriteEffectText = R"glsl(
//! vertex
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_texCoord;
layout(location = 4) in vec4 a_color;

uniform mat4 cc_matWorld;
uniform mat4 cc_matView;
uniform mat4 cc_matProj;

out vec2 v_uv;
out vec4 v_color;

void main() {
  v_uv = a_texCoord;
  v_color = a_color;
  gl_Position = cc_matProj * (cc_matView * cc_matWorld) * vec4(a_position, 1.0);
}

//! fragment
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D mainTexture;
uniform vec4 u_tint;

out vec4 cc_FragColor;

void main() {
  cc_FragColor = texture(mainTexture, v_uv) * v_color * u_tint;
}
)glsl";

}  // namespace

namespace {

// Position just past a marker that is a whole line of its own (a comment may quote the marker).
size_t findMarkerLine(std::string_view text, std::string_view marker) {
  for (size_t at = text.find(marker); at != std::string_view::npos; at = text.find(marker, at + 1)) {
    const size_t end = at + marker.size();
    const bool lineStart = at == 0 || text[at - 1] == '\n';
    // Accepts a marker that ends the text, and one followed by "\r" from a file with CRLF line
    // ends.
    const bool lineEnd = end == text.size() || text[end] == '\n' || text[end] == '\r';
    if (lineStart && lineEnd) return end;
  }
  return std::string_view::npos;
}

}  // namespace

ShaderSource splitEffectSource(std::string_view text) {
  constexpr std::string_view kVertex = "//! vertex", kFragment = "//! fragment";
  const size_t v = findMarkerLine(text, kVertex), f = findMarkerLine(text, kFragment);
  if (v == std::string_view::npos || f == std::string_view::npos || f < v) return {};
  ShaderSource out;
  // Both offsets lie just past their markers, so the fragment marker's own length comes off the
  // vertex part. For "//! vertex\nA\n//! fragment\nB", v is 10 and f is 25, which leaves 25 - 12 -
  // 10 = 3 characters: "\nA\n".
  out.vertex = std::string(kPrelude) + std::string(text.substr(v, f - kFragment.size() - v));
  out.fragment = std::string(kPrelude) + std::string(text.substr(f));
  return out;
}

std::optional<Program> programForEffect(std::string_view name) {
  if (name == kVorlaneSpriteEffectName) return Program::VorlaneSprite;
  if (name == "builtin-sprite" || name == "sprite") return Program::Sprite;
  return std::nullopt;
}

ShaderSource programSource(Program program) {
  switch (program) {
    case Program::Sprite: return splitEffectSource(kSpriteEffectText);
    case Program::VorlaneSprite: return splitEffectSource(kVorlaneSpriteEffectText);
  }
  // Reached only by a value outside the enumerators; the empty result makes ok() false.
  return {};
}

}  // namespace vl::gfx
