/*
 * Checks how a frame's rectangle in its texture becomes the four numbers of an AtlasUV, and how
 * the effect's formula turns mesh coordinates into texture coordinates with them. The two steps
 * belong together: the first stores a bottom edge with a negative height, and the second undoes
 * that flip. The remaining tests check that shader text splits into two stages and that effect
 * names select a built-in program.
 */
#include "engine/render/atlas_uv.h"

#include <gtest/gtest.h>

#include "engine/render/shader_sources.h"

namespace vl::gfx {
namespace {

TEST(AtlasUV, FromFrameRectangles) {
  // y is the rectangle's bottom edge and w its negated height, as fractions of the texture: for
  // vineheadtail (5 + 22) / 32 = 0.84375 and -22 / 32 = -0.6875. A texture without size gives
  // zeros instead of a division by zero.
  const struct {
    const char* frame;
    Size texture;
    Rect rect;
    AtlasUV expected;
  } cases[] = {
      {"terrain-surface", {512, 32}, {0, 0, 512, 32}, {0, 1, 1, -1}},
      {"terrain-surface3", {512, 32}, {0, 0, 512, 31}, {0, 0.96875f, 1, -0.96875f}},
      {"vineheadtail", {32, 32}, {0, 5, 32, 22}, {0, 0.84375f, 1, -0.6875f}},
      {"zero-sized texture", {0, 0}, {0, 0, 4, 4}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const AtlasUV a = altlasUVFromRect(c.rect, c.texture);
    EXPECT_FLOAT_EQ(a.x, c.expected.x) << c.frame;
    EXPECT_FLOAT_EQ(a.y, c.expected.y) << c.frame;
    EXPECT_FLOAT_EQ(a.z, c.expected.z) << c.frame;
    EXPECT_FLOAT_EQ(a.w, c.expected.w) << c.frame;
  }
}

TEST(AtlasUV, EffectSamplesTheFrameUprightAndUnclamped) {
  // vineheadtail: rows 5 … 27 of a 32-row texture.
  const AtlasUV vine = altlasUVFromRect({0, 5, 32, 22}, {32, 32});
  // The values fit y + w · (1 - v): 0.84375 - 0.6875 = 0.15625, which is 5 / 32.
  EXPECT_FLOAT_EQ(effectMapUV(vine, {0, 0}).y, 5.0f / 32);   // mesh v = 0: the rectangle's top row
  EXPECT_FLOAT_EQ(effectMapUV(vine, {0, 1}).y, 27.0f / 32);  // mesh v = 1: its bottom edge
  EXPECT_FLOAT_EQ(effectMapUV(vine, {3.5f, 0}).x, 3.5f);     // past 1: left to the wrap mode

  const AtlasUV whole = altlasUVFromRect({0, 0, 512, 32}, {512, 32});
  for (Vec2 uv : {Vec2{0, 0}, Vec2{0.25f, 0.75f}, Vec2{7, 1}}) EXPECT_EQ(effectMapUV(whole, uv), uv);

  // Never set: every fragment takes texel (0, 0).
  EXPECT_EQ(effectMapUV(AtlasUV{}, {0.3f, 0.9f}), (Vec2{0, 0}));
}

TEST(ShaderSources, BothProgramsSplitIntoVersionedStages) {
  for (Program p : {Program::Sprite, Program::VorlaneSprite}) {
    const ShaderSource s = programSource(p);
    ASSERT_TRUE(s.ok());
    // Searching backwards from position 0 can match only at the very start, where GLSL ES requires
    // the version line.
    EXPECT_EQ(s.vertex.rfind("#version 300 es\n", 0), 0u);
    EXPECT_EQ(s.fragment.rfind("#version 300 es\n", 0), 0u);
    // The names the GL back end binds.
    for (const char* name : {"cc_matWorld", "cc_matView", "cc_matProj", "a_position", "a_texCoord"})
      EXPECT_NE(s.vertex.find(name), std::string::npos) << name;
    EXPECT_NE(s.fragment.find("mainTexture"), std::string::npos);
    EXPECT_EQ(s.vertex.find("//! fragment"), std::string::npos);
  }
  EXPECT_NE(programSource(Program::VorlaneSprite).fragment.find("altlasUV"), std::string::npos);
  EXPECT_FALSE(splitEffectSource("void main() {}").ok());
  // A comment quoting the markers does not split there.
  const ShaderSource quoted = splitEffectSource("// \"//! vertex\" and \"//! fragment\"\n//! vertex\nV\n//! fragment\nF\n");
  EXPECT_EQ(quoted.vertex.substr(quoted.vertex.size() - 3), "\nV\n");
  EXPECT_EQ(quoted.fragment.substr(quoted.fragment.size() - 3), "\nF\n");
}

TEST(ShaderSources, EffectNamesMapToBuiltInPrograms) {
  EXPECT_EQ(programForEffect("../vorlane/vorlane-sprite"), Program::VorlaneSprite);
  EXPECT_EQ(programForEffect("builtin-sprite"), Program::Sprite);
  // Names match as a whole: neither the bare file name nor the full name with a pass suffix is
  // accepted.
  for (const char* unknown : {"", "vorlane-sprite", "../vorlane/vorlane-sprite|sprite-vs:vert|sprite-fs:frag"})
    EXPECT_EQ(programForEffect(unknown), std::nullopt) << unknown;
}

}  // namespace
}  // namespace vl::gfx
