#include "engine/core/reflection.h"

#include "engine/core/log.h"

namespace vl {

const PropertyInfo* ClassInfo::find(std::string_view property) const {
  for (const auto& p : properties)
    if (p.name == property) return &p;
  return nullptr;
}

ClassRegistry& ClassRegistry::instance() {
  static ClassRegistry registry;
  return registry;
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : &it->second;
}

std::shared_ptr<Component> ClassRegistry::create(std::string_view name) const {
  const ClassInfo* info = find(name);
  return info ? info->factory() : nullptr;
}

Value ClassRegistry::get(const Component& c, std::string_view property) {
  const ClassInfo* info = instance().find(c.className());
  const PropertyInfo* p = info ? info->find(property) : nullptr;
  return p ? p->get(c) : Value{};
}

bool ClassRegistry::set(Component& c, std::string_view property, const Value& v) {
  const ClassInfo* info = instance().find(c.className());
  const PropertyInfo* p = info ? info->find(property) : nullptr;
  if (!p) {
    warn("unknown property ", c.className(), ".", property);
    return false;
  }
  if (!p->set) {
    warn("property ", c.className(), ".", property, " is read-only");
    return false;
  }
  if (!p->set(c, v)) {
    warn("property ", c.className(), ".", property, ": value of the wrong type");
    return false;
  }
  return true;
}

}  // namespace vl
