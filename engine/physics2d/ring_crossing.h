// ring_crossing.h — whether closed rings cross or touch one another or themselves, by a sweep
// along their longer side: only edges whose ranges there overlap are tested, close to linear
// for terrain outlines, which run along their length.
#pragma once

#include <cstddef>
#include <span>

#include "engine/physics2d/plane_ring.h"

namespace vl {

enum class Crossing { No, Yes, Unknown };

/// Whether two edges of `rings` that are not neighbours on one ring cross or touch. With
/// `cornersMayMeet`, edges that only meet at a corner both end at (a ring pinched there, or a
/// hole spliced into its outer ring at a corner they share) do not count; running along each
/// other from it still does. Gives up (Unknown) after `maxTests` pairs of edges.
Crossing ringsCross(std::span<const Ring> rings, size_t maxTests, bool cornersMayMeet = false);

}  // namespace vl
