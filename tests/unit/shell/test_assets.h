// Helpers for shell tests: the packed fixture folder, and small asset sets built in memory.
#pragma once

#include <brotli/encode.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "asset_set.h"
#include "content_type.h"

namespace vorlane {

/// Defined by the pack of tests/unit/shell/fixture_release.
AssetSet fixture_assets();

/// An asset set built at run time from (key, content) pairs; the keys must be given sorted.
class MemoryAssets {
 public:
  explicit MemoryAssets(std::initializer_list<std::pair<std::string, std::string>> files) {
    for (const auto& [key, content] : files) {
      std::size_t size = BrotliEncoderMaxCompressedSize(content.size()) + 16;
      std::string stored(size, '\0');
      BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, content.size(),
                            reinterpret_cast<const uint8_t*>(content.data()), &size,
                            reinterpret_cast<uint8_t*>(stored.data()));
      stored.resize(size);
      keys_.push_back(key);
      stored_.push_back(std::move(stored));
      served_sizes_.push_back(content.size());
      types_.push_back(content_type(content, key));  // as vorlane-asset-pack decides it
    }
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      entries_.push_back({keys_[i], reinterpret_cast<const unsigned char*>(stored_[i].data()),
                          stored_[i].size(), served_sizes_[i], types_[i]});
    }
  }
  MemoryAssets(const MemoryAssets&) = delete;
  MemoryAssets& operator=(const MemoryAssets&) = delete;

  AssetSet set() const { return AssetSet(entries_); }
  const std::string& stored(std::size_t i) const { return stored_[i]; }
  /// Replaces entry i's stored stream (to damage it); the served size stays as packed.
  void replace_stored(std::size_t i, std::string bytes) {
    stored_[i] = std::move(bytes);
    entries_[i].stored = reinterpret_cast<const unsigned char*>(stored_[i].data());
    entries_[i].stored_size = stored_[i].size();
  }

 private:
  std::vector<std::string> keys_, stored_;
  std::vector<std::size_t> served_sizes_;
  std::vector<std::string_view> types_;
  std::vector<AssetEntry> entries_;
};

}  // namespace vorlane
