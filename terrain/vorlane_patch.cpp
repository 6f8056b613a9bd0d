// The refresh of what moved. A Catmull-Rom segment stands on four control points, so a moved
// marker changes the two segments on each side of it and no other: those are sampled again, and
// only their stretch of the outline (with the bend repair, which may also cut ribs far off),
// texture coordinates and mesh is rebuilt, the mesh changed in place. A follower holding its
// target's very points takes the same stretch. Width scales and sharp points come along (the
// styles must be those of the last build). Everything else (another number of markers, a field,
// a point's style, edge frames, a change that reaches over a third of the strip, or anything the
// stretch cannot tell) is the whole refresh. Either way the strip ends up bit for bit as a whole refresh makes it.
#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/splice.h"
#include "terrain/builders/outline.h"
#include "terrain/builders/point_widths.h"
#include "terrain/builders/sampling.h"
#include "terrain/builders/strip_mesh.h"
#include "terrain/vorlane.h"

namespace vl {
namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(const Vec3& a, const Vec3& b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z); }

}  // namespace

bool Vorlane::sameStripSettings(const StripSettings& a, const StripSettings& b) {
  return a.mode == b.mode && a.uvMode == b.uvMode && sameBits(a.thickness, b.thickness) &&
         sameBits(a.frameWidth, b.frameWidth) && sameBits(a.frameHeight, b.frameHeight) && sameBits(a.offset, b.offset) &&
         a.smoothness == b.smoothness && a.closed == b.closed && a.updownFix == b.updownFix && a.mirrored == b.mirrored;
}

namespace {

/// Above this share of the strip's segments a change is rebuilt whole: the patch would cost about
/// as much.
constexpr std::size_t kMostOfTheStrip = 3;

}  // namespace

Vorlane::StripSettings Vorlane::currentStripSettings() const {
  return {_renderMode,  _renderUVMode,       _curve_height_result, _curve_width, _curve_height, planarOffset(_offset),
          _smoothness, _headTailCloseOnoff, _updownFix,           node() && isMirroredScale(node()->scale())};
}

void Vorlane::rememberStripBuild(StripMesh& mesh) {
  const Mesh* made = renderer ? renderer->mesh().get() : nullptr;
  if (!made) return;
  stripBuild_ = StripBuild{currentStripSettings(), std::move(mesh.repairedFrom), std::move(mesh.lengthRun), {},
                           std::move(mesh.parallelPoints), _pointStyles, std::move(mesh.foldSearches), made,
                           made->revision()};
}

bool Vorlane::patchWhatMoved(std::optional<OutlinePatch>& made) {
  if (!segmentSource_ || !stripBuild_ || !renderer || stripBuild_->styles != _pointStyles) return false;
  SegmentSource& source = *segmentSource_;
  const std::size_t n = _controlPoints.size();
  if (source.controlPoints.size() != n || source.steps != _smoothness || source.closed != _headTailCloseOnoff ||
      _smoothness < 1 || n < 4)
    return false;
  const std::size_t segments = source.stepCounts.size();
  if (segments != (_headTailCloseOnoff ? n : n - 1)) return false;

  // The moved control points, and the segments that stand on them (j − 2 … j + 1).
  std::size_t firstMoved = n, lastMoved = 0;
  for (std::size_t j = 0; j < n; ++j)
    if (!sameBits(source.controlPoints[j], _controlPoints[j])) {
      firstMoved = std::min(firstMoved, j);
      lastMoved = j + 1;
    }
  if (firstMoved == n) return false;  // nothing moved: an asked-for refresh builds everything
  const auto signedFirst = static_cast<long>(firstMoved) - 2, signedLast = static_cast<long>(lastMoved) + 1;
  // A ring's change round its seam is rebuilt whole.
  if (_headTailCloseOnoff && (signedFirst < 0 || signedLast > static_cast<long>(segments))) return false;
  const std::size_t firstSegment = static_cast<std::size_t>(std::max(signedFirst, 0L));
  const std::size_t lastSegment = std::min(static_cast<std::size_t>(signedLast), segments);
  if ((lastSegment - firstSegment) * kMostOfTheStrip > segments) return false;

  std::optional<SegmentRun> run =
      sampleSegmentRun(_controlPoints, _smoothness, _headTailCloseOnoff, firstSegment, lastSegment, _pointStyles);
  if (!run) return false;
  // The samples segment i gives follow the one it starts on (segment 0 gives that one too).
  std::size_t startOfRun = 1;
  for (std::size_t i = 0; i < firstSegment; ++i) startOfRun += source.stepCounts[i];
  std::size_t oldRun = 0;
  for (std::size_t i = firstSegment; i < lastSegment; ++i) oldRun += source.stepCounts[i];
  const std::size_t first = firstSegment == 0 ? 0 : startOfRun, removed = oldRun + (firstSegment == 0 ? 1 : 0);
  if (first + removed > _vertexesSegment.size()) return false;
  if (_vertexesSegment.size() - removed + run->points.size() > kMaxSegmentPoints) return false;

  const SampleSplice splice{static_cast<uint32_t>(first), static_cast<uint32_t>(removed),
                            static_cast<uint32_t>(run->points.size())};
  PointList previous(_vertexesSegment.begin() + static_cast<std::ptrdiff_t>(first),
                     _vertexesSegment.begin() + static_cast<std::ptrdiff_t>(first + removed));
  spliceRange<Vec3>(_vertexesSegment, first, removed, run->points);
  // The run's step counts in place (the width scales are read along them), put back when refused.
  const auto counts = source.stepCounts.begin() + static_cast<std::ptrdiff_t>(firstSegment);
  const std::vector<uint32_t> previousCounts(counts, counts + static_cast<std::ptrdiff_t>(run->stepCounts.size()));
  std::copy(run->stepCounts.begin(), run->stepCounts.end(), counts);
  // The kinks stand where their segments start, which the run may have moved.
  const bool sharp = !segmentKinks_.empty();
  std::vector<uint32_t> previousKinks;
  if (sharp) {
    previousKinks = segmentKinks_;
    segmentKinks_ = kinksAlong(_pointStyles, _headTailCloseOnoff, source.stepCounts);
  }
  if (!patchMeshAlong(splice, firstSegment, lastSegment, made)) {
    spliceRange<Vec3>(_vertexesSegment, first, run->points.size(), previous);
    std::copy(previousCounts.begin(), previousCounts.end(), counts);
    if (sharp) segmentKinks_ = std::move(previousKinks);
    return false;
  }
  std::copy(_controlPoints.begin() + static_cast<std::ptrdiff_t>(firstMoved),
            _controlPoints.begin() + static_cast<std::ptrdiff_t>(lastMoved),
            source.controlPoints.begin() + static_cast<std::ptrdiff_t>(firstMoved));
  ++sampleSerial_;
  ++stretchRefreshes_;
  lastStretch_ = Stretch{firstMoved, lastMoved, firstSegment, lastSegment, splice};
  log(nodeName(), " Vorlane: ", _vertexesSegment.size(), " segment points");
  return true;
}

void Vorlane::followStretch(const Vorlane& target) {
  const bool takesStretch = !pendingStretch_ && target.lastStretch_ && followedSerial_ + 1 == target.sampleSerial_;
  followedSerial_ = target.sampleSerial_;
  if (!takesStretch) return;
  const Stretch& stretch = *target.lastStretch_;
  const SampleSplice& s = stretch.samples;
  const PointList& points = target._vertexesSegment;
  if (_controlPoints.size() != target._controlPoints.size() || stretch.lastControl > _controlPoints.size() ||
      s.first + s.removed > _vertexesSegment.size() || s.first + s.added > points.size() ||
      _vertexesSegment.size() - s.removed + s.added != points.size())
    return;
  // Only the stretch is taken; whether the rest is the target's too the comparison after this
  // tells (and takes everything when it is not).
  std::copy(target._controlPoints.begin() + static_cast<std::ptrdiff_t>(stretch.firstControl),
            target._controlPoints.begin() + static_cast<std::ptrdiff_t>(stretch.lastControl),
            _controlPoints.begin() + static_cast<std::ptrdiff_t>(stretch.firstControl));
  spliceRange<Vec3>(_vertexesSegment, s.first, s.removed,
                   std::span<const Vec3>(points).subspan(s.first, s.added));
  if (segmentSource_ && target.segmentSource_ &&
      segmentSource_->stepCounts.size() == target.segmentSource_->stepCounts.size() &&
      segmentSource_->controlPoints.size() == target.segmentSource_->controlPoints.size()) {
    const SegmentSource& theirs = *target.segmentSource_;
    std::copy(theirs.stepCounts.begin() + static_cast<std::ptrdiff_t>(stretch.firstSegment),
              theirs.stepCounts.begin() + static_cast<std::ptrdiff_t>(stretch.lastSegment),
              segmentSource_->stepCounts.begin() + static_cast<std::ptrdiff_t>(stretch.firstSegment));
    std::copy(theirs.controlPoints.begin() + static_cast<std::ptrdiff_t>(stretch.firstControl),
              theirs.controlPoints.begin() + static_cast<std::ptrdiff_t>(stretch.lastControl),
              segmentSource_->controlPoints.begin() + static_cast<std::ptrdiff_t>(stretch.firstControl));
  } else {
    segmentSource_.reset();
  }
  pendingStretch_ = stretch;
}

bool Vorlane::patchFollowedStretch(std::optional<OutlinePatch>& made) {
  if (!pendingStretch_) return false;
  const Stretch stretch = *pendingStretch_;
  pendingStretch_.reset();
  if (!stripBuild_) return false;
  // The step counts, when this strip still has them, were the followed strip's very sampling at
  // the last refresh, and the stretch brought them along with the points.
  if (!patchMeshAlong(stretch.samples, stretch.firstSegment, stretch.lastSegment, made)) return false;
  ++sampleSerial_;
  ++stretchRefreshes_;
  lastStretch_ = stretch;
  return true;
}

bool Vorlane::patchMeshAlong(const SampleSplice& splice, std::size_t firstSegment, std::size_t lastSegment,
                             std::optional<OutlinePatch>& made) {
  if (!stripBuild_ || !renderer || !_spFrame || stripBuild_->styles != _pointStyles) return false;
  StripBuild& build = *stripBuild_;
  const Mesh* mesh = renderer->mesh().get();
  if (!mesh || mesh != build.mesh || mesh->revision() != build.revision || mesh->destroyed() ||
      !sameStripSettings(build.settings, currentStripSettings()) || _controlPoints.size() < 2)
    return false;
  const StripSettings& settings = build.settings;

  StripOutline outline{OutlineStatus::Ok,
                       std::move(_vertexes),
                       static_cast<int>(build.parallelPoints.size()),
                       std::move(stripRepairedRibs_),
                       std::move(build.repairedFrom),
                       std::move(stripBevels_),
                       std::move(build.parallelPoints),
                       std::move(build.foldSearches)};
  // The width scales along the samples as they are now: the stretch's made again (none: the
  // build had none either).
  if (!segmentWidths_.empty()) {
    const std::vector<float> run =
        segmentSource_ ? segmentRunWidthScales(_pointStyles, segmentSource_->controlPoints.size(),
                                               segmentSource_->stepCounts, firstSegment, lastSegment)
                       : std::vector<float>{};
    if (run.size() != splice.added || splice.first + splice.removed > segmentWidths_.size()) return false;
    spliceRange<float>(segmentWidths_, splice.first, splice.removed, run);
    if (segmentWidths_.size() != _vertexesSegment.size()) return false;
  }
  const StripOutlineInput input{_vertexesSegment, _offset, settings.mode, settings.thickness,
                                {settings.smoothness, settings.closed, segmentKinks_, segmentWidths_}};
  const std::size_t before = outline.vertexes.size();
  std::optional<OutlinePatch> patch = patchStripOutline(input, splice, outline, &build.repairIndex);
  _vertexes = std::move(outline.vertexes);
  stripRepairedRibs_ = std::move(outline.repairedRibs);
  build.repairedFrom = std::move(outline.repairedFrom);
  build.parallelPoints = std::move(outline.parallelPoints);
  build.foldSearches = std::move(outline.foldSearches);
  stripBevels_ = std::move(outline.bevelledKinks);
  if (!patch) return false;
  const std::size_t after = _vertexes.size();

  // The stretch's positions and texture coordinates, then those of the vertices elsewhere that
  // changed (ribs the bend repair cuts anew, a ring's seam); with length UVs, every coordinate
  // from the first change on.
  const bool byLength = settings.uvMode == TerrainUVRenderMode::UV_REPEAT_LENGTH;
  uint32_t uvFirst = 0;
  std::vector<float> tail;
  if (byLength)
    tail = patchLengthUVs(_vertexes, *patch, settings.frameWidth, settings.frameHeight, settings.thickness,
                          settings.updownFix, build.lengthRun, &uvFirst, !segmentKinks_.empty());
  const auto positionsOf = [&](std::size_t first, std::size_t count) {
    std::vector<float> flat(3 * count);
    for (std::size_t i = 0; i < count; ++i) {
      const Vec3& p = _vertexes[first + i];
      flat[3 * i] = p.x, flat[3 * i + 1] = p.y, flat[3 * i + 2] = p.z;
    }
    return flat;
  };
  const auto uvsOf = [&](std::size_t first, std::size_t count) {
    std::vector<float> uvs(2 * count);
    if (byLength)
      std::copy_n(tail.begin() + 2 * static_cast<std::ptrdiff_t>(first - uvFirst), 2 * count, uvs.begin());
    else
      gridUVsInto(std::span<const Vec3>(_vertexes).subspan(first, count), settings.frameWidth, settings.frameHeight,
                  settings.updownFix, uvs.data());
    return uvs;
  };

  bool applied = true;
  {
    const std::vector<float> positions = positionsOf(patch->firstVertex, patch->addedVertices);
    const std::vector<float> uvs = uvsOf(patch->firstVertex, patch->addedVertices);
    MeshSplice change;
    change.first = patch->firstVertex;
    change.removed = patch->removedVertices;
    change.positions = positions;
    change.uvs = uvs;
    std::vector<uint32_t> indices;
    if (after != before) {
      // Triangle t stands on vertices t … t + 2 in a pattern of t alone: the common ones stay.
      const std::size_t kept = std::min(before, after) >= 2 ? std::min(before, after) - 2 : 0;
      indices = stripIndicesFrom(kept, after, settings.mirrored);
      change.indexFirst = static_cast<uint32_t>(3 * kept);
      change.indices = indices;
    }
    if (byLength && !tail.empty()) {
      change.uvFirst = uvFirst;
      change.tailUVs = tail;
    }
    applied = renderer->spliceMesh(change);
  }
  const IndexSpan stretchSpan{patch->firstVertex, patch->firstVertex + patch->addedVertices};
  for (const IndexSpan& s : patch->changed.spans) {
    if (!applied) break;
    // The parts of the span outside the stretch.
    for (const IndexSpan part : {IndexSpan{s.first, std::min(s.last, stretchSpan.first)},
                                 IndexSpan{std::max(s.first, stretchSpan.last), s.last}}) {
      if (part.first >= part.last) continue;
      const std::vector<float> positions = positionsOf(part.first, part.last - part.first);
      const std::vector<float> uvs = uvsOf(part.first, part.last - part.first);
      MeshSplice change;
      change.first = part.first;
      change.removed = part.last - part.first;
      change.positions = positions;
      change.uvs = uvs;
      applied = renderer->spliceMesh(change);
      if (!applied) break;
    }
  }
  if (!applied) {
    // Refused (the console says why): the next refresh builds everything again.
    stripBuild_.reset();
    return false;
  }
  build.revision = mesh->revision();
  stripOutlineCurrent_ = true;
  made = std::move(patch);
  return true;
}

}  // namespace vl
