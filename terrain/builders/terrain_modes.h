// terrain_modes.h — the terrain's geometry and texture-coordinate modes (stored in scenes as
// integers) and the point-list type every terrain builder hands on.
//
// Point lists are node-local design pixels, y up, z = 0: control points → segment points (the
// sampled curve) → outline vertices (the band in mesh order).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/math.h"

namespace vl {

enum class TerrainRenderMode : int32_t {
  VERTICAL_MODE = 0,        ///< the band hangs straight down (−y) from the curve
  TANGENT_MODE = 1,         ///< the band lies on the right-hand side of the direction of travel
  TANGENT_MODE_CENTER = 2,  ///< the band straddles the curve, half the thickness each side
};

enum class TerrainUVRenderMode : int32_t {
  UV_REPEAT_GRID = 0,    ///< u, v from local x, y over the frame size
  UV_REPEAT_LENGTH = 1,  ///< u along the strip's length, v across the band
};

constexpr bool isKnownValue(TerrainRenderMode m) {
  return m >= TerrainRenderMode::VERTICAL_MODE && m <= TerrainRenderMode::TANGENT_MODE_CENTER;
}
constexpr bool isKnownValue(TerrainUVRenderMode m) {
  return m >= TerrainUVRenderMode::UV_REPEAT_GRID && m <= TerrainUVRenderMode::UV_REPEAT_LENGTH;
}

inline constexpr EnumName kTerrainRenderModeNames[] = {
    {"VERTICAL_MODE", 0}, {"TANGENT_MODE", 1}, {"TANGENT_MODE_CENTER", 2}};
inline constexpr EnumName kTerrainUVRenderModeNames[] = {{"UV_REPEAT_GRID", 0}, {"UV_REPEAT_LENGTH", 1}};
constexpr std::span<const EnumName> enumNames(TerrainRenderMode) { return kTerrainRenderModeNames; }
constexpr std::span<const EnumName> enumNames(TerrainUVRenderMode) { return kTerrainUVRenderModeNames; }

using PointList = std::vector<Vec3>;

}  // namespace vl
