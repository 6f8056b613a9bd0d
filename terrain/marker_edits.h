// marker_edits.h — editing a terrain's markers: inserting one where the strip is clicked, the
// names markers must carry, and the report for children that look like markers but are not
// named so.
//
// A marker is a child of the terrain's node whose name holds "gizmo_"; the component names the
// ones it makes "gizmo_<n>". The numbers play no part in the order (child order does), so a new
// marker takes the next number not in use and the others keep their names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/edit_history.h"

namespace vl {

/// "gizmo_<n>" with n one past the largest number of the node's markers (1 for none).
std::string nextMarkerName(const Node& terrain);

/// A name a person gives a handle ("marker1", "point_3", "Gizmo 2", "handle-4") that the
/// terrain does not take for a marker, since it lacks "gizmo_".
bool looksLikeMarkerName(std::string_view name);

/// The children of `terrain` that look like markers (by name, or by carrying MoveWithTouch)
/// but are not named as markers.
std::vector<const Node*> misnamedMarkers(const Node& terrain);

/// The command that inserts a marker into `terrain` (the node carrying the Vorlane) at the point
/// of its curve nearest to `localPoint` (the node's local space), between the two markers of that
/// interval; nothing changes until it is performed. None (with a message) when the node has no
/// Vorlane, fewer than two markers, markers that make no usable curve, a follower's borrowed
/// curve, or the point is not finite.
std::optional<EditCommand> insertMarkerCommand(Node& terrain, Vec2 localPoint);

}  // namespace vl
