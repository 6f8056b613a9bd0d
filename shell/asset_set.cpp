/*
 * Looks up, sums, merges and decompresses entries of a sorted table that it only views. Loading
 * goes through find and then decompress, and the bytes are unpacked anew on each call, as no
 * result is cached.
 */
#include "asset_set.h"

#include <algorithm>
#include <iterator>

#include <brotli/decode.h>

namespace vorlane {

const AssetEntry* AssetSet::find(std::string_view key) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const AssetEntry& e, std::string_view k) { return e.key < k; });
  // lower_bound stops at the first key not below the one asked for, which may be a different key
  // or the end, so both are checked, the end first.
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

std::vector<AssetEntry> merge_entries(const AssetSet& first, const AssetSet& second) {
  std::vector<AssetEntry> merged;
  merged.reserve(first.entries().size() + second.entries().size());
  auto by_key = [](const AssetEntry& a, const AssetEntry& b) { return a.key < b.key; };
  // Both inputs must already be in by_key order. Keys "/a", "/b" merged with "/b", "/c" give three
  // entries, so the reserved size is only an upper bound.
  std::set_union(first.entries().begin(), first.entries().end(), second.entries().begin(),
                 second.entries().end(), std::back_inserter(merged), by_key);
  return merged;
}

std::optional<std::string> decompress(const AssetEntry& entry) {
  // The served size is recorded at pack time, so one pass into an exact buffer suffices. The
  // stream must end exactly at the entry's end and fill exactly that buffer: anything else is not
  // the stream that was packed.
  std::string out(entry.served_size, '\0');
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return std::nullopt;
  std::size_t available_in = entry.stored_size;
  const uint8_t* next_in = entry.stored;
  std::size_t available_out = out.size();
  uint8_t* next_out = reinterpret_cast<uint8_t*>(out.data());
  // Called once with the whole input: a request for more input or more output space is therefore
  // treated as failure. The call updates both available counts, which the check below relies on.
  BrotliDecoderResult result =
      BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
  // Released before the result is judged, so success and failure both free the decoder.
  BrotliDecoderDestroyInstance(state);
  // Leftover input means bytes after the stream's end; leftover output means the content is
  // shorter than recorded.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0 || available_out != 0) {
    return std::nullopt;
  }
  return out;
}

}  // namespace vorlane
