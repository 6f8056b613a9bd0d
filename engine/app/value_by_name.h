// value_by_name.h — a property's value given by a name, as a person types it at the console: an
// enum's value by its name ("TANGENT_MODE"), a sprite frame or another asset by its name in the
// catalogue ("terrain-surface") or by its uuid.
#pragma once

#include <string_view>

#include "engine/assets/asset_db.h"
#include "engine/core/property_rule.h"
#include "engine/core/reflection.h"

namespace vl {

/// The value `name` stands for in property `p`; refused, saying what it takes, when `name`
/// names nothing of the property's kind. Not handled here (refused with "takes no names"):
/// properties whose values are not named, such as numbers and text.
Checked<Value> valueByName(const PropertyInfo& p, std::string_view name, const AssetDatabase& assets);

/// Whether `valueByName` resolves names for this property.
bool takesNames(const PropertyInfo& p);

}  // namespace vl
