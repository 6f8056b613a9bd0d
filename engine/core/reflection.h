// reflection.h — the one class registry: class name → factory, properties, required components.
//
// A property is either a stored field (`_thickness`: read and written directly, as a scene file
// stores it) or an accessor (`thickness`: a getter and a setter that may run code, such as a
// rebuild). The scene loader writes fields, the JS bridge reads and writes either, and
// UsefulTools::hasGetter asks whether a name is an accessor.
//
// Registration is explicit (no static initialisers that a linker may drop):
//   ClassRegistry::instance().define<Vorlane>()
//       .require<MeshRenderer>()
//       .field("_thickness", &Vorlane::_thickness)
//       .accessor("thickness", &Vorlane::thickness, &Vorlane::setThickness);
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/value.h"

namespace vl {

enum class PropertyKind { Field, Accessor };

enum class ValueType { Bool, Int, Float, String, Vec3, Color, Vec3List, NodeRef, ComponentRef, AssetRef };

struct PropertyInfo {
  std::string name;
  PropertyKind kind = PropertyKind::Field;
  ValueType type = ValueType::Float;
  std::function<Value(const Component&)> get;
  std::function<bool(Component&, const Value&)> set;  // null for read-only; false when refused
};

struct ClassInfo {
  std::string name;
  std::function<std::shared_ptr<Component>()> factory;
  std::vector<PropertyInfo> properties;
  std::vector<std::string> required;  // classes added before this one

  const PropertyInfo* find(std::string_view property) const;
};

namespace reflect {

template <class T> struct Traits;
template <> struct Traits<bool> {
  static constexpr ValueType type = ValueType::Bool;
  static Value to(bool v) { return v; }
  static bool from(const Value& v, bool& out) {
    if (auto* b = std::get_if<bool>(&v)) { out = *b; return true; }
    if (auto* d = std::get_if<double>(&v)) { out = *d != 0; return true; }
    return false;
  }
};
template <class T>
  requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>
struct Traits<T> {
  static constexpr ValueType type = std::is_floating_point_v<T> ? ValueType::Float : ValueType::Int;
  static Value to(T v) { return static_cast<double>(v); }
  static bool from(const Value& v, T& out) {
    if (auto* d = std::get_if<double>(&v)) { out = static_cast<T>(*d); return true; }
    if (auto* b = std::get_if<bool>(&v)) { out = static_cast<T>(*b ? 1 : 0); return true; }
    return false;
  }
};
template <> struct Traits<std::string> {
  static constexpr ValueType type = ValueType::String;
  static Value to(const std::string& v) { return v; }
  static bool from(const Value& v, std::string& out) {
    if (auto* s = std::get_if<std::string>(&v)) { out = *s; return true; }
    return false;
  }
};
template <> struct Traits<Vec3> {
  static constexpr ValueType type = ValueType::Vec3;
  static Value to(Vec3 v) { return v; }
  static bool from(const Value& v, Vec3& out) {
    if (auto* p = std::get_if<Vec3>(&v)) { out = *p; return true; }
    return false;
  }
};
template <> struct Traits<Color> {
  static constexpr ValueType type = ValueType::Color;
  static Value to(Color v) { return v; }
  static bool from(const Value& v, Color& out) {
    if (auto* p = std::get_if<Color>(&v)) { out = *p; return true; }
    return false;
  }
};
template <> struct Traits<std::vector<Vec3>> {
  static constexpr ValueType type = ValueType::Vec3List;
  static Value to(const std::vector<Vec3>& v) { return v; }
  static bool from(const Value& v, std::vector<Vec3>& out) {
    if (auto* p = std::get_if<std::vector<Vec3>>(&v)) { out = *p; return true; }
    return false;
  }
};
template <> struct Traits<NodeRef> {
  static constexpr ValueType type = ValueType::NodeRef;
  static Value to(const NodeRef& v) { return v; }
  static bool from(const Value& v, NodeRef& out) {
    if (auto* p = std::get_if<NodeRef>(&v)) { out = *p; return true; }
    if (isNone(v)) { out.reset(); return true; }
    return false;
  }
};
/// References to a specific component class (weak) or asset class (shared).
template <class C>
  requires std::is_base_of_v<Component, C>
struct Traits<std::weak_ptr<C>> {
  static constexpr ValueType type = ValueType::ComponentRef;
  static Value to(const std::weak_ptr<C>& v) { return ComponentRef(v); }
  static bool from(const Value& v, std::weak_ptr<C>& out) {
    if (isNone(v)) { out.reset(); return true; }
    auto* p = std::get_if<ComponentRef>(&v);
    if (!p) return false;
    auto locked = p->lock();
    if (!locked) { out.reset(); return true; }
    auto typed = std::dynamic_pointer_cast<C>(locked);
    if (!typed) return false;
    out = typed;
    return true;
  }
};
template <class A>
  requires std::is_base_of_v<Asset, A>
struct Traits<std::shared_ptr<A>> {
  static constexpr ValueType type = ValueType::AssetRef;
  static Value to(const std::shared_ptr<A>& v) { return AssetRef(v); }
  static bool from(const Value& v, std::shared_ptr<A>& out) {
    if (isNone(v)) { out.reset(); return true; }
    auto* p = std::get_if<AssetRef>(&v);
    if (!p) return false;
    if (!*p) { out.reset(); return true; }
    auto typed = std::dynamic_pointer_cast<A>(*p);
    if (!typed) return false;
    out = typed;
    return true;
  }
};

template <class T> using Bare = std::remove_cvref_t<T>;

}  // namespace reflect

template <class C> class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <class R> ClassBuilder& require() {
    info_.required.push_back(R::kClassName);
    return *this;
  }

  /// A stored field, read and written directly.
  template <class T> ClassBuilder& field(std::string name, T C::*member) {
    using Tr = reflect::Traits<T>;
    PropertyInfo p;
    p.name = std::move(name);
    p.kind = PropertyKind::Field;
    p.type = Tr::type;
    p.get = [member](const Component& c) { return Tr::to(static_cast<const C&>(c).*member); };
    p.set = [member](Component& c, const Value& v) { return Tr::from(v, static_cast<C&>(c).*member); };
    info_.properties.push_back(std::move(p));
    return *this;
  }

  /// A computed property: getter and (optional) setter member functions.
  template <class G, class S = std::nullptr_t>
  ClassBuilder& accessor(std::string name, G getter, S setter = nullptr) {
    using T = reflect::Bare<std::invoke_result_t<G, const C&>>;
    using Tr = reflect::Traits<T>;
    PropertyInfo p;
    p.name = std::move(name);
    p.kind = PropertyKind::Accessor;
    p.type = Tr::type;
    p.get = [getter](const Component& c) { return Tr::to(std::invoke(getter, static_cast<const C&>(c))); };
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      p.set = [setter](Component& c, const Value& v) {
        T value{};
        if (!Tr::from(v, value)) return false;
        std::invoke(setter, static_cast<C&>(c), value);
        return true;
      };
    }
    info_.properties.push_back(std::move(p));
    return *this;
  }

 private:
  ClassInfo& info_;
};

class ClassRegistry {
 public:
  static ClassRegistry& instance();

  template <class C> ClassBuilder<C> define() {
    ClassInfo& info = classes_[C::kClassName];
    info.name = C::kClassName;
    info.factory = [] { return std::static_pointer_cast<Component>(std::make_shared<C>()); };
    info.properties.clear();
    info.required.clear();
    return ClassBuilder<C>(info);
  }

  const ClassInfo* find(std::string_view name) const;
  std::shared_ptr<Component> create(std::string_view name) const;

  /// Reads a property through the registry; none when the class or property is unknown.
  static Value get(const Component& c, std::string_view property);
  /// Writes a property; false (with a console warning) when unknown, read-only or ill-typed.
  static bool set(Component& c, std::string_view property, const Value& v);

 private:
  std::map<std::string, ClassInfo, std::less<>> classes_;
};

}  // namespace vl
