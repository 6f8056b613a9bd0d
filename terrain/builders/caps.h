// caps.h — the fixed-texture quads on the two ends of an open strip.
//
//   Vorlane::_updateHead → buildHeadCap
//   Vorlane::_updateTail → buildTailCap
//
//        head                                         tail
//   C ─────── A ══ strip ══                  ══ strip ══ E ─────── C
//   │  cap    │                                          │  cap    │
//   D ─────── B            (TANGENT_MODE)                B ─────── D
//   u = 0     u = 1                                      u = 1     u = 0
//
// A / E is the first / last segment point, B lies the strip thickness h on the lower
// (right-hand) side, C lies the cap frame's width w beyond the end along the end segment's line.
// In TANGENT_MODE_CENTER the quad is moved half the thickness towards the upper side. The caps
// take the segment points as they are: no `_offset`, no `_updownFix`.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "terrain/builders/terrain_modes.h"

namespace vl {

struct CapQuad {
  std::array<Vec3, 4> positions;  ///< head: C, D, A, B; tail: E, B, C, D
  std::array<float, 8> uvs;       ///< head: (0,0) (0,1) (1,0) (1,1); tail: (1,0) (1,1) (0,0) (0,1)
  std::array<uint32_t, 6> indices;
};

/// 0, 1, 2, 1, 3, 2 normally; 0, 2, 1, 1, 2, 3 for a mirrored quad.
std::array<uint32_t, 6> capIndices(bool mirrored);

struct CapInput {
  const PointList& segmentPoints;  ///< `_vertexesSegment`
  float capWidth = 0;              ///< untrimmed width of `_headTailFrame`
  float thickness = 0;             ///< `_curve_height_result`
  TerrainRenderMode mode = TerrainRenderMode::TANGENT_MODE;
  Vec3 nodeScale{1, 1, 1};         ///< the terrain node's local scale
  Vec3 capNodeScale{1, 1, 1};      ///< the cap node's own scale (the head consults it, the tail not)
};

/// None when the curve has no two distinct finite segment points at that end, or the sizes are
/// not finite; the component then warns and the cap node keeps its previous mesh.
std::optional<CapQuad> buildHeadCap(const CapInput& input);
std::optional<CapQuad> buildTailCap(const CapInput& input);

}  // namespace vl
