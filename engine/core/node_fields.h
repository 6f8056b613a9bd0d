// node_fields.h — the node's own properties that an inspector edits beside its components' fields,
// with what they mean: the same metadata the class registry keeps for component properties
// (field_meta.h), for the bridge's node fields() and the field reference.
#pragma once

#include <string_view>

#include "engine/core/field_meta.h"

namespace vl {

struct NodeField {
  std::string_view name;
  FieldKind kind;
  std::string_view unit;
  std::string_view meaning;
};

inline constexpr NodeField kNodeFields[] = {
    {"active", FieldKind::Boolean, "", "the node and its children take part in the scene (drawn, updated, colliding)"},
    {"position", FieldKind::Vector, "px", "position of the node in its parent's space, y up"},
    {"angle", FieldKind::Number, "degrees", "rotation of the node about z, counter-clockwise"},
    {"scale", FieldKind::Vector, "", "scale of the node along x, y and z (1 is its own size)"},
};

}  // namespace vl
