// Embedded asset set: the web release folder, Brotli-compressed at build time into read-only data.
//
// Each entry pairs a key (the file's path inside the release folder, forward slashes, leading "/",
// e.g. "/src/settings.json") with a complete Brotli stream of its content and the content type it
// is served as, decided when the set was packed (content_type.h: from the content's leading bytes,
// then the key's extension). Keys are compared byte for byte: no case folding, no directory
// listing. The table is sorted by key, so lookup is a binary search. Nothing is read from disk and
// nothing is decompressed until an entry is asked for, and only when the client cannot take the
// stream itself.
//
// The generated source (shell/tools/asset_pack.cpp writes it) defines the function that returns
// the table; `embedded_assets()` is the one the shell and the dev server link.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

/// One compressed file. `stored` points into read-only data that lives as long as the program.
struct AssetEntry {
  std::string_view key;
  const unsigned char* stored = nullptr;
  std::size_t stored_size = 0;
  std::size_t served_size = 0;  ///< size after decompression
  std::string_view content_type;  ///< "Content-Type" of the decompressed content
};

/// Immutable, sorted table of entries. Cheap to copy (a view).
class AssetSet {
 public:
  AssetSet() = default;
  /// `entries` must be sorted by key (byte order) and outlive the set.
  explicit AssetSet(std::span<const AssetEntry> entries) : entries_(entries) {}

  /// Exact-key lookup; nullptr when no entry has this key.
  const AssetEntry* find(std::string_view key) const;

  /// Decompressed content of the entry with this key; nullopt when absent or corrupt.
  std::optional<std::string> load(std::string_view key) const;

  std::span<const AssetEntry> entries() const { return entries_; }
  std::size_t total_stored() const;
  std::size_t total_served() const;

 private:
  std::span<const AssetEntry> entries_;
};

/// Decompresses one entry; nullopt when the stream is broken or its size is not `served_size`.
std::optional<std::string> decompress(const AssetEntry& entry);

/// The entries of `first` and `second` in one key-sorted table; where both have a key, `first`'s
/// entry is kept. The entries still point into the two sets' data.
std::vector<AssetEntry> merge_entries(const AssetSet& first, const AssetSet& second);

/// The web release folder embedded into this executable (generated at build time).
AssetSet embedded_assets();

}  // namespace vorlane
