#include "engine/assets/scene_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace vl {
namespace {

// Ordered, so that fields come out in the order their class declares them.
using Json = nlohmann::ordered_json;

/// The shortest decimal that reads back as `v`, as the double that decimal names (which the JSON
/// writer then prints with the same digits).
double shortestFloat(float v) {
  char text[32];
  for (int digits = 6; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(text, nullptr) == v) break;
  }
  return std::strtod(text, nullptr);
}

/// Whole numbers as integers; numbers a float holds exactly in their shortest float form; the
/// rest (fields held in doubles) as they are.
Json number(double d) {
  if (!std::isfinite(d)) return Json(d);
  if (std::trunc(d) == d && std::fabs(d) < 1e15) return Json(static_cast<int64_t>(d));
  if (static_cast<double>(static_cast<float>(d)) == d) return Json(shortestFloat(static_cast<float>(d)));
  return Json(d);
}

/// [x, y] when z is 0 (what the loader reads back as z = 0), else [x, y, z].
Json vector(Vec3 v, bool alwaysZ) {
  Json out = Json::array({number(v.x), number(v.y)});
  if (alwaysZ || v.z != 0) out.push_back(number(v.z));
  return out;
}

template <class Ref> Json reference(const Ref& ref, const char* kind, std::string_view where) {
  auto target = ref.lock();
  if (!target) return nullptr;
  if (target->id().empty()) {
    warn(where, ": refers to a ", kind, " without an id; written as none");
    return nullptr;
  }
  return Json{{kind, target->id()}};
}

Json valueJson(const Value& value, std::string_view where) {
  return std::visit(
      [&](const auto& v) -> Json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return nullptr;
        } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<T, double>) {
          return number(v);
        } else if constexpr (std::is_same_v<T, Vec3>) {
          return vector(v, false);
        } else if constexpr (std::is_same_v<T, Color>) {
          return Json::array({v.r, v.g, v.b, v.a});
        } else if constexpr (std::is_same_v<T, std::vector<Vec3>>) {
          Json list = Json::array();
          for (Vec3 p : v) list.push_back(vector(p, false));
          return list;
        } else if constexpr (std::is_same_v<T, NodeRef>) {
          return reference(v, "node", where);
        } else if constexpr (std::is_same_v<T, ComponentRef>) {
          return reference(v, "component", where);
        } else if constexpr (std::is_same_v<T, AngleFrameList>) {
          Json list = Json::array();
          for (const AngleFrame& e : v)
            list.push_back(Json{{"from", number(e.from)}, {"to", number(e.to)},
                                {"frame", e.frame ? Json{{"asset", e.frame->uuid}} : Json(nullptr)}});
          return list;
        } else {
          static_assert(std::is_same_v<T, AssetRef>);
          if (!v) return nullptr;
          return Json{{"asset", v->uuid}};
        }
      },
      value);
}

/// Equal as a scene file stores them: references by what they point at.
bool sameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  return std::visit(
      [&](const auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        const T& y = std::get<T>(b);
        if constexpr (std::is_same_v<T, std::monostate>) {
          return true;
        } else if constexpr (std::is_same_v<T, NodeRef> || std::is_same_v<T, ComponentRef>) {
          return x.lock() == y.lock();
        } else {
          return x == y;
        }
      },
      a);
}

class Writer {
 public:
  explicit Writer(const ClassRegistry& classes) : classes_(classes) {}

  Json node(const Node& n) {
    Json j;
    j["name"] = n.name();
    if (!n.id().empty()) j["id"] = n.id();
    if (!n.active()) j["active"] = false;
    j["layer"] = n.layer();
    j["position"] = vector(n.position(), true);
    if (n.angle() != 0) j["angle"] = number(n.angle());
    if (n.scale() != Vec3{1, 1, 1}) j["scale"] = vector(n.scale(), true);
    Json components = Json::array();
    for (const auto& c : n.components()) components.push_back(component(n, *c));
    j["components"] = std::move(components);
    if (!n.children().empty()) {
      Json children = Json::array();
      for (const auto& child : n.children()) children.push_back(node(*child));
      j["children"] = std::move(children);
    }
    return j;
  }

 private:
  Json component(const Node& owner, const Component& c) {
    Json j;
    j["type"] = c.className();
    if (!c.id().empty()) j["id"] = c.id();
    if (!c.enabled()) j["enabled"] = false;
    const ClassInfo* info = classes_.find(c.className());
    if (!info) {
      warn("scene writer: node '", owner.name(), "': class '", c.className(), "' is not registered; its fields are not written");
      return j;
    }
    const Component* fresh = freshInstance(*info);
    // A second new instance that takes the fields as written: an accessor whose value it then
    // lacks holds state of its own (a mesh sprite's vertexes) and is written too; one that only
    // mirrors fields (a camera's clearColor) is not.
    std::shared_ptr<Component> probe = info->factory ? info->factory() : nullptr;
    Json props = Json::object();
    const auto add = [&](const PropertyInfo& p, const Value& value) {
      props[p.name] = valueJson(value, owner.name() + ": " + c.className() + "." + p.name);
    };
    for (const PropertyInfo& p : info->properties) {
      if (p.kind != PropertyKind::Field || !p.get) continue;
      const Value value = p.get(c);
      if (fresh && sameValue(value, p.get(*fresh))) continue;
      add(p, value);
      if (probe && p.set) p.set(*probe, value);
    }
    for (const PropertyInfo& p : info->properties) {
      if (p.kind != PropertyKind::Accessor || !p.get || !p.set) continue;
      const Value value = p.get(c);
      if (probe && sameValue(value, p.get(*probe))) continue;
      add(p, value);
    }
    if (!props.empty()) j["props"] = std::move(props);
    return j;
  }

  /// A new instance of the class, whose fields hold the defaults a document may leave out.
  const Component* freshInstance(const ClassInfo& info) {
    auto [it, made] = fresh_.try_emplace(info.name);
    if (made && info.factory) it->second = info.factory();
    return it->second.get();
  }

  const ClassRegistry& classes_;
  std::map<std::string, std::shared_ptr<Component>> fresh_;
};

}  // namespace

std::string writeSceneDocument(const Node& scene, const ClassRegistry& classes) {
  Writer writer(classes);
  Json doc;
  doc["name"] = scene.name();
  Json nodes = Json::array();
  for (const auto& n : scene.children()) nodes.push_back(writer.node(*n));
  doc["nodes"] = std::move(nodes);
  // Names and texts come from scene files and may hold broken UTF-8: replaced, never thrown.
  return doc.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace vl
