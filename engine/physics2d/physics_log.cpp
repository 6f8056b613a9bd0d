/*
 * Holds one process-wide sink, which setPhysicsLogSink swaps and physicsWarn calls, with standard
 * error as the fallback while it is empty.
 */
#include "engine/physics2d/physics_log.h"

#include <cstdio>
#include <utility>

namespace vl {
namespace {
PhysicsLogSink& sinkSlot() {
  static PhysicsLogSink sink;
  return sink;
}
}  // namespace

PhysicsLogSink setPhysicsLogSink(PhysicsLogSink sink) { return std::exchange(sinkSlot(), std::move(sink)); }

void physicsWarn(std::string_view message) {
  if (const PhysicsLogSink& sink = sinkSlot()) {
    sink(message);
    return;
  }
  // A string_view need not end in a null, so the length is passed explicitly.
  std::fprintf(stderr, "[physics2d] %.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace vl
