#include "engine/core/layers.h"

#include <array>

namespace vl::Layers {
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

std::array<std::string, 32>& table() {
  static std::array<std::string, 32> t = builtins();
  return t;
}

}  // namespace

int nameToLayer(std::string_view name) {
  const auto& t = table();
  for (int i = 0; i < 32; ++i)
    if (!t[i].empty() && t[i] == name) return i;
  return 0;
}

std::optional<std::string> layerToName(int index) {
  if (index < 0 || index > 31 || table()[index].empty()) return std::nullopt;
  return table()[index];
}

void addLayer(std::string_view name, int index) {
  if (index < 0 || index > 31 || name.empty()) return;
  table()[index] = std::string(name);
}

void deleteLayer(int index) {
  if (index >= 0 && index <= 31) table()[index].clear();
}

void resetToBuiltins() { table() = builtins(); }

}  // namespace vl::Layers
