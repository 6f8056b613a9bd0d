#include "engine/core/field_reference.h"

#include <cmath>
#include <sstream>

#include "engine/core/node_fields.h"

namespace vl {
namespace {

/// A table cell: pipes would end it early.
std::string cell(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += "\\|";
    else out += c;
  }
  return out.empty() ? "—" : out;
}

std::string kindText(const PropertyInfo& p) {
  std::string out = std::string("`") + kindName(p.meta.kind) + "`";
  if (!p.meta.refClass.empty()) out += " (" + p.meta.refClass + ")";
  if (!p.meta.enumNames.empty()) out += ": " + listNames(p.meta.enumNames);
  return out;
}

}  // namespace

/// Whole numbers in full (1000000, not 1e+06), the rest as streams write them.
static std::string number(float v) {
  std::ostringstream out;
  if (v == std::trunc(v) && std::fabs(v) < 1e12f) out << static_cast<long long>(v);
  else out << v;
  return out.str();
}

std::string rangeText(const FieldMeta& meta) {
  if (!meta.min || !meta.max) return {};
  std::string out = number(*meta.min) + " … " + number(*meta.max);
  if (meta.step > 0) out += ", step " + number(meta.step);
  return out;
}

std::string fieldReference(const ClassRegistry& classes, std::string_view regenerate) {
  std::ostringstream out;
  out << "# Field reference\n\n"
      << "Every property the engine registers, with what it means, the kind of value it takes, its unit\n"
      << "and its range. Fields (names with a leading underscore) are what scene files store; properties\n"
      << "are what scripts and the page's console use (`comp.set(name, value)`, `comp.fields()`), and\n"
      << "their setters may rebuild. A property on a field's row takes the same values through the same\n"
      << "rule. A value outside the range is refused or brought into it, with a console message that\n"
      << "says which. A vector's or a point list's range holds for each of x and y.\n\n"
      << "Generated from the class registry; do not edit. Regenerate with `" << regenerate << "`.\n";
  out << "\n## Node\n\n"
      << "The node's own properties (`node.fields()` in the console).\n\n"
      << "| Property | Kind | Unit | Meaning |\n"
      << "|---|---|---|---|\n";
  for (const NodeField& f : kNodeFields)
    out << "| `" << f.name << "` | `" << kindName(f.kind) << "` | " << cell(f.unit) << " | " << cell(f.meaning) << " |\n";
  for (const auto& [name, info] : classes.all()) {
    if (info.properties.empty()) continue;
    out << "\n## " << name << "\n\n"
        << "| Field | Property | Kind | Unit | Range | Meaning |\n"
        << "|---|---|---|---|---|---|\n";
    // One row per stored field, with the accessors that repeat its description beside it; an
    // accessor of its own (a computed value) gets a row of its own.
    for (const PropertyInfo& p : info.properties) {
      if (!p.meta.describedBy.empty() && info.find(p.meta.describedBy)) continue;
      std::string field = p.kind == PropertyKind::Field ? "`" + p.name + "`" : "";
      std::string accessors;
      const auto addAccessor = [&](const PropertyInfo& a) {
        if (!accessors.empty()) accessors += ", ";
        accessors += "`" + a.name + "`";
        if (!a.set) accessors += " (read-only)";
      };
      if (p.kind == PropertyKind::Accessor) addAccessor(p);
      for (const PropertyInfo& a : info.properties)
        if (a.meta.describedBy == p.name) addAccessor(a);
      out << "| " << cell(field) << " | " << cell(accessors) << " | " << cell(kindText(p)) << " | "
          << cell(p.meta.unit) << " | " << cell(rangeText(p.meta)) << " | " << cell(p.meta.meaning) << " |\n";
    }
  }
  return out.str();
}

}  // namespace vl
