// Embedded asset set: the web release folder, Brotli-compressed at build time into read-only data.
//
// Each entry pairs a key (the file's path inside the release folder, forward slashes, leading "/",
// e.g. "/src/settings.json") with a complete Brotli stream of its content. Keys are compared byte
// for byte: no case folding, no directory listing. The table is sorted by key, so lookup is a
// binary search. Nothing is read from disk and nothing is decompressed until an entry is asked for.
//
// The generated source (shell/tools/asset_pack.cpp writes it) defines the function that returns
// the table; `embedded_assets()` is the one the shell and the dev server link.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorlane {

/// One compressed file. `stored` points into read-only data that lives as long as the program.
struct AssetEntry {
  std::string_view key;
  const unsigned char* stored = nullptr;
  std::size_t stored_size = 0;
  std::size_t served_size = 0;  ///< size after decompression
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

/// The web release folder embedded into this executable (generated at build time).
AssetSet embedded_assets();

}  // namespace vorlane
