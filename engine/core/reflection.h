// reflection.h — an engine's class registry: class name → factory, properties, required components.
//
// A property is either a stored field (`_thickness`: read and written directly, as a scene file
// stores it) or an accessor (`thickness`: a getter and a setter that may run code, such as a
// rebuild). The scene loader writes fields, the JS bridge reads and writes either, and
// UsefulTools::hasGetter asks whether a name is an accessor.
//
// The registry is the engine's (engine/app/engine.h); registration is explicit, by functions the
// engine calls at its start (no static initialisers that a linker may drop):
//   classes.define<Vorlane>()
//       .field("_thickness", &Vorlane::_thickness)
//       .accessor("thickness", &Vorlane::thickness, &Vorlane::setThickness);
// The classes a class requires come from its own declaration (Requires, component.h).
//
// Each property carries its metadata (field_meta.h), written where it is registered:
//       .field("_thickness", &Vorlane::_thickness, vorlane_rules::thickness)
//       .about("thickness of the band; 0 takes the frame's height", vorlane_rules::kThickness)
// The kind and an enum's names come from the C++ type, the range from the constant the rule
// checks. An accessor takes over the metadata of its field ("thickness" that of "_thickness");
// `like("_visibleOnOff")` names another field, `about` after it changes what differs.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/field_meta.h"
#include "engine/core/property_rule.h"
#include "engine/core/value.h"

namespace vl {

class Node;

enum class PropertyKind { Field, Accessor };

enum class ValueType { Bool, Int, Float, String, Vec3, Color, Vec3List, NodeRef, ComponentRef, AssetRef, AngleFrameList };

/// What writing a property did. Refused leaves the previous value; Adjusted stored the value a
/// conversion or the property's rule made of it (the note says which and why).
enum class WriteOutcome { Stored, Adjusted, Refused };
struct WriteResult {
  WriteOutcome outcome = WriteOutcome::Stored;
  std::string note;
  bool stored() const { return outcome != WriteOutcome::Refused; }
};

struct PropertyInfo {
  std::string name;
  PropertyKind kind = PropertyKind::Field;
  ValueType type = ValueType::Float;
  std::function<Value(const Component&)> get;
  std::function<WriteResult(Component&, const Value&)> set;  // null for read-only
  FieldMeta meta;
};

struct ClassInfo {
  std::string name;
  std::function<std::shared_ptr<Component>()> factory;
  std::vector<PropertyInfo> properties;
  std::vector<std::string> required;  // classes added before this one

  const PropertyInfo* find(std::string_view property) const;
  PropertyInfo* find(std::string_view property);
};

namespace reflect {

// Traits<T>::from converts a Value to T without undefined behaviour (property_rule.h); a value
// of another kind is refused with "of the wrong kind".
inline std::string wrongKind() { return "of the wrong kind"; }

template <class T> struct Traits;
template <> struct Traits<bool> {
  static constexpr ValueType type = ValueType::Bool;
  static Value to(bool v) { return v; }
  static Checked<bool> from(const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return Checked<bool>::taken(*b);
    if (auto* d = std::get_if<double>(&v)) return Checked<bool>::taken(*d != 0);
    return Checked<bool>::refused(wrongKind());
  }
};
template <class T>
  requires std::is_arithmetic_v<T> && (!std::is_same_v<T, bool>)
struct Traits<T> {
  static constexpr ValueType type = std::is_floating_point_v<T> ? ValueType::Float : ValueType::Int;
  static Value to(T v) { return static_cast<double>(v); }
  static Checked<T> from(const Value& v) {
    if (auto* d = std::get_if<double>(&v)) return convertNumber<T>(*d);
    if (auto* b = std::get_if<bool>(&v)) return Checked<T>::taken(static_cast<T>(*b ? 1 : 0));
    return Checked<T>::refused(wrongKind());
  }
};
template <CheckedEnum E> struct Traits<E> {
  static constexpr ValueType type = ValueType::Int;
  static Value to(E v) { return static_cast<double>(static_cast<std::underlying_type_t<E>>(v)); }
  static Checked<E> from(const Value& v) {
    if (auto* d = std::get_if<double>(&v)) return convertEnum<E>(*d);
    return Checked<E>::refused(wrongKind());
  }
};

/// Types that cross as they are: the Value holds exactly a T.
template <class T, ValueType kType> struct ExactTraits {
  static constexpr ValueType type = kType;
  static Value to(const T& v) { return v; }
  static Checked<T> from(const Value& v) {
    if (auto* p = std::get_if<T>(&v)) return Checked<T>::taken(*p);
    return Checked<T>::refused(wrongKind());
  }
};
template <> struct Traits<std::string> : ExactTraits<std::string, ValueType::String> {};
template <> struct Traits<Vec3> : ExactTraits<Vec3, ValueType::Vec3> {};
template <> struct Traits<Color> : ExactTraits<Color, ValueType::Color> {};
template <> struct Traits<std::vector<Vec3>> : ExactTraits<std::vector<Vec3>, ValueType::Vec3List> {};
template <> struct Traits<AngleFrameList> : ExactTraits<AngleFrameList, ValueType::AngleFrameList> {};
/// 2D point lists cross as the engine's point lists: z is 0 going out and dropped coming in.
template <> struct Traits<std::vector<Vec2>> {
  static constexpr ValueType type = ValueType::Vec3List;
  static Value to(const std::vector<Vec2>& v) {
    std::vector<Vec3> out;
    out.reserve(v.size());
    for (Vec2 p : v) out.push_back(toVec3(p));
    return out;
  }
  static Checked<std::vector<Vec2>> from(const Value& v) {
    auto* list = std::get_if<std::vector<Vec3>>(&v);
    if (!list) return Checked<std::vector<Vec2>>::refused(wrongKind());
    std::vector<Vec2> out;
    out.reserve(list->size());
    for (Vec3 p : *list) out.push_back(toVec2(p));
    return Checked<std::vector<Vec2>>::taken(std::move(out));
  }
};

template <> struct Traits<NodeRef> {
  static constexpr ValueType type = ValueType::NodeRef;
  static Value to(const NodeRef& v) { return v; }
  static Checked<NodeRef> from(const Value& v) {
    if (auto* p = std::get_if<NodeRef>(&v)) return Checked<NodeRef>::taken(*p);
    if (isNone(v)) return Checked<NodeRef>::taken(NodeRef{});
    return Checked<NodeRef>::refused(wrongKind());
  }
};
/// References to a specific component class (weak) or asset class (shared).
template <class C>
  requires std::is_base_of_v<Component, C>
struct Traits<std::weak_ptr<C>> {
  static constexpr ValueType type = ValueType::ComponentRef;
  static Value to(const std::weak_ptr<C>& v) { return ComponentRef(v); }
  static Checked<std::weak_ptr<C>> from(const Value& v) {
    using R = Checked<std::weak_ptr<C>>;
    if (isNone(v)) return R::taken({});
    auto* p = std::get_if<ComponentRef>(&v);
    if (!p) return R::refused(wrongKind());
    auto locked = p->lock();
    if (!locked) return R::taken({});
    auto typed = std::dynamic_pointer_cast<C>(locked);
    if (!typed) return R::refused(std::string("not a ") + C::kClassName);
    return R::taken(typed);
  }
};
template <class A>
  requires std::is_base_of_v<Asset, A>
struct Traits<std::shared_ptr<A>> {
  static constexpr ValueType type = ValueType::AssetRef;
  static Value to(const std::shared_ptr<A>& v) { return AssetRef(v); }
  static Checked<std::shared_ptr<A>> from(const Value& v) {
    using R = Checked<std::shared_ptr<A>>;
    if (isNone(v)) return R::taken({});
    auto* p = std::get_if<AssetRef>(&v);
    if (!p) return R::refused(wrongKind());
    if (!*p) return R::taken({});
    auto typed = std::dynamic_pointer_cast<A>(*p);
    if (!typed) return R::refused("an asset of another type");
    return R::taken(typed);
  }
};

/// Conversion, then the property's rule (when it has one); notes of both are kept.
template <class T> Checked<T> accept(const Value& v, PropertyRule<T> rule) {
  Checked<T> c = Traits<T>::from(v);
  if (!c.accepted() || !rule) return c;
  Checked<T> r = rule(std::move(*c.value));
  if (!c.note.empty()) r.note = r.note.empty() ? c.note : c.note + ", then " + r.note;
  return r;
}

inline WriteResult resultOf(bool accepted, std::string note) {
  if (!accepted) return {WriteOutcome::Refused, std::move(note)};
  return {note.empty() ? WriteOutcome::Stored : WriteOutcome::Adjusted, std::move(note)};
}

template <class T> using Bare = std::remove_cvref_t<T>;

/// The kind, referenced class and value names a property of type T has in its metadata.
template <class T> FieldMeta metaOfType() {
  FieldMeta m;
  if constexpr (std::is_same_v<T, bool>) m.kind = FieldKind::Boolean;
  else if constexpr (std::is_enum_v<T>) {
    m.kind = FieldKind::Enum;
    if constexpr (NamedEnum<T>)
      for (const EnumName& n : enumNames(T{})) m.enumNames.push_back(n);
  } else if constexpr (std::is_integral_v<T>) m.kind = FieldKind::Integer;
  else if constexpr (std::is_floating_point_v<T>) m.kind = FieldKind::Number;
  else if constexpr (std::is_same_v<T, std::string>) m.kind = FieldKind::Text;
  else if constexpr (std::is_same_v<T, Vec3>) m.kind = FieldKind::Vector;
  else if constexpr (std::is_same_v<T, Color>) m.kind = FieldKind::Color;
  else if constexpr (std::is_same_v<T, std::vector<Vec3>> || std::is_same_v<T, std::vector<Vec2>>)
    m.kind = FieldKind::PointList;
  else if constexpr (std::is_same_v<T, AngleFrameList>) {
    m.kind = FieldKind::AngleFrames;
    m.refClass = "cc.SpriteFrame";
  } else if constexpr (std::is_same_v<T, NodeRef>) m.kind = FieldKind::NodeRef;
  else if constexpr (requires { typename T::element_type; } && std::is_same_v<T, std::weak_ptr<typename T::element_type>>) {
    m.kind = FieldKind::ComponentRef;
    m.refClass = T::element_type::kClassName;
  } else if constexpr (requires { typename T::element_type; }) {
    using A = typename T::element_type;
    m.kind = FieldKind::Asset;
    if constexpr (requires { A::kAssetClass; }) {
      m.refClass = A::kAssetClass;
      if (m.refClass == "cc.SpriteFrame") m.kind = FieldKind::SpriteFrame;
    }
  }
  return m;
}

template <class... R> std::vector<std::string> classNames(Requires<R...>) { return {R::kClassName...}; }

}  // namespace reflect

template <class C> class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  /// A stored field, read and written directly, through `rule` when one is given (the same rule
  /// the field's setter applies, so that no path skips it).
  template <class T> ClassBuilder& field(std::string name, T C::*member, PropertyRule<T> rule = nullptr) {
    using Tr = reflect::Traits<T>;
    PropertyInfo p;
    p.name = std::move(name);
    p.kind = PropertyKind::Field;
    p.type = Tr::type;
    p.meta = reflect::metaOfType<T>();
    p.get = [member](const Component& c) { return Tr::to(static_cast<const C&>(c).*member); };
    p.set = [member, rule](Component& c, const Value& v) {
      Checked<T> checked = reflect::accept<T>(v, rule);
      if (checked.accepted()) static_cast<C&>(c).*member = std::move(*checked.value);
      return reflect::resultOf(checked.accepted(), std::move(checked.note));
    };
    info_.properties.push_back(std::move(p));
    return *this;
  }

  /// A computed property: getter and (optional) setter member functions. The setter receives a
  /// converted value and applies the property's rule itself; `rule`, when given, is that same
  /// rule, run here first so that the registry can say what it changed or refused.
  template <class G, class S = std::nullptr_t>
  ClassBuilder& accessor(std::string name, G getter, S setter = nullptr,
                         PropertyRule<reflect::Bare<std::invoke_result_t<G, const C&>>> rule = nullptr) {
    using T = reflect::Bare<std::invoke_result_t<G, const C&>>;
    using Tr = reflect::Traits<T>;
    PropertyInfo p;
    p.name = std::move(name);
    p.kind = PropertyKind::Accessor;
    p.type = Tr::type;
    p.meta = reflect::metaOfType<T>();
    if (const PropertyInfo* stored = info_.find("_" + p.name)) takeDescription(p.meta, *stored);
    p.get = [getter](const Component& c) { return Tr::to(std::invoke(getter, static_cast<const C&>(c))); };
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      p.set = [setter, rule](Component& c, const Value& v) {
        Checked<T> checked = reflect::accept<T>(v, rule);
        if (checked.accepted()) std::invoke(setter, static_cast<C&>(c), std::move(*checked.value));
        return reflect::resultOf(checked.accepted(), std::move(checked.note));
      };
    }
    info_.properties.push_back(std::move(p));
    return *this;
  }

  /// The last property's one-line meaning.
  ClassBuilder& about(std::string meaning) {
    last().meta.meaning = std::move(meaning);
    return *this;
  }
  /// Its meaning and the range its rule checks (a vector's or a point list's per coordinate).
  ClassBuilder& about(std::string meaning, const ValueRange& range) {
    last().meta.setRange(range);
    return about(std::move(meaning));
  }
  /// Its meaning and unit, for a number whose rule has no range.
  ClassBuilder& about(std::string meaning, std::string unit) {
    last().meta.unit = std::move(unit);
    return about(std::move(meaning));
  }
  /// An integer that stores one of the named values: the last property becomes an enum.
  ClassBuilder& named(std::span<const EnumName> names) {
    last().meta.kind = FieldKind::Enum;
    last().meta.enumNames.assign(names.begin(), names.end());
    return *this;
  }
  /// The last property means what the named one does (an accessor of a differently named field).
  ClassBuilder& like(std::string_view property) {
    if (const PropertyInfo* other = info_.find(property)) takeDescription(last().meta, *other);
    return *this;
  }

 private:
  PropertyInfo& last() { return info_.properties.back(); }
  /// What a property says about its values. The referenced class stays its own, and so does the
  /// kind, except that an enum source makes it that enum (an integer accessor of an enum field).
  static void takeDescription(FieldMeta& to, const PropertyInfo& source) {
    const FieldMeta& from = source.meta;
    to.describedBy = source.name;
    to.meaning = from.meaning;
    to.unit = from.unit;
    to.min = from.min;
    to.max = from.max;
    to.step = from.step;
    if (to.kind == from.kind || from.kind == FieldKind::Enum) {
      to.kind = from.kind;
      to.enumNames = from.enumNames;
    }
  }

  ClassInfo& info_;
};

class ClassRegistry {
 public:
  ClassRegistry() = default;
  ClassRegistry(const ClassRegistry&) = delete;
  ClassRegistry& operator=(const ClassRegistry&) = delete;

  template <class C> ClassBuilder<C> define() {
    defineWaiting();  // a class defined now replaces the one a waiting definer gives, as in order
    ClassInfo& info = classes_[C::kClassName];
    info.name = C::kClassName;
    info.factory = [] { return std::static_pointer_cast<Component>(std::make_shared<C>()); };
    info.properties.clear();
    info.required.clear();
    if constexpr (requires { typename C::RequiredComponents; })
      info.required = reflect::classNames(typename C::RequiredComponents{});
    return ClassBuilder<C>(info);
  }

  /// Defines classes when the registry is first used rather than now: `definer` runs once, in
  /// the order given, before the first lookup or definition. An engine is made before the page's
  /// first frame, which reads no class, so defining a few hundred fields waits until a scene loads.
  void defineOnFirstUse(void (*definer)(ClassRegistry&)) { waiting_.push_back(definer); }

  const ClassInfo* find(std::string_view name) const;
  /// Every registered class, by name.
  const std::map<std::string, ClassInfo, std::less<>>& all() const {
    defineWaiting();
    return classes_;
  }
  std::shared_ptr<Component> create(std::string_view name) const;
  /// Adds the named class to `node`, after the classes it requires when the node lacks them;
  /// null when the class is not registered.
  Component* addComponent(Node& node, std::string_view className) const;

  /// Reads a property through the registry; none when the class or property is unknown.
  Value get(const Component& c, std::string_view property) const;
  /// Writes a property; false when unknown, read-only or refused. Every refusal and every
  /// adjustment is reported on the console, naming the node, the property and the value.
  bool set(Component& c, std::string_view property, const Value& v) const;
  /// The same for a property already looked up; `source` (a scene file, "set") opens the message.
  static bool write(Component& c, const PropertyInfo& p, const Value& v, std::string_view source = {});

 private:
  /// Runs the definers that wait (those they add wait for the next use).
  void defineWaiting() const;

  std::map<std::string, ClassInfo, std::less<>> classes_;
  /// Definers not run yet; a lookup runs them, so from outside the classes are always all there.
  mutable std::vector<void (*)(ClassRegistry&)> waiting_;
};

}  // namespace vl
