/*
 * Turns a typed name into a property value: enum names go through the property's own table, while
 * sprite frames and assets are looked up in the database by uuid, then by name.
 */
#include "engine/app/value_by_name.h"

#include <string>

namespace vl {

bool takesNames(const PropertyInfo& p) {
  return p.meta.kind == FieldKind::Enum || p.meta.kind == FieldKind::SpriteFrame || p.meta.kind == FieldKind::Asset;
}

Checked<Value> valueByName(const PropertyInfo& p, std::string_view name, const AssetDatabase& assets) {
  using R = Checked<Value>;
  const FieldMeta& m = p.meta;
  if (m.kind == FieldKind::Enum) {
    if (const EnumName* n = findName(m.enumNames, name)) return R::taken(static_cast<double>(n->value));
    return R::refused("not one of the names it takes: " + listNames(m.enumNames));
  }
  if (m.kind == FieldKind::SpriteFrame || m.kind == FieldKind::Asset) {
    std::shared_ptr<Asset> asset = assets.find(name);
    // A uuid match of the wrong class is dropped, so the name search below, which filters by
    // class, still gets its turn.
    if (asset && !m.refClass.empty() && m.refClass != asset->assetClass()) asset = nullptr;
    if (!asset) asset = assets.findByName(name, m.refClass);
    if (asset) return R::taken(AssetRef(asset));
    const std::string what = m.kind == FieldKind::SpriteFrame ? "sprite frame" : m.refClass.empty() ? "asset" : m.refClass;
    return R::refused("no " + what + " named '" + std::string(name) + "' is loaded");
  }
  return R::refused("takes no names");
}

}  // namespace vl
