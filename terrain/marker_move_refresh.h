// marker_move_refresh.h — the terrain's share of a drag frame, for the benchmarks (native and in
// the page): one marker moved, then the update of its strip and of every strip that follows it,
// directly or through another follower, in that order. No physics step and no drawing: what the
// strips rebuild (sampling, outline, mesh, collider outline handed to the collider) and nothing
// else.
#pragma once

#include <vector>

#include "engine/core/node.h"

namespace vl {

class Vorlane;

/// The strip `marker` belongs to (its parent's Vorlane), then the strips that follow it, each
/// after the strip it follows; empty when the parent carries no Vorlane.
std::vector<Vorlane*> stripsMovedWith(Node& marker);

/// Puts `marker` at `to` and runs the update of each of `strips` (from stripsMovedWith).
void moveMarkerAndRefresh(Node& marker, Vec3 to, const std::vector<Vorlane*>& strips);

}  // namespace vl
