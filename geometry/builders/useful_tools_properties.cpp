// UsefulTools' property access, over the class registry of the engine the object runs in. The
// registry describes a class's properties at one level (no base-class chain), which is exactly
// how far the look-up goes: the object's own class. An object outside a running scene has no
// engine, so no properties to tell.
#include "engine/core/engine_context.h"
#include "engine/core/reflection.h"
#include "geometry/builders/useful_tools.h"

namespace vl {

bool UsefulTools::hasGetter(const Component& object, std::string_view key) {
  const EngineContext* engine = object.engine();
  const ClassInfo* info = engine ? engine->classes().find(object.className()) : nullptr;
  const PropertyInfo* prop = info ? info->find(key) : nullptr;
  return prop && prop->kind == PropertyKind::Accessor && prop->get;
}

Value UsefulTools::safeGetValue(const Component& object, std::string_view key) {
  // Getter or stored field, the registry reads both the same way; C++ members that are plain
  // functions are not properties, so there is nothing to call here.
  const EngineContext* engine = object.engine();
  return engine ? engine->classes().get(object, key) : Value{};
}

}  // namespace vl
