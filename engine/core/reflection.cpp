#include "engine/core/reflection.h"

#include <sstream>

#include "engine/core/log.h"
#include "engine/core/node.h"

namespace vl {

const PropertyInfo* ClassInfo::find(std::string_view property) const {
  for (const auto& p : properties)
    if (p.name == property) return &p;
  return nullptr;
}

PropertyInfo* ClassInfo::find(std::string_view property) {
  for (auto& p : properties)
    if (p.name == property) return &p;
  return nullptr;
}

void ClassRegistry::defineWaiting() const {
  if (waiting_.empty()) return;
  // Taken out first: a definer defines classes through define(), which looks here again.
  std::vector<void (*)(ClassRegistry&)> definers;
  definers.swap(waiting_);
  // Defining what was asked for earlier is no change a reader of the registry can see, so a const
  // lookup may do it.
  auto& self = const_cast<ClassRegistry&>(*this);
  for (auto definer : definers) definer(self);
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
  defineWaiting();
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : &it->second;
}

std::shared_ptr<Component> ClassRegistry::create(std::string_view name) const {
  const ClassInfo* info = find(name);
  return info ? info->factory() : nullptr;
}

Component* ClassRegistry::addComponent(Node& node, std::string_view className) const {
  const ClassInfo* info = find(className);
  if (!info) return nullptr;
  for (const auto& req : info->required)
    if (!node.getComponentByName(req)) addComponent(node, req);
  return node.attachComponent(info->factory());
}

Value ClassRegistry::get(const Component& c, std::string_view property) const {
  const ClassInfo* info = find(c.className());
  const PropertyInfo* p = info ? info->find(property) : nullptr;
  return p ? p->get(c) : Value{};
}

namespace {

/// A value as a message shows it: numbers in full (2e+09, 1e+25), vectors as (x, y, z).
std::string describe(const Value& v) {
  std::ostringstream out;
  out.precision(9);
  struct Visitor {
    std::ostringstream& out;
    void operator()(std::monostate) const { out << "none"; }
    void operator()(bool b) const { out << (b ? "true" : "false"); }
    void operator()(double d) const { out << d; }
    void operator()(const std::string& s) const { out << '"' << s << '"'; }
    void operator()(Vec3 p) const { out << '(' << p.x << ", " << p.y << ", " << p.z << ')'; }
    void operator()(Color c) const { out << "rgba(" << +c.r << ", " << +c.g << ", " << +c.b << ", " << +c.a << ')'; }
    void operator()(const std::vector<Vec3>& list) const { out << "a list of " << list.size() << " points"; }
    void operator()(const NodeRef& r) const { out << (r.lock() ? "a node" : "no node"); }
    void operator()(const ComponentRef& r) const { out << (r.lock() ? "a component" : "no component"); }
    void operator()(const AssetRef& a) const { out << (a ? "an asset" : "no asset"); }
    void operator()(const AngleFrameList& list) const {
      out << "a list of " << list.size() << (list.size() == 1 ? " angle range" : " angle ranges");
    }
  };
  std::visit(Visitor{out}, v);
  return out.str();
}

}  // namespace

bool ClassRegistry::write(Component& c, const PropertyInfo& p, const Value& v, std::string_view source) {
  // The message's opening is worded only when there is something to say: animation tracks write
  // through here every frame.
  const auto where = [&] {
    return std::string(source.empty() ? "" : std::string(source) + ": ") + std::string(c.className()) + " on '" +
           (c.node() ? c.node()->name() : std::string("?")) + "': " + p.name + " ";
  };
  if (!p.set) {
    warn(where(), "is read-only");
    return false;
  }
  const WriteResult result = p.set(c, v);
  if (Node* n = c.node()) n->noteChanged();  // a field may move or resize what the node draws
  const auto now = [&] { return p.get ? describe(p.get(c)) : std::string("?"); };
  switch (result.outcome) {
    case WriteOutcome::Stored:
      return true;
    case WriteOutcome::Adjusted:
      warn(where(), describe(v), " is ", result.note, "; stored ", now());
      return true;
    case WriteOutcome::Refused:
      warn(where(), "refused ", describe(v), " (", result.note, "); kept ", now());
      return false;
  }
  return false;
}

bool ClassRegistry::set(Component& c, std::string_view property, const Value& v) const {
  const ClassInfo* info = find(c.className());
  const PropertyInfo* p = info ? info->find(property) : nullptr;
  if (!p) {
    warn("unknown property ", c.className(), ".", property);
    return false;
  }
  return write(c, *p, v);
}

}  // namespace vl
