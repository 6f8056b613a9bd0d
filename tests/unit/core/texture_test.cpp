// Textures decoded on first use: the size is known at once, the pixels when asked for, and a
// broken image body never takes the engine down.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "engine/assets/texture.h"
#include "engine/core/log.h"
#include "tests/support/log_capture.h"

using namespace vl;

namespace {

// Runs one PNG through the immediate and the deferred decoder and expects equal pixels, then gives
// the deferred one damaged bytes. An unopenable path yields an empty vector, not an error, which
// is why the first test asserts on emptiness before decoding.
std::vector<uint8_t> readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "gizmotag": a 128 × 128 light disc with transparent corners.
constexpr const char* kMarkerPng = "resources/textures/03/03aaf7a0-6d40-49dc-86c4-21026d37da49.png";

}  // namespace

TEST(LazyTexture, KnowsItsSizeBeforeDecodingAndMatchesTheEagerDecode) {
  auto bytes = readFile(kMarkerPng);
  ASSERT_FALSE(bytes.empty());
  std::string why;
  auto eager = decodeTexture(bytes, why);
  auto lazy = decodeTextureLater(bytes, why);
  ASSERT_TRUE(eager && lazy) << why;
  EXPECT_EQ(lazy->width(), 128);
  EXPECT_EQ(lazy->height(), 128);
  EXPECT_EQ(lazy->pixels(), eager->pixels());
  EXPECT_EQ(lazy->readPixels(0, 0, 1, 1), std::vector<uint8_t>(4, 0)) << "transparent corner";
}

TEST(LazyTexture, ABrokenBodyBehindAValidHeaderReadsTransparentWithAMessage) {
  auto bytes = readFile(kMarkerPng);
  // Keeping the front half leaves the header whole and cuts off the data behind it.
  bytes.resize(bytes.size() / 2);
  std::string why;
  auto tex = decodeTextureLater(bytes, why);
  ASSERT_TRUE(tex) << "the header is intact, so the size is known";
  tex->name = "half";
  std::vector<std::string> lines;
  // The optional lets reset() end the capture straight after pixels(), so the one expected line
  // must come from that call.
  std::optional<ScopedLogSink> logSink{std::in_place, [&](LogLevel, std::string_view t) { lines.emplace_back(t); }};
  const auto& px = tex->pixels();
  logSink.reset();
  // The buffer keeps its full size, 128 × 128 × 4 = 65536 bytes, despite the failed decode.
  EXPECT_EQ(px.size(), 128u * 128u * 4u);
  EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint8_t b) { return b == 0; }));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("half"), std::string::npos);

  // With no readable header there is no size to report, so the result is null, not a transparent
  // texture.
  for (auto junk : {std::vector<uint8_t>{}, std::vector<uint8_t>{1, 2, 3}, std::vector<uint8_t>(64, 0x89)}) {
    EXPECT_EQ(decodeTextureLater(junk, why), nullptr);
  }
}
