/*
 * Keeps layer names in a fixed array of 32 slots where an empty string marks a free slot, so
 * lookups skip empties and names are registered, replaced or cleared in place.
 */
#include "engine/core/layers.h"

namespace vl {
namespace {

std::array<std::string, 32> builtins() {
  std::array<std::string, 32> t{};
  t[20] = "IGNORE_RAYCAST";
  t[21] = "GIZMOS";
  t[22] = "EDITOR";
  t[23] = "UI_3D";
  t[24] = "SCENE_GIZMO";
  t[25] = "UI_2D";
  t[28] = "PROFILER";
  t[30] = "DEFAULT";
  return t;
}

}  // namespace

LayerTable::LayerTable() : names_(builtins()) {}

// The lowest index wins when a name is registered twice, and an empty name finds nothing and gives
// 0.
int LayerTable::nameToLayer(std::string_view name) const {
  for (int i = 0; i < 32; ++i)
    if (!names_[i].empty() && names_[i] == name) return i;
  return 0;
}

std::optional<std::string> LayerTable::layerToName(int index) const {
  if (index < 0 || index > 31 || names_[index].empty()) return std::nullopt;
  return names_[index];
}

void LayerTable::addLayer(std::string_view name, int index) {
  if (index < 0 || index > 31 || name.empty()) return;
  names_[index] = std::string(name);
}

void LayerTable::deleteLayer(int index) {
  if (index >= 0 && index <= 31) names_[index].clear();
}

void LayerTable::resetToBuiltins() { names_ = builtins(); }

}  // namespace vl
