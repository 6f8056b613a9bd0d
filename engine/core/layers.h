// layers.h — the render-layer table: named bits of a 32-bit visibility mask.
//
// Indices 0..19 are free for the project (settings add OBJECTS at 14, the demo registers more at
// run time); 20..31 hold the engine's built-in layers. A node's layer is a mask (1 << index); a
// camera draws the nodes whose layer bit is in its visibility mask. Each engine owns one table
// (EngineContext::layers()), so two engines never see each other's names.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vl::Layers {

inline constexpr uint32_t NONE = 0;
inline constexpr uint32_t IGNORE_RAYCAST = 1u << 20;
inline constexpr uint32_t GIZMOS = 1u << 21;
inline constexpr uint32_t EDITOR = 1u << 22;
inline constexpr uint32_t UI_3D = 1u << 23;
inline constexpr uint32_t SCENE_GIZMO = 1u << 24;
inline constexpr uint32_t UI_2D = 1u << 25;
inline constexpr uint32_t PROFILER = 1u << 28;
inline constexpr uint32_t DEFAULT = 1u << 30;
inline constexpr uint32_t ALL = 0xffffffffu;

}  // namespace vl::Layers

namespace vl {

/// The names registered at the 32 layer indices; made holding the built-ins only.
class LayerTable {
 public:
  LayerTable();

  /// Index of a named layer; 0 for a name the table does not know (and for the layer at index 0).
  int nameToLayer(std::string_view name) const;
  /// Name registered at `index`, if any.
  std::optional<std::string> layerToName(int index) const;
  /// Registers `name` at `index` (0..31), replacing what was there.
  void addLayer(std::string_view name, int index);
  /// Removes a registered project layer (tests and scene resets).
  void deleteLayer(int index);
  /// Restores the built-in table (drops every project layer).
  void resetToBuiltins();

 private:
  std::array<std::string, 32> names_;
};

}  // namespace vl
