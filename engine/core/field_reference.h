// field_reference.h — the field reference (docs/fields.md) as markdown, written from the class
// registry's metadata: every class, every property with its kind, unit, range, values and meaning.
#pragma once

#include <string>

#include "engine/core/reflection.h"

namespace vl {

/// The whole document; `regenerate` is the command the header tells a reader to run.
std::string fieldReference(const ClassRegistry& classes, std::string_view regenerate);

/// "0 … 32, step 2" or "" when the property states no range.
std::string rangeText(const FieldMeta& meta);

}  // namespace vl
