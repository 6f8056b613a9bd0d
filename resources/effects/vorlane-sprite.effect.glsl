// ../vorlane/vorlane-sprite — the terrain sprite effect (GLSL ES 3.00, WebGL 2).
//
// Unlit textured mesh in the 2D path. It samples one sprite frame's rectangle inside its texture:
// altlasUV.xy is the frame's origin in normalised texture coordinates, altlasUV.zw its signed
// extent. Mesh uv (0, 0)..(1, 1) spans the frame; uv past 1 continues into repeats only through
// the texture's own wrap mode (no fract or clamp here). The texel is output unchanged: no tint,
// no vertex colour, no premultiplication, no alpha test.
//
// Render state (set by the device for this program): blend colour src-alpha / one-minus-src-alpha,
// alpha one / one-minus-src-alpha; depth test and write off; back faces culled, CCW front faces.
//
// The build embeds this file; "//! vertex" and "//! fragment" start the two stages, and the device
// puts "#version 300 es" and the default precision in front of each.

//! vertex
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_texCoord;

uniform mat4 cc_matWorld;
uniform mat4 cc_matView;
uniform mat4 cc_matProj;

out vec2 v_uv;
out vec3 fragWorldPos;  // the untransformed local position; the fragment stage ignores it

void main() {
  vec4 pos = vec4(a_position, 1.0);
  fragWorldPos = a_position;
  v_uv = a_texCoord;
  gl_Position = cc_matProj * (cc_matView * cc_matWorld) * pos;
}

//! fragment
in vec2 v_uv;
in vec3 fragWorldPos;

uniform vec4 altlasUV;
uniform sampler2D mainTexture;

out vec4 cc_FragColor;

void main() {
  vec2 origin = altlasUV.xy;
  vec2 size = altlasUV.zw;
  vec2 t = vec2(v_uv.x, 1.0 - v_uv.y);
  vec2 mapUV = origin + t * size;
  cc_FragColor = texture(mainTexture, mapUV);
}
