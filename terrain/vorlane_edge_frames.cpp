// The edge frames of a Vorlane: one part of the strip's renderer per distinct usable frame, in
// the list's order, each drawing the stretches whose direction its ranges hold with its own
// material (one draw call per frame). A part whose frame draws nothing in the current shape keeps
// an empty mesh, so that a drag which turns a stretch in and out of a range makes no mesh.
#include "engine/core/log.h"
#include "engine/ui/mesh_renderer.h"
#include "geometry/builders/mesh_sprite_builder.h"
#include "geometry/components/mesh_sprite.h"
#include "terrain/builders/edge_frames.h"
#include "terrain/builders/strip_mesh.h"
#include "terrain/vorlane.h"

namespace vl {

bool Vorlane::drawEdgeFrames(MeshData& own) {
  // The usable frames in list order (group g ↔ frames[g − 1]) and each range's group.
  std::vector<const SpriteFrame*> frames;
  std::vector<AngleRange> ranges;
  std::vector<uint32_t> rangeGroups;
  for (const AngleFrame& entry : _edgeFrames) {
    const auto* frame = dynamic_cast<const SpriteFrame*>(entry.frame.get());
    if (!frame) continue;  // the rule lets none in; a frame may still be swapped underneath
    if (!isPowerOfTwoSize(frame->width()) || !isPowerOfTwoSize(frame->height())) {
      warn(nodeName(), " Vorlane: the edge frame ", frame->name, " is ", frame->width(), " × ", frame->height(),
           ", not powers of two; its stretches are drawn with the terrain frame");
      continue;
    }
    uint32_t group = 0;
    for (size_t g = 0; g < frames.size() && !group; ++g)
      if (frames[g] == frame) group = static_cast<uint32_t>(g + 1);
    if (!group) {
      frames.push_back(frame);
      group = static_cast<uint32_t>(frames.size());
    }
    ranges.push_back({entry.from, entry.to});
    rangeGroups.push_back(group);
  }

  // The parts: one per frame. A change of their count drops the corner pieces' parts after them,
  // which the refresh makes again.
  if (edgeFrameParts_ != frames.size()) {
    renderer->resizeParts(frames.size());
    edgeFrameParts_ = frames.size();
  }
  if (frames.empty()) return false;

  const std::vector<uint32_t> groups = segmentGroups(_vertexesSegment, ranges, rangeGroups);
  // A bevelled kink gives its point a second pair: each point's last pair, counted on.
  std::vector<uint32_t> lastPair;
  if (!stripBevels_.empty() && _renderMode != TerrainRenderMode::VERTICAL_MODE) {
    lastPair.resize(_vertexesSegment.size());
    std::size_t extra = 0, next = 0;
    for (std::size_t i = 0; i < lastPair.size(); ++i) {
      while (next < stripBevels_.size() && stripBevels_[next] == i) ++extra, ++next;
      lastPair[i] = static_cast<uint32_t>(i + extra);
    }
  }
  const bool fits = outlineFitsSegments(_vertexes.size(), groups.size(), _renderMode, lastPair);
  const std::vector<FrameStretch> stretches = fits ? stretchesOf(groups) : std::vector<FrameStretch>{};
  const bool split = stretches.size() > 1 || (stretches.size() == 1 && stretches[0].group != 0);

  for (size_t g = 0; g < frames.size(); ++g) {
    const SpriteFrame& frame = *frames[g];
    if (frame.texture) frame.texture->setWrapMode(WrapMode::Repeat, WrapMode::Repeat);  // tiled, as the strip's
    framePart(g, frame);

    MeshData part;
    if (split) {
      StretchMesh m = stretchMesh(_vertexes, _renderMode, stretches, static_cast<uint32_t>(g + 1),
                                  {_renderUVMode, frame.width(), frame.height(), _curve_height_result, _updownFix,
                                   isMirroredScale(node()->scale()), !segmentKinks_.empty()},
                                  lastPair);
      part = {std::move(m.positions), std::move(m.uvs), std::move(m.indices)};
    }
    renderer->setPartMeshData(g, std::move(part));  // in place; empty: nothing drawn
  }
  if (!split) return false;

  StretchMesh part = stretchMesh(_vertexes, _renderMode, stretches, 0,
                                {_renderUVMode, _curve_width, _curve_height, _curve_height_result, _updownFix,
                                 isMirroredScale(node()->scale()), !segmentKinks_.empty()},
                                lastPair);
  own = {std::move(part.positions), std::move(part.uvs), std::move(part.indices)};
  return true;
}

}  // namespace vl
