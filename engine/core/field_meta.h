// field_meta.h — what a registered property means, for people: a one-line meaning, the kind of
// control that edits it, its unit, its range and the names of its values.
//
// It is written once, beside the property's rule where the class registers it (reflection.h):
// the kind and the enum names come from the property's C++ type, the range from the constant its
// rule checks. The page's bridge hands it to the inspector and the console, the field reference
// (docs/fields.md) is generated from it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/value_range.h"

namespace vl {

enum class FieldKind {
  Number,
  Integer,
  Boolean,
  Enum,
  Text,
  Vector,
  Color,
  PointList,
  NodeRef,
  ComponentRef,
  SpriteFrame,
  Asset,
  AngleFrames,  ///< a list of (angle range, sprite frame) pairs
};

/// The kind as the bridge and the field reference name it ("number", "spriteFrame", …).
constexpr const char* kindName(FieldKind k) {
  switch (k) {
    case FieldKind::Number: return "number";
    case FieldKind::Integer: return "integer";
    case FieldKind::Boolean: return "boolean";
    case FieldKind::Enum: return "enum";
    case FieldKind::Text: return "text";
    case FieldKind::Vector: return "vector";
    case FieldKind::Color: return "color";
    case FieldKind::PointList: return "points";
    case FieldKind::NodeRef: return "node";
    case FieldKind::ComponentRef: return "component";
    case FieldKind::SpriteFrame: return "spriteFrame";
    case FieldKind::Asset: return "asset";
    case FieldKind::AngleFrames: return "angleFrames";
  }
  return "?";
}

struct FieldMeta {
  std::string meaning;  ///< one line: what the property does
  FieldKind kind = FieldKind::Number;
  std::string refClass;  ///< the component or asset class a reference takes ("MeshSprite")
  std::string unit;
  std::optional<float> min, max;  ///< a number's range, a vector's or a point's per coordinate
  float step = 0;                 ///< the spacing of the values taken (0: any)
  std::vector<EnumName> enumNames;
  /// The property whose description this one repeats (an accessor's field), or empty.
  std::string describedBy;

  /// Takes the range (and its unit) a rule checks.
  void setRange(const ValueRange& r) {
    min = r.min;
    max = r.max;
    unit = std::string(r.unit);
    step = r.step;
  }
};

}  // namespace vl
