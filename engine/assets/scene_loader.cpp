/*
 * Turns the text of a scene document into a tree of nodes and components in two passes.
 * loadSceneDocument parses the text and hands the JSON to a Loader, whose build walks the nodes
 * depth first, creating each with its components and recording ids and property blocks on the way.
 * Once the tree stands, the recorded blocks are converted to the types their classes declare and
 * written, so a reference may name a node or component that comes later in the document. The JSON
 * must outlive the second pass, since the blocks are held as pointers into it.
 */
#include "engine/assets/scene_loader.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_db.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace vl {
namespace {

using nlohmann::json;

/// A JSON value as a message quotes it: numbers, booleans and short strings in full, the rest by kind.
std::string shortText(const json& j) {
  // The size test runs only on strings, since get_ref throws on another type. A string of 40 bytes
  // is quoted in full; one of 41 gives "a JSON string".
  if (j.is_primitive() && !(j.is_string() && j.get_ref<const std::string&>().size() > 40)) return j.dump();
  return std::string("a JSON ") + j.type_name();
}

struct PendingProps {
  // Weak, so a waiting entry does not keep its component alive; applyProps passes over one that
  // has gone.
  std::weak_ptr<Component> component;
  const json* props;
};

class Loader {
 public:
  Loader(std::string_view source, const ClassRegistry& classes, const AssetDatabase& assets)
      : source_(source), classes_(classes), assets_(assets) {}

  // Call it once per Loader: the id maps and the pending list are not cleared, so a second call
  // would apply the first one's entries again.
  std::shared_ptr<Node> build(const json& doc) {
    auto scene = Node::create(doc.contains("name") && doc["name"].is_string() ? doc["name"].get<std::string>() : "scene");
    scene->markSceneRoot();
    auto nodes = doc.find("nodes");
    // An empty list passes and gives a scene without nodes; a missing list or another type fails
    // the whole document.
    if (nodes == doc.end() || !nodes->is_array()) {
      error(source_, ": scene has no \"nodes\" list");
      return nullptr;
    }
    for (const auto& n : *nodes)
      if (auto node = buildNode(n, 1)) scene->addChild(node);
    for (const auto& p : pending_) applyProps(p);
    return scene;
  }

 private:
  // Returns null only for an entry that is not an object. A bad field leaves the node's default in
  // place, and the rest of the entry is still used.
  std::shared_ptr<Node> buildNode(const json& j, int depth) {
    if (!j.is_object()) {
      warn(source_, ": a node entry is not an object; skipped");
      return nullptr;
    }
    auto node = Node::create(nodeName(j));
    // With a duplicate id the later node replaces the earlier one in the map, so references lead
    // to the later node, though both stay in the tree.
    if (auto it = j.find("id"); it != j.end() && it->is_string()) {
      node->setId(it->get<std::string>());
      nodes_[node->id()] = node;
    }
    if (auto it = j.find("active"); it != j.end() && it->is_boolean()) node->setActive(it->get<bool>());
    if (auto it = j.find("layer"); it != j.end() && it->is_number()) {
      // The mask is taken only when the conversion is accepted and leaves no note. A layer that is
      // not a number at all never gets here and is ignored without a message.
      if (auto layer = convertNumber<uint32_t>(it->get<double>()); layer.accepted() && layer.note.empty())
        node->setLayer(*layer.value);
      else
        warn(source_, ": node '", node->name(), "': layer ", shortText(*it), " is not a layer mask (0 … 2^32 - 1); kept the default");
    }
    // Shared by position and scale. readVec3 may write to it even when it fails, so it is used
    // only after a true result.
    Vec3 v;
    if (auto it = j.find("position"); it != j.end()) {
      if (readVec3(*it, v, 0))
        node->setPosition(v);
      else
        warn(source_, ": node '", node->name(), "': position is not a vector of 2 or 3 finite numbers; kept (0, 0, 0)");
    }
    if (auto it = j.find("angle"); it != j.end() && it->is_number()) {
      if (auto angle = convertNumber<float>(it->get<double>()); angle.accepted() && std::isfinite(*angle.value))
        node->setAngle(*angle.value);
      else
        warn(source_, ": node '", node->name(), "': angle ", shortText(*it), " is not a finite number; kept 0");
    }
    if (auto it = j.find("scale"); it != j.end()) {
      // A missing third number becomes 1 here, not 0: [2, 3] gives the scale (2, 3, 1), which
      // leaves z unscaled.
      if (readVec3(*it, v, 1))
        node->setScale(v);
      else
        warn(source_, ": node '", node->name(), "': scale is not a vector of 2 or 3 finite numbers; kept (1, 1, 1)");
    }

    // Listed components go in before the required ones are looked up by name, so a class the
    // document does list is found and not added twice. The loop after this one walks a copy of the
    // list, because addComponent can change the node's own list meanwhile.
    if (auto comps = j.find("components"); comps != j.end() && comps->is_array())
      for (const auto& c : *comps) buildComponent(*node, c);
    // Classes that require others get them even when the document forgot them.
    for (const auto& c : std::vector(node->components()))
      if (const ClassInfo* info = classes_.find(c->className()))
        for (const auto& req : info->required)
          if (!node->getComponentByName(req)) classes_.addComponent(*node, req);

    if (auto kids = j.find("children"); kids != j.end() && kids->is_array() && !kids->empty()) {
      // Root nodes have depth 1, so a node at depth 256 is kept and loses its children. This
      // bounds the recursion, which takes one call per level.
      if (depth >= kMaxSceneDepth) {
        warn(source_, ": node '", node->name(), "' is nested ", depth, " levels deep; its children are dropped (at most ",
             kMaxSceneDepth, " levels)");
      } else {
        for (const auto& k : *kids)
          if (auto child = buildNode(k, depth + 1)) node->addChild(child);
      }
    }
    return node;
  }

  std::string nodeName(const json& j) {
    auto it = j.find("name");
    if (it == j.end()) return "New Node";
    if (it->is_string()) return it->get<std::string>();
    warn(source_, ": a node's name is not a string but ", shortText(*it), "; named \"New Node\"");
    return "New Node";
  }

  // Attaches the component now but leaves its props for applyProps. An entry dropped here never
  // registers its id, so references to it end up as none.
  void buildComponent(Node& node, const json& c) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      warn(source_, ": node '", node.name(), "' has a component without a type; skipped");
      return;
    }
    const std::string type = c["type"].get<std::string>();
    auto comp = classes_.create(type);
    if (!comp) {
      warn(source_, ": node '", node.name(), "': unknown component class '", type, "'; skipped");
      return;
    }
    if (auto it = c.find("id"); it != c.end() && it->is_string()) {
      comp->setId(it->get<std::string>());
      components_[comp->id()] = comp;
    }
    if (auto it = c.find("enabled"); it != c.end() && it->is_boolean()) comp->setEnabled(it->get<bool>());
    node.attachComponent(comp);
    // The pointer stays valid because the document is only read, so its elements do not move.
    if (auto it = c.find("props"); it != c.end() && it->is_object()) pending_.push_back({comp, &*it});
  }

  // Works key by key: a property that is unknown, not settable or of the wrong type costs a
  // warning, and the remaining keys are still applied.
  void applyProps(const PendingProps& p) {
    auto comp = p.component.lock();
    if (!comp) return;
    const ClassInfo* info = classes_.find(comp->className());
    // nlohmann::json keeps object keys sorted, so setters run in key order, whatever the order in
    // the document or the class.
    for (const auto& [key, raw] : p.props->items()) {
      const PropertyInfo* prop = info ? info->find(key) : nullptr;
      if (!prop || !prop->set) {
        warn(source_, ": ", comp->className(), " on '", comp->node()->name(), "' has no writable property '", key, "'");
        continue;
      }
      Value value;
      if (!convert(raw, prop->type, value)) {
        warn(source_, ": ", comp->className(), ".", key, " on '", comp->node()->name(), "': value of the wrong kind; skipped");
        continue;
      }
      ClassRegistry::write(*comp, *prop, value, source_);
    }
  }

  // Takes two or three numbers; defaultZ stands in for a missing third. The closing test turns
  // down a vector with an infinite or NaN part.
  static bool readVec3(const json& j, Vec3& out, float defaultZ) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
    float xyz[3] = {0, 0, defaultZ};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return false;
      Checked<float> c = convertNumber<float>(j[i].get<double>());
      if (!c.accepted()) return false;
      xyz[i] = *c.value;
    }
    out = {xyz[0], xyz[1], xyz[2]};
    return out.isFinite();
  }

  // False means the JSON has the wrong shape, and the caller then leaves the property untouched. A
  // reference whose target cannot be found still returns true, so the property is set to none.
  bool convert(const json& j, ValueType type, Value& out) {
    switch (type) {
      case ValueType::Bool:
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
      // Both kinds travel as a double; neither range nor whole-number form is checked here.
      case ValueType::Int:
      case ValueType::Float:
        if (!j.is_number()) return false;
        out = j.get<double>();
        return true;
      case ValueType::String:
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
      case ValueType::Vec3: {
        Vec3 v;
        if (!readVec3(j, v, 0)) return false;
        out = v;
        return true;
      }
      case ValueType::Color: {
        if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
        // Alpha starts at 255, so a colour of three numbers is opaque.
        uint8_t ch[4] = {255, 255, 255, 255};
        for (size_t i = 0; i < j.size(); ++i) {
          if (!j[i].is_number()) return false;
          double d = j[i].get<double>();
          // The range is checked before the cast, because casting a double that does not fit
          // uint8_t is undefined. Adding 0.5 rounds: 127.5 becomes 128, while 255 becomes 255.5
          // and is cut back to 255.
          if (!(d >= 0 && d <= 255)) return false;
          ch[i] = static_cast<uint8_t>(d + 0.5);
        }
        out = Color{ch[0], ch[1], ch[2], ch[3]};
        return true;
      }
      case ValueType::Vec3List: {
        if (!j.is_array()) return false;
        std::vector<Vec3> list;
        for (const auto& e : j) {
          Vec3 v;
          // One bad point rejects the whole list, so a shortened list is never written.
          if (!readVec3(e, v, 0)) return false;
          list.push_back(v);
        }
        out = std::move(list);
        return true;
      }
      case ValueType::NodeRef: {
        if (j.is_null()) { out = NodeRef{}; return true; }
        if (!j.is_object() || !j.contains("node") || !j["node"].is_string()) return false;
        // The map is complete by now, as properties are applied after the last node is built. Only
        // nodes with an id can be found.
        auto it = nodes_.find(j["node"].get<std::string>());
        if (it == nodes_.end()) {
          warn(source_, ": reference to unknown node id ", j["node"].get<std::string>());
          out = NodeRef{};
          return true;
        }
        out = NodeRef(it->second);
        return true;
      }
      case ValueType::ComponentRef: {
        if (j.is_null()) { out = ComponentRef{}; return true; }
        if (!j.is_object() || !j.contains("component") || !j["component"].is_string()) return false;
        auto it = components_.find(j["component"].get<std::string>());
        if (it == components_.end()) {
          warn(source_, ": reference to unknown component id ", j["component"].get<std::string>());
          out = ComponentRef{};
          return true;
        }
        out = ComponentRef(it->second);
        return true;
      }
      case ValueType::AssetRef: {
        if (j.is_null()) { out = AssetRef{}; return true; }
        if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string()) return false;
        const auto uuid = j["asset"].get<std::string>();
        auto asset = assets_.find(uuid);
        if (!asset) warn(source_, ": asset ", uuid, " is not loaded");
        out = asset;
        return true;
      }
      case ValueType::AngleFrameList: {
        // [{"from": degrees, "to": degrees, "frame": {"asset": uuid} or null}, …]
        if (!j.is_array()) return false;
        AngleFrameList list;
        for (const auto& e : j) {
          if (!e.is_object()) return false;
          AngleFrame entry;
          for (auto [key, angle] : {std::pair{"from", &entry.from}, std::pair{"to", &entry.to}}) {
            auto it = e.find(key);
            if (it == e.end() || !it->is_number()) return false;
            Checked<float> c = convertNumber<float>(it->get<double>());
            if (!c.accepted()) return false;
            *angle = *c.value;
          }
          Value frame;
          // A missing frame is allowed, but one of the wrong shape rejects the whole list. The
          // call reuses the AssetRef case, so null and assets that are not loaded are handled as
          // there.
          if (auto it = e.find("frame"); it != e.end() && !convert(*it, ValueType::AssetRef, frame)) return false;
          if (auto* asset = std::get_if<AssetRef>(&frame)) entry.frame = *asset;
          list.push_back(std::move(entry));
        }
        out = std::move(list);
        return true;
      }
    }
    return false;
  }

  std::string source_;
  const ClassRegistry& classes_;
  const AssetDatabase& assets_;
  std::map<std::string, std::shared_ptr<Node>> nodes_;
  std::map<std::string, std::shared_ptr<Component>> components_;
  std::vector<PendingProps> pending_;
};

}  // namespace

std::shared_ptr<Node> loadSceneDocument(std::string_view text, std::string_view sourceName, const ClassRegistry& classes,
                                        const AssetDatabase& assets) {
  // nlohmann's parser and destructor do not recurse, so any depth parses; the loader caps it.
  try {
    // With exceptions switched off, broken text comes back as a discarded value, which the next
    // test catches.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
      error(sourceName, ": the scene document is not valid JSON");
      return nullptr;
    }
    // The document is a local of this function, so it outlives the temporary Loader and the
    // pointers kept in it.
    return Loader(sourceName, classes, assets).build(doc);
  } catch (const std::exception& e) {
    // Nothing in the loader throws by design; this keeps a fault in it from ending the program.
    error(sourceName, ": the scene could not be built (", e.what(), ")");
    return nullptr;
  }
}

}  // namespace vl
