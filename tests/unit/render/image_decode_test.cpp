/*
 * Decodes a tiny PNG held in memory and compares every byte of the result, then feeds the decoder
 * damaged variants of the same bytes. Success and failure come back in one DecodedImage, so the
 * second test also checks that a failure leaves its image part empty.
 */
#include "engine/render/image_decode.h"

#include <gtest/gtest.h>

#include <vector>

namespace vl::gfx {
namespace {

// 2 × 2 RGBA: red, half-transparent green / fully transparent blue, white.
const std::vector<uint8_t> kTinyPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x14, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x08, 0x1b, 0x18, 0xc0, 0x34, 0x10, 0x00, 0x00,
    0x3f, 0xd7, 0x08, 0x79, 0x8f, 0x13, 0x8a, 0x8a, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60,
    0x82};

TEST(ImageDecode, TinyPngDecodesTopRowFirstWithStraightAlpha) {
  DecodedImage d = decodeImage(kTinyPng, "tiny.png");
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_EQ(d.image.width, 2);
  EXPECT_EQ(d.image.height, 2);
  // Four bytes per pixel, row by row. Premultiplied alpha would turn the second pixel into 0, 128,
  // 0, 128 and wipe out the blue of the third, whose alpha is 0.
  const std::vector<uint8_t> expected = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 255, 255, 255, 255};
  EXPECT_EQ(d.image.rgba, expected);
}

TEST(ImageDecode, BrokenDataGivesAnErrorNamingTheImage) {
  std::vector<uint8_t> truncated(kTinyPng.begin(), kTinyPng.begin() + 40);
  std::vector<uint8_t> corruptData = kTinyPng;
  // XOR with a non-zero constant changes each of these 20 bytes while the length stays right, so
  // this case differs from the truncated one.
  for (size_t i = 41; i < 61; ++i) corruptData[i] ^= 0x5a;  // inside the compressed pixel data
  std::vector<uint8_t> hugeHeader = kTinyPng;
  hugeHeader[16] = 0x7f;  // width 0x7f000002 (and the header CRC no longer matches)
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"not an image", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"truncated", truncated},
      {"corrupt pixel data", corruptData},
      {"huge header", hugeHeader},
  };
  for (const auto& c : cases) {
    DecodedImage d = decodeImage(c.bytes, "broken.png");
    EXPECT_FALSE(d.ok()) << c.name;
    // The message has to carry the name passed in, since the bytes themselves cannot tell which
    // image failed.
    EXPECT_NE(d.error.find("broken.png"), std::string::npos) << c.name << ": " << d.error;
    EXPECT_TRUE(d.image.rgba.empty()) << c.name;
    EXPECT_EQ(d.image.width, 0) << c.name;
  }
}

}  // namespace
}  // namespace vl::gfx
