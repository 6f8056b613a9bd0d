// corner_pieces.h — the quads drawn where two stretches of a strip meet at a sharp point.
//
// One quad per kink (SegmentSampling::kinks) of the kind whose frame the strip has: an outer
// corner where the band's upper side (the curve's left, the side the texture's top runs along) is
// outside the turn, as on a hilltop; an inner corner where it is inside, as in a valley. The quad
// is centred on the band at the corner, its height the band's thickness across the band along the
// turn's bisector (upright in VERTICAL_MODE, which hangs the band straight down), its width that
// height times the frame's width / height, so that the frame is not stretched:
//
//        TL ───────── TR      u: the bisector of the two stretches' left normals (up: the
//        │      ↑ u    │        band's upper side); r: u turned clockwise (along the travel)
//        │   corner ─→ r      TL, BL, TR, BR as the caps' C, D, A, B, with their texture
//        BL ───────── BR        coordinates (0,0) (0,1) (1,0) (1,1)
//
// The offset is applied as the band applies it. A kink with no turn (its stretches in one line)
// or no distinct neighbour gets no quad.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "terrain/builders/terrain_modes.h"

namespace vl {

enum class CornerKind { Inner, Outer };

struct CornerPiece {
  CornerKind kind = CornerKind::Outer;
  std::array<Vec3, 4> positions;  ///< TL, BL, TR, BR
};

struct CornerInput {
  std::span<const Vec3> segmentPoints;  ///< `_vertexesSegment`
  std::span<const uint32_t> kinks;      ///< of those points, ascending
  TerrainRenderMode mode = TerrainRenderMode::TANGENT_MODE;
  float thickness = 0;                  ///< `_curve_height_result`
  Vec3 offset;                          ///< `_offset` (planarOffset)
  bool closed = false;                  ///< a ring: the neighbours of its first point wrap
  /// Width / height of each kind's frame; 0 (or not finite): that kind is not wanted.
  float innerAspect = 0, outerAspect = 0;
};

/// The pieces in kink order; none with a non-finite corner.
std::vector<CornerPiece> buildCornerPieces(const CornerInput& input);

struct CornerMeshData {
  std::vector<float> positions;   ///< 3 per vertex
  std::vector<float> uvs;         ///< 2 per vertex
  std::vector<uint32_t> indices;  ///< 6 per quad (capIndices)
};

/// The pieces of `kind` as one mesh: one draw per kind of corner.
CornerMeshData cornerMesh(std::span<const CornerPiece> pieces, CornerKind kind, bool mirrored);

}  // namespace vl
