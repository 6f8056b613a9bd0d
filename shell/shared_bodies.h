// The decompressed content of each entry of an asset set, made on the entry's first request and
// then shared, read-only, by every reply that sends it: however many clients download an asset at
// once, it is in memory once (at most the set's served size in all), never once per reply.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "asset_set.h"

namespace vorlane {

class SharedBodies {
 public:
  explicit SharedBodies(AssetSet assets);

  /// The decompressed content of `entry`, which must be an entry of the set; nullptr when its
  /// stream is damaged. The string lives as long as this object. Thread-safe.
  const std::string* get(const AssetEntry& entry) const;

 private:
  struct Slot {
    std::once_flag made;
    std::optional<std::string> body;
  };

  AssetSet assets_;
  std::unique_ptr<Slot[]> slots_;
};

}  // namespace vorlane
