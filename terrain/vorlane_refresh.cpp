// The full refresh of a Vorlane and the parts it runs: material, mesh, caps, ring fill and
// collider. Every check that fails logs and stops; what was built before stays in place.
#include <cmath>
#include <cstring>
#include <optional>
#include <span>

#include "engine/assets/mesh.h"
#include "engine/core/log.h"
#include "engine/physics2d/components/collider_2d.h"
#include "engine/ui/mesh_renderer.h"
#include "engine/ui/ui_opacity.h"
#include "geometry/builders/mesh_sprite_builder.h"
#include "geometry/components/mesh_sprite.h"
#include "terrain/builders/caps.h"
#include "terrain/builders/collider_points.h"
#include "terrain/builders/corner_pieces.h"
#include "terrain/builders/outline.h"
#include "terrain/builders/point_widths.h"
#include "terrain/builders/strip_mesh.h"
#include "terrain/vorlane.h"
#include "terrain/vorlane_collider_binding.h"

namespace vl {

void Vorlane::_refreshAll() {
  if (!node()) return;
  const std::string who = nodeName();

  renderer = node()->getComponent<MeshRenderer>();
  if (!renderer) {
    warn("MeshRenderer component not found!");
    return;
  }
  if (!node()->getComponent<UIMeshRenderer>()) node()->addComponent<UIMeshRenderer>();
  if (oldPartNodes_) removeOldPartNodes();
  if (node()->getComponents<Vorlane>().size() > 1)
    error(who, " carries more than one Vorlane component; keep only one per node");
  if (!_spFrame) {
    warn(" (The [Terrain Texture] has not been specified yet, drag in the default [terrain-ground] texture of the plugin!)");
    return;
  }
  if (!_spEffectAsset) {
    warn(who, " Vorlane: no effect asset set (use ../vorlane/vorlane-sprite); the strip is not rebuilt");
    return;
  }

  _curve_height = _spFrame->height();
  _curve_width = _spFrame->width();
  // A zero size fails too: it would pass w AND (w − 1) and then divide every texture coordinate by 0.
  if (!isPowerOfTwoSize(_curve_width)) {
    warn(who, " Vorlane: the terrain texture width ", _curve_width, " is not a power of two; the strip is not rebuilt");
    return;
  }
  if (!isPowerOfTwoSize(_curve_height)) {
    warn(who, " Vorlane: the terrain texture height ", _curve_height, " is not a power of two; the strip is not rebuilt");
    return;
  }

  if (!_gizmotag) warn(who, " Vorlane: no marker image (gizmotag) set; control points cannot be edited");
  if (node()->getComponent<UIOpacity>())
    warn(who, " Vorlane: a UIOpacity on the terrain node is not supported by the terrain mesh; remove it");

  _updateMaterial();

  const bool following = _syncOnOff && _syncTarget.lock();
  bool patched = false;
  std::optional<OutlinePatch> stripPatch;
  if (!following) {
    patched = patchWhatMoved(stripPatch);
    if (!patched) {
      PointList segment = _generateSegmentVertex(_smoothness);
      if (lastTooMany_ > 0) return;  // said by the sampling
      if (lastSkippedUnusable_ > 0 || segment.size() < 2) {
        warn(who, " Vorlane: the control points give no usable curve (", _controlPoints.size(),
             " points, ", lastSkippedUnusable_, " unusable); the previous strip stays");
        return;
      }
      _vertexesSegment = std::move(segment);
      segmentKinks_ = std::move(sampledKinks_);
      ++sampleSerial_;
      lastStretch_.reset();
      if (lastStepCounts_) {
        if (!segmentSource_) segmentSource_.emplace();
        segmentSource_->controlPoints.assign(_controlPoints.begin(), _controlPoints.end());
        segmentSource_->steps = _smoothness;
        segmentSource_->closed = _headTailCloseOnoff;
        segmentSource_->stepCounts.swap(*lastStepCounts_);
        lastStepCounts_.reset();
      } else {
        segmentSource_.reset();
      }
    }
    if (!patched) updateSegmentWidths();  // a patch brought them along
    _updateHeadTail();
    if (_headTailCloseOnoff && _innerMeshSprite.lock()) fillRing();
  }

  if (following) {
    patched = patchFollowedStretch(stripPatch);
    // The followed strip's step counts fit only its very points; a chain of followers passes
    // them on.
    if (!patched) {
      // Lists taken whole: a follower of this one takes them whole too.
      ++sampleSerial_;
      lastStretch_.reset();
      if (const SegmentSource* source = followedSegmentSource())
        segmentSource_ = *source;
      else
        segmentSource_.reset();
    }
    if (!patched) updateSegmentWidths();
  }

  if (!_vertexesSegment.empty()) {
    if (!patched) _updateMesh();
    updateCorners();
    generatePhysicData(segmentSource_ ? &segmentSource_->stepCounts : nullptr,
                       patched && lastStretch_ ? &lastStretch_->samples : nullptr, stripPatch ? &*stripPatch : nullptr);
    stripOutlineCurrent_ = false;
  }
}

void Vorlane::updateSegmentWidths() {
  // Known only for samples that are a sampling of these control points (a followed strip's, when
  // it samples the same points alike); otherwise the band keeps its one thickness.
  if (segmentSource_)
    segmentWidths_ = segmentWidthScales(_pointStyles, segmentSource_->controlPoints.size(), segmentSource_->stepCounts,
                                        _vertexesSegment.size());
  else
    segmentWidths_.clear();
}

void Vorlane::_updateMaterial() {
  if (!_spFrame || !renderer) return;
  _curve_height_result = _thickness != 0 ? _thickness : _curve_height;
  _curve_collider_thickness = _physicsThickness != 0 ? _physicsThickness : _curve_height;
  // This changes the shared texture for every user of it, as intended: the strip tiles it.
  if (_spFrame->texture) _spFrame->texture->setWrapMode(WrapMode::Repeat, WrapMode::Repeat);
  auto mat = ensureEffectMaterial(*renderer, _spEffectAsset);
  mat->setProperty("mainTexture", _spFrame->texture);
  mat->setProperty("altlasUV", frameAltlasUV(*_spFrame));
}

std::vector<float> Vorlane::_calculateVertexes() {
  StripOutline outline = buildStripOutline(
      {_vertexesSegment, _offset, _renderMode, _curve_height_result, {_smoothness, _headTailCloseOnoff, segmentKinks_, segmentWidths_}});
  if (outline.status != OutlineStatus::Ok) {
    if (outline.status == OutlineStatus::TooFewSegmentPoints)
      warn(nodeName(), " count of subdivided points is less than 2");
    return {};
  }
  _vertexes = std::move(outline.vertexes);
  return flattenPositions(_vertexes);
}

void Vorlane::_updateMesh() {
  stripOutlineCurrent_ = false;
  const std::string who = nodeName();
  if (!renderer) return;
  if (!_spFrame || _controlPoints.size() < 2) {
    warn(who, " Vorlane: a strip needs a terrain texture and at least 2 control points; the previous mesh stays");
    return;
  }
  StripMeshInput input{{_vertexesSegment, _offset, _renderMode, _curve_height_result,
                         {_smoothness, _headTailCloseOnoff, segmentKinks_, segmentWidths_}},
                        _renderUVMode,
                        _curve_width,
                        _curve_height,
                        _updownFix,
                        node()->scale()};
  // A strip with edge frames may be drawn wholly in parts: its own arrays wait until it is not.
  input.arrays = _edgeFrames.empty() && edgeFrameParts_ == 0;
  StripMesh mesh = buildStripMesh(input);
  for (int i = 0; i < mesh.parallelJoints; ++i) log(who, " Vorlane: parallel edges at a joint, plain offset used");
  switch (mesh.status) {
    case StripMeshStatus::Ok:
      break;
    case StripMeshStatus::TooFewSegmentPoints:
      warn(who, " count of subdivided points is less than 2");
      return;
    case StripMeshStatus::BadFrameSize:
      warn(who, " Vorlane: the terrain frame size cannot tile; the previous mesh stays");
      return;
    case StripMeshStatus::NonFinite:
      warn(who, " Vorlane: the outline would not be finite; the previous mesh stays");
      return;
  }
  _vertexes = std::move(mesh.vertexes);
  stripRepairedRibs_ = std::move(mesh.repairedRibs);
  stripOutlineCurrent_ = true;
  // In place while the strip has a mesh: its GPU buffers stay and are refilled. A refused mesh
  // (the console says why) leaves the old one.
  stripBuild_.reset();
  stripBevels_ = std::move(mesh.bevelledKinks);
  MeshData strip;
  if (input.arrays || !drawEdgeFrames(strip)) {
    if (!input.arrays) {  // the arrays are made from the outline, now `_vertexes`
      mesh.vertexes = std::move(_vertexes);
      addStripArrays(mesh, input);
      _vertexes = std::move(mesh.vertexes);
    }
    strip = {std::move(mesh.positions), std::move(mesh.uvs), std::move(mesh.indices)};
  }
  // A strip that edge frames draw has more than one mesh: it is rebuilt whole, never patched.
  if (renderer->setMeshData(std::move(strip)) && _edgeFrames.empty())
    rememberStripBuild(mesh);
}

void Vorlane::_updateHeadTail() {
  _updateHead();
  _updateTail();
}

void Vorlane::_updateHead() { updateCap(true); }
void Vorlane::_updateTail() { updateCap(false); }

MeshRenderer* Vorlane::framedChild(Node*& child, const char* name, const SpriteFrame& frame) {
  if (!child) {
    auto created = Node::create(name);
    node()->addChild(created);
    child = created.get();
  }
  // Drawn over the band and its parts, under the markers.
  child->setSiblingIndex(0);
  child->setPosition({0, 0, child->position().z});
  auto* childRenderer = child->getComponent<MeshRenderer>();
  if (!childRenderer) childRenderer = child->addComponent<MeshRenderer>();
  if (!child->getComponent<UIMeshRenderer>()) child->addComponent<UIMeshRenderer>();
  auto mat = childRenderer->getMaterial(0);
  if (!mat) mat = ensureEffectMaterial(*childRenderer, _spEffectAsset);
  mat->setProperty("mainTexture", frame.texture);
  mat->setProperty("altlasUV", frameAltlasUV(frame));
  return childRenderer;
}

void Vorlane::updateCap(bool head) {
  const char* name = head ? kHeadNodeName : kTailNodeName;
  Node* cap = liveChild(name);
  if (!_headTailFixedOnOff) {
    if (cap) cap->destroy();
    return;
  }
  if (!_headTailFrame) {
    warn(head ? " (Please set the head/tail texture)" : " (Please set the head/tail texture for the tail)");
    return;
  }
  // The cap's own texture keeps its wrap mode: the quad spans the frame exactly once.
  MeshRenderer* capRenderer = framedChild(cap, name, *_headTailFrame);

  // As thick as the band's end.
  const float endWidth = segmentWidths_.empty() ? 1.0f : head ? segmentWidths_.front() : segmentWidths_.back();
  const CapInput input{_vertexesSegment, _headTailFrame->width(), _curve_height_result * endWidth, _renderMode,
                       node()->scale(), cap->scale()};
  const std::optional<CapQuad> quad = head ? buildHeadCap(input) : buildTailCap(input);
  if (!quad) {
    warn(nodeName(), " Vorlane: the curve has no two distinct points at its ", head ? "head" : "tail",
         "; the cap keeps its previous shape");
    return;
  }
  MeshData data;
  for (const Vec3& p : quad->positions) data.positions.insert(data.positions.end(), {p.x, p.y, p.z});
  data.uvs.assign(quad->uvs.begin(), quad->uvs.end());
  data.indices.assign(quad->indices.begin(), quad->indices.end());
  capRenderer->setMeshData(std::move(data));  // in place, as the strip's; refused: the old quad stays
}

void Vorlane::framePart(size_t index, const SpriteFrame& frame) {
  std::shared_ptr<Material> mat = renderer->parts()[index].material;
  if (!mat || mat->effectAsset() != _spEffectAsset) {
    mat = std::make_shared<Material>();
    mat->initialize({_spEffectAsset, {{"USE_TEXTURE", true}}});
    renderer->setPartMaterial(index, mat);
  }
  mat->setProperty("mainTexture", frame.texture);
  mat->setProperty("altlasUV", frameAltlasUV(frame));
}

void Vorlane::removeOldPartNodes() {
  oldPartNodes_ = false;
  std::vector<Node*> old;
  for (const auto& child : node()->children())
    if (child->name().starts_with(kEdgeFramePrefix) || child->name() == kInnerCornersNodeName ||
        child->name() == kOuterCornersNodeName)
      old.push_back(child.get());
  for (Node* child : old) child->destroy();  // outside the loop: without an engine it is at once
}

void Vorlane::updateCorners() {
  const bool wanted = !segmentKinks_.empty() && (_innerCornerFrame || _outerCornerFrame);
  const size_t first = edgeFrameParts_;
  if (!wanted) {
    if (renderer->parts().size() > first) renderer->resizeParts(first);
    return;
  }
  const auto aspect = [](const std::shared_ptr<SpriteFrame>& f) {
    return f && f->height() > 0 ? f->width() / f->height() : 0.0f;
  };
  const std::vector<CornerPiece> pieces =
      buildCornerPieces({_vertexesSegment, segmentKinks_, _renderMode, _curve_height_result, _offset,
                         _headTailCloseOnoff, aspect(_innerCornerFrame), aspect(_outerCornerFrame)});
  if (renderer->parts().size() != first + 2) renderer->resizeParts(first + 2);
  for (const CornerKind kind : {CornerKind::Outer, CornerKind::Inner}) {
    const bool outer = kind == CornerKind::Outer;
    const std::shared_ptr<SpriteFrame>& frame = outer ? _outerCornerFrame : _innerCornerFrame;
    const size_t part = first + (outer ? kOuterCornersPart : kInnerCornersPart);
    CornerMeshData data;
    if (frame) {
      data = cornerMesh(pieces, kind, isMirroredScale(node()->scale()));
      framePart(part, *frame);
    }
    // In place; empty: nothing drawn.
    renderer->setPartMeshData(part, {std::move(data.positions), std::move(data.uvs), std::move(data.indices)});
  }
}

void Vorlane::fillRing() {
  auto fill = _innerMeshSprite.lock();
  if (!fill || !fill->node()) return;
  // Only the position is aligned; the fill node's rotation and scale stay the author's.
  fill->node()->setWorldPosition(node()->worldPosition());
  fill->setVertexes(_vertexesSegment);
}

namespace {

/// The same number down to the sign of a zero, so that outlines of the two are the same bits.
/// NaN is never the same (its outline would not be reused anyway).
bool sameBits(float a, float b) { return a == b && std::signbit(a) == std::signbit(b); }

}  // namespace

namespace {

/// The spans where `now` differs from `before` down to the bits, as a change of the one to the
/// other; none when their counts differ (or there are no points).
std::optional<OutlineChange> differingPoints(std::span<const Vec2> before, std::span<const Vec2> now) {
  if (before.size() != now.size() || now.empty()) return std::nullopt;
  OutlineChange change{static_cast<uint32_t>(now.size()), {}};
  const auto same = [&](std::size_t i) { return std::memcmp(&before[i], &now[i], sizeof(Vec2)) == 0; };
  for (std::size_t i = 0; i < now.size();) {
    if (same(i)) {
      ++i;
      continue;
    }
    const std::size_t first = i;
    while (i < now.size() && !same(i)) ++i;
    change.spans.push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(i)});
  }
  return change;
}

bool sameCoordinates(const PointList& a, const PointList& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!sameBits(a[i].x, b[i].x) || !sameBits(a[i].y, b[i].y) || !sameBits(a[i].z, b[i].z)) return false;
  return true;
}

}  // namespace

const Vorlane::SegmentSource* Vorlane::followedSegmentSource() const {
  auto targetNode = _syncTarget.lock();
  const Vorlane* target = targetNode ? targetNode->getComponent<Vorlane>() : nullptr;
  if (!target || target == this || !target->segmentSource_) return nullptr;
  const SegmentSource& source = *target->segmentSource_;
  if (source.steps != _smoothness || source.closed != _headTailCloseOnoff) return nullptr;
  if (!sameCoordinates(source.controlPoints, _controlPoints) ||
      !sameCoordinates(target->_vertexesSegment, _vertexesSegment))
    return nullptr;
  return &source;
}

ColliderInput Vorlane::colliderInput(const ColliderTrace* previous, const std::vector<uint32_t>* stepCounts) const {
  // With the strip's mode, thickness and offset the collider's first outline is the strip's.
  const Vec3 stripOffset = planarOffset(_offset), colliderOffset = planarOffset(_offsetCollider);
  const bool sameOutline = stripOutlineCurrent_ && _renderMode != TerrainRenderMode::VERTICAL_MODE &&
                           sameBits(_curve_collider_thickness, _curve_height_result) &&
                           sameBits(stripOffset.x, colliderOffset.x) && sameBits(stripOffset.y, colliderOffset.y);
  ColliderInput input{_controlPoints, _vertexesSegment, _renderMode, _curve_collider_thickness, _offsetCollider,
                      _smoothness, _headTailCloseOnoff, sameOutline ? &_vertexes : nullptr};
  input.outlineRepairedRibs = sameOutline ? &stripRepairedRibs_ : nullptr;
  input.segmentStepCounts = stepCounts;
  input.styles = _pointStyles;
  input.kinks = segmentKinks_;
  input.widthScales = segmentWidths_;
  input.previous = previous;
  return input;
}

ColliderPoints Vorlane::buildCollider(const ColliderTrace* previous, const std::vector<uint32_t>* stepCounts) {
  ColliderInput input = colliderInput(previous, stepCounts);
  input.spare = &spareTrace_;
  return buildColliderPoints(input);
}

std::vector<Vec2> Vorlane::_calculateColliderPoints() {
  ColliderPoints result = buildCollider(nullptr, nullptr);
  if (result.status != ColliderStatus::Ok) return {};
  return std::move(result.points);
}

void Vorlane::generatePhysicData(const std::vector<uint32_t>* stepCounts, const SampleSplice* samples,
                                 const OutlinePatch* stripPatch) {
  Node* holder = liveChild(_physicsNodeName);
  if (!_physcisOnOff) {
    if (holder) holder->destroy();
    _physicsCollider = nullptr;
    colliderOutline_.reset();
    colliderRetry_.reset();
    return;
  }
  const ColliderTrace* previous = colliderHistory_ ? &colliderHistory_->trace : nullptr;
  // The collider holding the build of the history, untouched since: patched where it can be.
  const auto* held = holder ? holder->getComponent<PolygonCollider2D>() : nullptr;
  std::optional<ColliderPoints> patched;
  if (samples && previous && held && held == colliderHistory_->collider && !colliderHistory_->alive.expired() &&
      held->geometryVersion() == colliderHistory_->version) {
    const RepairIndex* stripIndex = stripBuild_ ? &stripBuild_->repairIndex : nullptr;
    if (!colliderRetry_) colliderRetry_.emplace();  // room for a retry the patch may start
    ColliderPatch patch{*samples,
                        stripPatch,
                        stripIndex && stripIndex->edges ? &*stripIndex->edges : nullptr,
                        colliderOutline_ ? &*colliderOutline_ : nullptr,
                        &colliderIndex_,
                        held->points(),
                        &spareColliderPoints_,
                        &*colliderRetry_};
    ColliderInput input = colliderInput(previous, stepCounts);
    input.spare = &spareTrace_;
    patched = patchColliderPoints(input, patch);
  }
  ColliderPoints built;
  if (patched) {
    built = std::move(*patched);
    if (built.localRetry) colliderRetry_ = std::move(built.localRetry);
  } else {
    built = buildCollider(previous, stepCounts);
    colliderIndex_ = {};
    colliderOutline_.reset();
    if (!built.ownOutline.vertexes.empty()) colliderOutline_ = std::move(built.ownOutline);
    colliderRetry_ = std::move(built.localRetry);
  }
  if (built.status != ColliderStatus::Ok) {
    built.points.clear();
    colliderOutline_.reset();
    colliderRetry_.reset();
  }
  const std::vector<Vec2>& points = built.points;
  if (points.size() < 3) {
    // Fewer than two usable segment points give no polygon the physics world could take.
    warn(nodeName(), " Vorlane: the curve gives no collider polygon; the previous collider stays");
    colliderOutline_.reset();
    colliderRetry_.reset();
    return;
  }
  if (!holder) {
    auto created = Node::create(_physicsNodeName);
    node()->addChild(created);
    holder = created.get();
  }
  holder->setPosition({0, 0, 0});
  _physicsCollider = &ensureStaticPolygonCollider(*holder);
  // The change counts only against the build this very collider took last.
  const bool known = built.changed && colliderHistory_ && colliderHistory_->collider == _physicsCollider &&
                     !colliderHistory_->alive.expired();
  const OutlineChange* told = known ? &*built.changed : nullptr;
  uint64_t since = known ? colliderHistory_->version : 0;
  // A change the control points cannot tell (sharp points, width scales, a followed strip's
  // points) is found by comparing with the points the collider holds: far cheaper than the
  // checks and the shape a change told as "anything" costs the collider.
  std::optional<OutlineChange> compared;
  if (!told && (compared = differingPoints(_physicsCollider->points(), points))) {
    told = &*compared;
    since = _physicsCollider->geometryVersion();
  }
  if (!_physicsCollider->setPoints(points, told, since)) {
    warn(nodeName(), " Vorlane: the collider refused the outline; the previous collider stays");
    colliderOutline_.reset();
    colliderRetry_.reset();
    return;
  }
  if (!colliderHistory_ || colliderHistory_->collider != _physicsCollider || colliderHistory_->alive.expired())
    colliderHistory_ = ColliderHistory{{}, _physicsCollider, _physicsCollider->self(), 0};
  std::swap(colliderHistory_->trace, built.trace);
  spareTrace_ = std::move(built.trace);
  spareColliderPoints_ = std::move(built.points);
  colliderHistory_->version = _physicsCollider->geometryVersion();
}

const std::vector<Vec2>& Vorlane::colliderPoints() const {
  static const std::vector<Vec2> none;
  const Node* holder = liveChild(_physicsNodeName);
  const auto* collider = holder ? holder->getComponent<PolygonCollider2D>() : nullptr;
  return collider ? collider->points() : none;
}

}  // namespace vl
