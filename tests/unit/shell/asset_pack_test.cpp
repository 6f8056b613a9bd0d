// The pack of the fixture folder, made by vorlane-asset-pack at build time, read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content_type.h"
#include "test_assets.h"

namespace vorlane {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings and other bytes unchanged for the comparison.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(AssetPack, EveryFileRoundTripsByteForByte) {
  const fs::path root = VORLANE_FIXTURE_RELEASE;
  AssetSet assets = fixture_assets();
  std::set<std::string> on_disk;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (!item.is_regular_file()) continue;
    std::string key = "/";
    // Keys are paths relative to the root with a leading slash and forward slashes, so a file in a
    // subfolder becomes "/docs/name".
    key += fs::relative(item.path(), root).generic_string();
    on_disk.insert(key);
    std::optional<std::string> served = assets.load(key);
    // Must stop on a missing entry, as the lines below dereference the loaded content and the
    // found entry.
    ASSERT_TRUE(served.has_value()) << key;
    EXPECT_EQ(*served, read_file(item.path())) << key;
    EXPECT_EQ(assets.find(key)->served_size, served->size());
  }
  std::set<std::string> packed;
  for (const AssetEntry& e : assets.entries()) packed.insert(std::string(e.key));
  // The loop above finds files missing from the pack; comparing the sets also finds packed keys
  // that have no file on disk.
  EXPECT_EQ(packed, on_disk);
}

TEST(AssetPack, KeysAreSortedAndStreamsAreBrotli) {
  AssetSet assets = fixture_assets();
  auto entries = assets.entries();
  EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                             [](const auto& a, const auto& b) { return a.key < b.key; }));
  for (const AssetEntry& e : entries) {
    EXPECT_TRUE(e.key.starts_with("/")) << e.key;
    EXPECT_EQ(e.key.find('\\'), std::string_view::npos) << e.key;
    // The stored bytes are a compressed stream, not the file: a PNG's signature is not there.
    if (e.key == "/image.png") {
      EXPECT_NE(e.stored[0], 0x89);
    }
  }
  // The total counts decompressed bytes, so it is compared with the sum of the loaded sizes, not
  // of the stored ones.
  EXPECT_EQ(assets.total_served(), [&] {
    std::size_t sum = 0;
    for (const AssetEntry& e : entries) sum += assets.load(e.key)->size();
    return sum;
  }());
}

// The type is decided once, when packing, by the same rule the handler used to apply to each
// decompressed answer.
TEST(AssetPack, EachEntryCarriesTheTypeOfItsContent) {
  AssetSet assets = fixture_assets();
  for (const AssetEntry& e : assets.entries()) {
    EXPECT_EQ(e.content_type, content_type(*assets.load(e.key), e.key)) << e.key;
  }
  // Three routes to a type: WebAssembly has no entry in the extension table and needs its
  // signature, SVG follows its extension, and an unlisted extension falls back to text/html.
  EXPECT_EQ(assets.find("/app.wasm")->content_type, "application/wasm");
  EXPECT_EQ(assets.find("/pic.svg")->content_type, "image/svg+xml");
  EXPECT_EQ(assets.find("/asset.cconb")->content_type, "text/html");
}

TEST(AssetPack, MergedSetsStaySortedAndTheFirstWins) {
  MemoryAssets first({{"/a.txt", "first a"}, {"/c.txt", "first c"}});
  MemoryAssets second({{"/b.txt", "second b"}, {"/c.txt", "second c"}, {"/d.txt", "second d"}});
  // "/c.txt" is in both inputs, so two and three entries merge into four. The first argument's
  // content is kept, which makes the argument order significant.
  std::vector<AssetEntry> merged = merge_entries(first.set(), second.set());
  AssetSet both(merged);
  std::vector<std::string> keys;
  for (const AssetEntry& e : both.entries()) keys.emplace_back(e.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"/a.txt", "/b.txt", "/c.txt", "/d.txt"}));
  EXPECT_EQ(both.load("/c.txt"), "first c");
  EXPECT_EQ(both.load("/b.txt"), "second b");
  // Merging with an empty set keeps both entries.
  EXPECT_EQ(merge_entries(first.set(), AssetSet()).size(), 2u);
}

// Lookup does no rewriting: no added extension or index page, no case folding, no trimmed slash. A
// caller that wants such fallbacks has to try the other keys itself.
TEST(AssetPack, LookupIsExact) {
  AssetSet assets = fixture_assets();
  EXPECT_NE(assets.find("/about.html"), nullptr);
  using namespace std::string_view_literals;
  // The sv suffix keeps the embedded NUL, making that key 12 characters long; built from a plain C
  // string it would end at the NUL and match the real entry.
  for (std::string_view key : {"/about"sv, "about.html"sv, "/about.html/"sv, "/ABOUT.HTML"sv,
                               "/about.htm"sv, "/about.html\0"sv, ""sv, "/"sv, "/docs"sv}) {
    EXPECT_EQ(assets.find(key), nullptr) << key;
  }
  EXPECT_FALSE(assets.load("/nope").has_value());
}

TEST(AssetPack, BrokenStreamIsRejected) {
  MemoryAssets assets({{"/a.txt", std::string(1000, 'x')}});
  // Shows that the undamaged stream loads, so the failures below come from the replaced bytes.
  ASSERT_EQ(assets.set().load("/a.txt"), std::string(1000, 'x'));
  // Each damaged variant is built from this copy, so the cases do not build on one another.
  const std::string whole = assets.stored(0);
  assets.replace_stored(0, whole.substr(0, whole.size() / 2));  // truncated stream
  EXPECT_FALSE(assets.set().load("/a.txt").has_value());
  // The first half is a complete stream here; decoding it successfully is not enough, because the
  // stored bytes must end where the stream does.
  assets.replace_stored(0, whole + whole);  // trailing bytes after the stream
  EXPECT_FALSE(assets.set().load("/a.txt").has_value());
  assets.replace_stored(0, "");
  EXPECT_FALSE(assets.set().load("/a.txt").has_value());
}

}  // namespace
}  // namespace vorlane
