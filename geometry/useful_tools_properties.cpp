// UsefulTools' property access, over the engine's one class registry. The registry describes a
// class's properties at one level (no base-class chain), which is exactly how far the look-up
// goes: the object's own class.
#include "engine/core/reflection.h"
#include "geometry/useful_tools.h"

namespace vl {

bool UsefulTools::hasGetter(const Component& object, std::string_view key) {
  const ClassInfo* info = ClassRegistry::instance().find(object.className());
  const PropertyInfo* prop = info ? info->find(key) : nullptr;
  return prop && prop->kind == PropertyKind::Accessor && prop->get;
}

Value UsefulTools::safeGetValue(const Component& object, std::string_view key) {
  // Getter or stored field, the registry reads both the same way; C++ members that are plain
  // functions are not properties, so there is nothing to call here.
  return ClassRegistry::get(object, key);
}

}  // namespace vl
