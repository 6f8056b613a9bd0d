/*
 * Pairs each asset entry with a slot of the same index, filled once by whichever caller comes
 * first.
 */
#include "shared_bodies.h"

namespace vorlane {

SharedBodies::SharedBodies(AssetSet assets)
    : assets_(assets), slots_(std::make_unique<Slot[]>(assets.entries().size())) {}

const std::string* SharedBodies::get(const AssetEntry& entry) const {
  const std::size_t index = static_cast<std::size_t>(&entry - assets_.entries().data());
  // An entry lying before the table wraps to a huge index, so this one test covers both ends.
  if (index >= assets_.entries().size()) return nullptr;
  Slot& slot = slots_[index];
  // An empty result counts as made too: later calls return nullptr without decompressing again.
  std::call_once(slot.made, [&] { slot.body = decompress(entry); });
  return slot.body ? &*slot.body : nullptr;
}

}  // namespace vorlane
