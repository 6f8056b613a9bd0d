// The strip half of the library: curve, band, caps and ring fill, each a checked call into the
// terrain builders the engine's component runs.
#include "vorlane/strip.h"

#include <cmath>

#include "geometry/builders/mesh_sprite_builder.h"
#include "geometry/library/boundary.h"
#include "terrain/builders/caps.h"
#include "terrain/builders/strip_mesh.h"

namespace vorlane {
namespace {

using detail::refused;

// Cap texture coordinates arrive as a flat u, v list and are paired here, while positions are
// already points; both keep their order so that positions[i] still belongs to uvs[i].
Mesh capMesh(const vl::CapQuad& quad) {
  Mesh mesh;
  mesh.positions = detail::fromPointList(quad.positions);
  for (std::size_t i = 0; i + 1 < quad.uvs.size(); i += 2) mesh.uvs.push_back(Point{quad.uvs[i], quad.uvs[i + 1]});
  mesh.indices.assign(quad.indices.begin(), quad.indices.end());
  return mesh;
}

// The first failing check decides the status: a thickness of 0 with a texture width of 0 is
// answered with BadParameter. The Strip is filled only after the band has been built, so each
// refusal returns one without geometry.
Strip buildStripChecked(const std::vector<Point>& controlPoints, const StripOptions& options) {
  if (auto r = detail::checkPositive(options.thickness, "thickness")) return refused<Strip>(*r);
  if (auto r = detail::checkPositive(options.textureWidth, "texture width", Status::BadTextureSize)) return refused<Strip>(*r);
  if (auto r = detail::checkPositive(options.textureHeight, "texture height", Status::BadTextureSize))
    return refused<Strip>(*r);
  if (auto r = detail::checkPoints({options.offset}, "offset")) return refused<Strip>(*r);
  // Zero is allowed here, unlike for the other sizes, because it means no caps. The negated
  // comparison also catches NaN, which fails every ordering test, and isfinite catches infinity.
  // All of these give BadParameter.
  if (!(options.capWidth >= 0) || !std::isfinite(options.capWidth))
    return refused<Strip>({Status::BadParameter, "cap width must be 0 or more"});

  detail::CheckedCurve curve =
      detail::sampleChecked(controlPoints, options.curve.steps, options.curve.closed, 2);
  if (curve.refusal) return refused<Strip>(*curve.refusal);

  const vl::TerrainRenderMode mode = detail::toRenderMode(options.mode);
  // Mirroring is passed on as a node scale of -1 in x, and the band and the caps receive the same
  // scale so that they agree.
  const vl::Vec3 scale{options.mirrored ? -1.f : 1.f, 1, 1};
  vl::StripMeshInput input;
  input.outline = vl::StripOutlineInput{curve.points, vl::Vec3{options.offset.x, options.offset.y, 0}, mode,
                                        options.thickness, vl::OutlineOptions{options.curve.steps, options.curve.closed}};
  input.uvMode = options.texture == TextureMode::Length ? vl::TerrainUVRenderMode::UV_REPEAT_LENGTH
                                                        : vl::TerrainUVRenderMode::UV_REPEAT_GRID;
  input.frameWidth = options.textureWidth;
  input.frameHeight = options.textureHeight;
  input.updownFix = options.flipV;
  input.nodeScale = scale;
  const vl::StripMesh band = vl::buildStripMesh(input);
  // The curve has passed its own checks by now, but the builder can still refuse, for instance
  // when a huge finite thickness makes the vertices overflow.
  switch (band.status) {
    case vl::StripMeshStatus::Ok: break;
    case vl::StripMeshStatus::TooFewSegmentPoints:
      return refused<Strip>({Status::TooFewPoints, "the curve has fewer than 2 distinct points"});
    case vl::StripMeshStatus::BadFrameSize: return refused<Strip>({Status::BadTextureSize, "bad texture size"});
    case vl::StripMeshStatus::NonFinite:
      return refused<Strip>({Status::NonFiniteResult, "the band's vertices would not be finite"});
  }

  Strip strip;
  strip.curve = detail::fromPointList(curve.points);
  // Positions come as x, y, z triples and texture coordinates as pairs, hence the different
  // strides. Four vertices arrive as 12 and 8 numbers and both become 4 points, which keeps the
  // indices valid for both lists.
  strip.band.positions = detail::fromFlat(band.positions, 3);
  strip.band.uvs = detail::fromFlat(band.uvs, 2);
  strip.band.indices = band.indices;
  // A closed curve has no ends to cap, so its capWidth is ignored.
  if (options.capWidth > 0 && !options.curve.closed) {
    // Caps are built from the sampled curve without options.offset, so an offset moves the band
    // and leaves the caps on the curve.
    const vl::CapInput caps{curve.points, options.capWidth, options.thickness, mode, scale, vl::Vec3{1, 1, 1}};
    // Each end is decided separately: a builder that returns nothing leaves that cap unset, and
    // the strip is still Ok.
    if (const auto head = vl::buildHeadCap(caps)) strip.headCap = capMesh(*head);
    if (const auto tail = vl::buildTailCap(caps)) strip.tailCap = capMesh(*tail);
  }
  return strip;
}

// Works on the ring's points as given, with no curve sampling, so a caller who wants a smooth edge
// passes the points from sampleCurve.
Fill fillRingChecked(const std::vector<Point>& ring, const FillOptions& options) {
  if (auto r = detail::checkPoints(ring, "point")) return refused<Fill>(*r);
  if (auto r = detail::checkPositive(options.textureWidth, "texture width", Status::BadTextureSize)) return refused<Fill>(*r);
  if (auto r = detail::checkPositive(options.textureHeight, "texture height", Status::BadTextureSize))
    return refused<Fill>(*r);
  if (ring.size() < 3) return refused<Fill>({Status::TooFewPoints, "a ring needs at least 3 points"});

  const vl::MeshSpriteGeometry geometry =
      vl::buildMeshSpriteGeometry(detail::toPointList(ring), options.textureWidth, options.textureHeight, options.flipV);
  // Whatever the builder's reason, a failure is reported as NonFiniteResult.
  if (geometry.status != vl::MeshSpriteStatus::Ok)
    return refused<Fill>({Status::NonFiniteResult, "the fill could not be built"});
  // The builder can succeed without producing a triangle; that case is separated here so that Ok
  // means there is something to draw.
  if (geometry.indices.empty()) return refused<Fill>({Status::Degenerate, "the ring encloses no area"});
  Fill fill;
  fill.mesh.positions = detail::fromFlat(geometry.positions, 3);
  fill.mesh.uvs = detail::fromFlat(geometry.uvs, 2);
  fill.mesh.indices = geometry.indices;
  return fill;
}

}  // namespace

Curve sampleCurve(const std::vector<Point>& controlPoints, const CurveOptions& options) noexcept {
  return detail::guarded<Curve>([&] {
    // A minimum of 0 points turns off both the count test and the one-spot test, so a curve too
    // short for a band can still be sampled. buildStrip asks for 2.
    detail::CheckedCurve curve = detail::sampleChecked(controlPoints, options.steps, options.closed, 0);
    if (curve.refusal) return refused<Curve>(*curve.refusal);
    Curve out;
    out.points = detail::fromPointList(curve.points);
    return out;
  });
}

// A failed allocation comes back as OutOfMemory and other exceptions as NonFiniteResult. The
// lambda may capture by reference because guarded runs it before returning.
Strip buildStrip(const std::vector<Point>& controlPoints, const StripOptions& options) noexcept {
  return detail::guarded<Strip>([&] { return buildStripChecked(controlPoints, options); });
}

Fill fillRing(const std::vector<Point>& ring, const FillOptions& options) noexcept {
  return detail::guarded<Fill>([&] { return fillRingChecked(ring, options); });
}

}  // namespace vorlane
