#include "asset_set.h"

#include <algorithm>

#include <brotli/decode.h>

namespace vorlane {

const AssetEntry* AssetSet::find(std::string_view key) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const AssetEntry& e, std::string_view k) { return e.key < k; });
  if (it == entries_.end() || it->key != key) return nullptr;
  return &*it;
}

std::optional<std::string> AssetSet::load(std::string_view key) const {
  const AssetEntry* entry = find(key);
  if (entry == nullptr) return std::nullopt;
  return decompress(*entry);
}

std::size_t AssetSet::total_stored() const {
  std::size_t sum = 0;
  for (const AssetEntry& e : entries_) sum += e.stored_size;
  return sum;
}

std::size_t AssetSet::total_served() const {
  std::size_t sum = 0;
  for (const AssetEntry& e : entries_) sum += e.served_size;
  return sum;
}

std::optional<std::string> decompress(const AssetEntry& entry) {
  std::string out(entry.served_size, '\0');
  std::size_t out_size = out.size();
  // The served size is recorded at pack time, so a one-shot decode into an exact buffer suffices;
  // a stream that wants more room than that is not the one that was packed.
  BrotliDecoderResult result = BrotliDecoderDecompress(
      entry.stored_size, entry.stored, &out_size, reinterpret_cast<uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || out_size != entry.served_size) return std::nullopt;
  return out;
}

}  // namespace vorlane
