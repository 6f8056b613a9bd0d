// The inspection API of the page (tests and a person at the console), wrapped by cc.js into
// `director`, `find`, node and component handles and `debug`.
//
// Handles are small integers naming a node or component weakly: once the object is destroyed,
// every call with its handle answers null (or false) instead of touching freed memory.
//
// Values cross as plain JS data: vectors {x, y, z}, colours {r, g, b, a}, point lists as one
// Float32Array of x, y, z per point (packed_points.h; the facade in cc.js turns arrays of points
// into it and reads back into {x, y, z} objects), node references as paths from the scene root
// ("Canvas/Camera"), component references as {node: path, type}, assets as {uuid, name}. An
// enum may also be given by the name of its value ("TANGENT_MODE"), a sprite frame or another
// asset by its name in the catalogue ("terrain-surface") as well as by its uuid.
#include <emscripten/bind.h>
#include <emscripten/heap.h>
#include <emscripten/val.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/app/engine.h"
#include "engine/app/node_path.h"
#include "engine/app/value_by_name.h"
#include "engine/assets/sprite_frame.h"
#include "engine/core/log.h"
#include "engine/core/node_fields.h"
#include "engine/platform/web/bridge_values.h"
#include "engine/platform/web/guarded_call.h"
#include "engine/platform/web/packed_points.h"
#include "engine/platform/web/page_engine.h"
#include "engine/render/render_device.h"

namespace vl::web {
namespace {

using emscripten::val;

/// Weak handles, one id per object (asking twice for the same node gives the same id).
template <class T> class HandleTable {
 public:
  int handleOf(T* object) {
    if (!object) return 0;
    auto it = ids_.find(object);
    if (it != ids_.end()) {
      auto entry = objects_.find(it->second);
      if (entry != objects_.end() && entry->second.lock().get() == object) return it->second;
      ids_.erase(it);  // the address was reused by a new object
    }
    if (++inserts_ % 1024 == 0) prune();
    const int id = next_++;
    objects_[id] = object->weak_from_this();
    ids_[object] = id;
    return id;
  }
  std::shared_ptr<T> get(int id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second.lock();
  }

 private:
  void prune() {
    for (auto it = objects_.begin(); it != objects_.end();)
      if (it->second.expired()) it = objects_.erase(it);
      else ++it;
    for (auto it = ids_.begin(); it != ids_.end();)
      if (!objects_.count(it->second)) it = ids_.erase(it);
      else ++it;
  }
  std::unordered_map<int, std::weak_ptr<T>> objects_;
  std::unordered_map<const T*, int> ids_;
  int next_ = 1;
  size_t inserts_ = 0;
};

HandleTable<Node>& nodes() {
  static HandleTable<Node> t;
  return t;
}
HandleTable<Component>& components() {
  static HandleTable<Component> t;
  return t;
}

/// A live node that has not been marked for destruction.
std::shared_ptr<Node> liveNode(int h) {
  auto n = nodes().get(h);
  return n && n->isValid() && !n->pendingDestroy() ? n : nullptr;
}
std::shared_ptr<Component> liveComponent(int h) {
  auto c = components().get(h);
  return c && !c->pendingDestroy() && c->node() && c->node()->isValid() ? c : nullptr;
}

val vec3(Vec3 v) {
  val o = val::object();
  o.set("x", v.x);
  o.set("y", v.y);
  o.set("z", v.z);
  return o;
}

val toJs(const Value& v) {
  struct Visitor {
    val operator()(std::monostate) const { return val::null(); }
    val operator()(bool b) const { return val(b); }
    val operator()(double d) const { return val(d); }
    val operator()(const std::string& s) const { return val(s); }
    val operator()(Vec3 p) const { return vec3(p); }
    val operator()(Color c) const {
      val o = val::object();
      o.set("r", c.r);
      o.set("g", c.g);
      o.set("b", c.b);
      o.set("a", c.a);
      return o;
    }
    val operator()(const std::vector<Vec3>& list) const { return packPoints(list); }
    val operator()(const NodeRef& r) const {
      auto n = r.lock();
      return n && n->isValid() ? val(nodePath(*n)) : val::null();
    }
    val operator()(const ComponentRef& r) const {
      auto c = r.lock();
      if (!c || !c->node()) return val::null();
      val o = val::object();
      o.set("node", val(nodePath(*c->node())));
      o.set("type", val(std::string(c->className())));
      return o;
    }
    val operator()(const AssetRef& a) const {
      if (!a) return val::null();
      val o = val::object();
      o.set("uuid", val(a->uuid));
      o.set("name", val(a->name));
      return o;
    }
    val operator()(const AngleFrameList& list) const {
      val out = val::array();
      for (const AngleFrame& e : list) {
        val o = val::object();
        o.set("from", val(e.from));
        o.set("to", val(e.to));
        o.set("frame", (*this)(e.frame));
        out.call<void>("push", o);
      }
      return out;
    }
  };
  return std::visit(Visitor{}, v);
}

bool isNumber(const val& v) { return v.typeOf().as<std::string>() == "number"; }
bool isString(const val& v) { return v.typeOf().as<std::string>() == "string"; }
bool isObject(const val& v) { return !v.isNull() && v.typeOf().as<std::string>() == "object"; }

float member(const val& o, const char* key, float fallback) {
  val m = o[key];
  return isNumber(m) ? m.as<float>() : fallback;
}

bool toVec3(const val& v, Vec3& out) {
  if (!isObject(v)) return false;
  if (v.isArray()) {
    const int n = v["length"].as<int>();
    if (n < 2) return false;
    out = {v[0].as<float>(), v[1].as<float>(), n > 2 ? v[2].as<float>() : 0.0f};
    return true;
  }
  out = {member(v, "x", 0), member(v, "y", 0), member(v, "z", 0)};
  return true;
}

Node* scene() { return pageEngine().director().getScene(); }

}  // namespace

bool fromJs(const val& v, ValueType type, Value& out, std::string& why) {
  // None is a reference's "nothing"; a point list says itself why it refuses none.
  if ((v.isNull() || v.isUndefined()) && type != ValueType::Vec3List) {
    out = Value{};
    return type == ValueType::NodeRef || type == ValueType::ComponentRef || type == ValueType::AssetRef;
  }
  switch (type) {
    case ValueType::Bool:
      if (v.typeOf().as<std::string>() != "boolean" && !isNumber(v)) return false;
      out = isNumber(v) ? v.as<double>() != 0 : v.as<bool>();
      return true;
    case ValueType::Int:
    case ValueType::Float:
      if (!isNumber(v)) return false;
      out = v.as<double>();
      return true;
    case ValueType::String:
      if (!isString(v)) return false;
      out = v.as<std::string>();
      return true;
    case ValueType::Vec3: {
      Vec3 p;
      if (!toVec3(v, p)) return false;
      out = p;
      return true;
    }
    case ValueType::Color: {
      if (!isObject(v)) return false;
      auto ch = [&](const char* k, float d) { return static_cast<uint8_t>(std::clamp(member(v, k, d), 0.0f, 255.0f)); };
      out = Color{ch("r", 255), ch("g", 255), ch("b", 255), ch("a", 255)};
      return true;
    }
    case ValueType::Vec3List: {
      Checked<std::vector<Vec3>> list = unpackPoints(v);
      if (!list.accepted()) {
        why = std::move(list.note);
        return false;
      }
      out = std::move(*list.value);
      return true;
    }
    case ValueType::NodeRef: {
      if (!isString(v)) return false;
      Node* n = findNodeByPath(scene(), v.as<std::string>());
      if (!n) {
        why = "no node at '" + v.as<std::string>() + "'";
        return false;
      }
      out = NodeRef(n->self());
      return true;
    }
    case ValueType::ComponentRef: {
      if (!isObject(v) || !isString(v["node"]) || !isString(v["type"])) return false;
      Node* n = findNodeByPath(scene(), v["node"].as<std::string>());
      Component* c = n ? n->getComponentByName(v["type"].as<std::string>()) : nullptr;
      if (!c) {
        why = n ? "no " + v["type"].as<std::string>() + " on '" + v["node"].as<std::string>() + "'"
                : "no node at '" + v["node"].as<std::string>() + "'";
        return false;
      }
      out = ComponentRef(c->self());
      return true;
    }
    case ValueType::AngleFrameList: {
      // [{from, to, frame}, …]; the frame by name or uuid, {uuid} or {name}, or null.
      if (!v.isArray()) return false;
      const int n = v["length"].as<int>();
      if (n > 1024) {
        why = "more than 1024 entries";
        return false;
      }
      AngleFrameList list;
      for (int i = 0; i < n; ++i) {
        val e = v[i];
        if (!isObject(e) || !isNumber(e["from"]) || !isNumber(e["to"])) {
          why = "entry " + std::to_string(i) + " is not {from, to, frame} with numbers from and to";
          return false;
        }
        AngleFrame entry;
        entry.from = e["from"].as<float>();
        entry.to = e["to"].as<float>();
        val frame = e["frame"];
        if (isObject(frame)) frame = isString(frame["uuid"]) ? frame["uuid"] : frame["name"];
        if (isString(frame)) {
          const std::string key = frame.as<std::string>();
          auto asset = pageEngine().assets().find(key);
          if (!asset || std::string_view(asset->assetClass()) != SpriteFrame::kAssetClass)
            asset = pageEngine().assets().findByName(key, SpriteFrame::kAssetClass);
          if (!asset) {
            why = "entry " + std::to_string(i) + ": no sprite frame named '" + key + "' is loaded";
            return false;
          }
          entry.frame = asset;
        } else if (!frame.isNull() && !frame.isUndefined()) {
          why = "entry " + std::to_string(i) + ": the frame is neither a name nor a uuid";
          return false;
        }
        list.push_back(std::move(entry));
      }
      out = std::move(list);
      return true;
    }
    case ValueType::AssetRef: {
      // A string (a name or a uuid) has been resolved by the caller (valueByName).
      std::string uuid = isObject(v) && isString(v["uuid"]) ? v["uuid"].as<std::string>() : "";
      auto asset = pageEngine().assets().find(uuid);
      if (!asset) return false;
      out = asset;
      return true;
    }
  }
  return false;
}

bool propertyValueFromJs(const Component& c, const PropertyInfo& p, const val& v, const val& points,
                         std::string_view call, Value& out) {
  if (isString(v) && takesNames(p)) {
    Checked<Value> named = valueByName(p, v.as<std::string>(), pageEngine().assets());
    if (!named.accepted()) {
      const bool frame = p.meta.kind == FieldKind::SpriteFrame;
      warn(call, ": ", c.className(), " on '", c.node()->name(), "': ", p.name, " refused \"", v.as<std::string>(), "\" (",
           named.note, frame ? "; cc.assetManager.spriteFrames() lists the names" : "", ")");
      return false;
    }
    out = std::move(*named.value);
    return true;
  }
  std::string why;
  if (!fromJs(p.type == ValueType::Vec3List ? points : v, p.type, out, why)) {
    warn(call, ": ", c.className(), " on '", c.node()->name(), "': ", p.name, " cannot take that value",
         why.empty() ? "" : " (" + why + ")");
    return false;
  }
  return true;
}

namespace {

// ---- director --------------------------------------------------------------------------------

int sceneHandle() { return nodes().handleOf(scene()); }

bool loadScene(const std::string& name) { return pageEngine().director().loadScene(name); }

int findNode(const std::string& path) {
  if (path.empty()) return 0;
  return nodes().handleOf(findNodeByPath(scene(), path));
}

// ---- nodes -----------------------------------------------------------------------------------

val nodeGet(int h, const std::string& key) {
  auto n = liveNode(h);
  if (!n) return val::null();
  if (key == "name") return val(n->name());
  if (key == "path") return val(nodePath(*n));
  if (key == "id") return val(n->id());
  if (key == "layer") return val(n->layer());
  if (key == "active") return val(n->active());
  if (key == "activeInHierarchy") return val(n->activeInHierarchy());
  if (key == "position") return vec3(n->position());
  if (key == "worldPosition") return vec3(n->worldPosition());
  if (key == "angle") return val(n->angle());
  if (key == "scale") return vec3(n->scale());
  if (key == "siblingIndex") return val(n->siblingIndex());
  return val::undefined();
}

bool nodeSet(int h, const std::string& key, const val& v) {
  auto n = liveNode(h);
  if (!n) return false;
  Vec3 p;
  if (key == "active" && v.typeOf().as<std::string>() == "boolean") n->setActive(v.as<bool>());
  else if (key == "position" && toVec3(v, p)) n->setPosition(p);
  else if (key == "worldPosition" && toVec3(v, p)) n->setWorldPosition(p);
  else if (key == "angle" && isNumber(v)) n->setAngle(v.as<float>());
  else if (key == "scale" && toVec3(v, p)) n->setScale(p);
  else return false;
  return true;
}

/// The node's own editable properties with their meaning and value: [{name, kind, unit, meaning,
/// value}] (node_fields.h).
val nodeFields(int h) {
  if (!liveNode(h)) return val::null();
  val list = val::array();
  for (const NodeField& f : kNodeFields) {
    val o = val::object();
    o.set("name", val(std::string(f.name)));
    o.set("kind", val(std::string(kindName(f.kind))));
    if (!f.unit.empty()) o.set("unit", val(std::string(f.unit)));
    o.set("meaning", val(std::string(f.meaning)));
    o.set("value", nodeGet(h, std::string(f.name)));
    list.call<void>("push", o);
  }
  return list;
}

val nodeChildren(int h) {
  auto n = liveNode(h);
  if (!n) return val::null();
  val a = val::array();
  for (const auto& c : n->children())
    if (!c->pendingDestroy()) a.call<void>("push", nodes().handleOf(c.get()));
  return a;
}

int nodeParent(int h) {
  auto n = liveNode(h);
  return n ? nodes().handleOf(n->parent()) : 0;
}

int nodeComponent(int h, const std::string& className) {
  auto n = liveNode(h);
  return n ? components().handleOf(n->getComponentByName(className)) : 0;
}

val nodeComponentTypes(int h) {
  auto n = liveNode(h);
  if (!n) return val::null();
  val a = val::array();
  for (const auto& c : n->components())
    if (!c->pendingDestroy()) a.call<void>("push", val(std::string(c->className())));
  return a;
}

// ---- components ------------------------------------------------------------------------------

val componentGet(int h, const std::string& property) {
  auto c = liveComponent(h);
  if (!c) return val::null();
  if (property == "enabled") return val(c->enabled());
  const ClassRegistry& classes = pageEngine().classes();
  const ClassInfo* info = classes.find(c->className());
  if (!info || !info->find(property)) return val::undefined();
  return toJs(classes.get(*c, property));
}

/// `points` is the facade's Float32Array form of `v` when `v` is a list of points (its point count
/// when it is longer than the bridge takes), null otherwise:
/// a point list property takes only that (the facade has read `v` already), any other property
/// `v` as it came.
bool componentSet(int h, const std::string& property, const val& v, const val& points) {
  auto c = liveComponent(h);
  if (!c) return false;
  if (property == "enabled" && v.typeOf().as<std::string>() == "boolean") {
    c->setEnabled(v.as<bool>());
    return true;
  }
  const ClassInfo* info = pageEngine().classes().find(c->className());
  const PropertyInfo* p = info ? info->find(property) : nullptr;
  if (!p) {
    warn("set: ", c->className(), " on '", c->node()->name(), "' has no property '", property, "'");
    return false;
  }
  Value value;
  if (!propertyValueFromJs(*c, *p, v, points, "set", value)) return false;
  return ClassRegistry::write(*c, *p, value, "set");
}

val componentInfo(int h) {
  auto c = liveComponent(h);
  if (!c) return val::null();
  val o = val::object();
  o.set("type", val(std::string(c->className())));
  o.set("node", nodes().handleOf(c->node()));
  val props = val::array();
  if (const ClassInfo* info = pageEngine().classes().find(c->className()))
    for (const auto& p : info->properties) props.call<void>("push", val(p.name));
  o.set("properties", props);
  return o;
}

/// Every property of the component with its metadata and current value, in registration order:
/// {name, field, kind, meaning, unit, min, max, step, enum: [{name, value}], refClass, readOnly,
/// value}; absent keys say the property has no such thing.
val componentFields(int h) {
  auto c = liveComponent(h);
  if (!c) return val::null();
  val list = val::array();
  const ClassInfo* info = pageEngine().classes().find(c->className());
  if (!info) return list;
  for (const PropertyInfo& p : info->properties) {
    const FieldMeta& m = p.meta;
    val f = val::object();
    f.set("name", val(p.name));
    f.set("field", val(p.kind == PropertyKind::Field));
    f.set("kind", val(std::string(kindName(m.kind))));
    f.set("meaning", val(m.meaning));
    if (!m.unit.empty()) f.set("unit", val(m.unit));
    if (m.min) f.set("min", val(double(*m.min)));
    if (m.max) f.set("max", val(double(*m.max)));
    if (m.step > 0) f.set("step", val(double(m.step)));
    if (!m.enumNames.empty()) {
      val names = val::array();
      for (const EnumName& n : m.enumNames) {
        val e = val::object();
        e.set("name", val(std::string(n.name)));
        e.set("value", val(n.value));
        names.call<void>("push", e);
      }
      f.set("enum", names);
    }
    if (!m.refClass.empty()) f.set("refClass", val(m.refClass));
    if (!m.describedBy.empty()) f.set("describedBy", val(m.describedBy));
    f.set("readOnly", val(!p.set));
    f.set("value", p.get ? toJs(p.get(*c)) : val::undefined());
    list.call<void>("push", f);
  }
  return list;
}

// ---- assets ----------------------------------------------------------------------------------

/// The loaded sprite frames, by name: {name, uuid, width, height} (the untrimmed size), and for a
/// preview the image file, its size and the frame's rectangle in it (image pixels, y down):
/// {image, imageWidth, imageHeight, rect: {x, y, width, height}, rotated}.
val spriteFrames() {
  val list = val::array();
  for (const auto& asset : pageEngine().assets().allOf(SpriteFrame::kAssetClass)) {
    const auto* frame = static_cast<const SpriteFrame*>(asset.get());
    val o = val::object();
    o.set("name", val(frame->name));
    o.set("uuid", val(frame->uuid));
    o.set("width", val(double(frame->width())));
    o.set("height", val(double(frame->height())));
    if (frame->texture) {
      o.set("image", val(frame->texture->file));
      o.set("imageWidth", val(frame->texture->width()));
      o.set("imageHeight", val(frame->texture->height()));
    }
    val rect = val::object();
    rect.set("x", val(double(frame->rect.x)));
    rect.set("y", val(double(frame->rect.y)));
    rect.set("width", val(double(frame->rect.width)));
    rect.set("height", val(double(frame->rect.height)));
    o.set("rect", rect);
    o.set("rotated", val(frame->rotated));
    list.call<void>("push", o);
  }
  return list;
}

// ---- debug -----------------------------------------------------------------------------------

val frameStats() {
  // One copy into a JS array (Array.from reads the view before anything can move the heap),
  // instead of one call into JS per frame kept.
  const std::vector<double> ms = pageEngine().game().frameStats();
  return val::global("Array").call<val>("from", val(emscripten::typed_memory_view(ms.size(), ms.data())));
}

val startupTimes() {
  const Game& g = pageEngine().game();
  val o = val::object();
  o.set("splashStart", g.splashStartMs());
  o.set("firstSceneFrame", g.firstSceneFrameMs());
  o.set("splashTime", g.settings().splash.totalTimeMs);
  o.set("viewWidth", g.viewWidth());
  o.set("viewHeight", g.viewHeight());
  return o;
}

/// Memory and graphics objects in use, for leak checks across scene switches: the wasm heap's
/// size and its allocated bytes (mallinfo), and the render device's live textures and meshes.
val memoryStats() {
  const struct mallinfo info = mallinfo();
  val o = val::object();
  o.set("heapBytes", double(emscripten_get_heap_size()));
  o.set("allocatedBytes", double(info.uordblks));
  auto* device = pageEngine().game().device();
  o.set("textures", device ? double(device->liveTextureCount()) : 0.0);
  o.set("meshes", device ? double(device->liveMeshCount()) : 0.0);
  return o;
}

}  // namespace
}  // namespace vl::web

EMSCRIPTEN_BINDINGS(vorlane_bridge) {
  using namespace vl::web;
  emscripten::function("sceneHandle", guarded<&sceneHandle>);
  emscripten::constant("maxBridgePoints", kMaxBridgePoints);
  emscripten::function("loadScene", guarded<&loadScene>);
  emscripten::function("findNode", guarded<&findNode>);
  emscripten::function("nodeGet", guarded<&nodeGet>);
  emscripten::function("nodeSet", guarded<&nodeSet>);
  emscripten::function("nodeChildren", guarded<&nodeChildren>);
  emscripten::function("nodeFields", guarded<&nodeFields>);
  emscripten::function("nodeParent", guarded<&nodeParent>);
  emscripten::function("nodeComponent", guarded<&nodeComponent>);
  emscripten::function("nodeComponentTypes", guarded<&nodeComponentTypes>);
  emscripten::function("componentGet", guarded<&componentGet>);
  emscripten::function("componentSet", guarded<&componentSet>);
  emscripten::function("componentInfo", guarded<&componentInfo>);
  emscripten::function("componentFields", guarded<&componentFields>);
  emscripten::function("spriteFrames", guarded<&spriteFrames>);
  emscripten::function("frameStats", guarded<&frameStats>);
  emscripten::function("startupTimes", guarded<&startupTimes>);
  emscripten::function("memoryStats", guarded<&memoryStats>);
}
