// The per-frame update of a Vorlane: following another strip, or editing by marker nodes.
// Following compares the followed points with those of the last rebuild (sameSyncPoints).
// Editing listens to its markers instead: each marker's transform-changed event says that it
// moved (whoever moved it), so a frame in which no marker moved costs a walk over the children
// and nothing else: no marker is styled, turned or compared.
#include "engine/core/component_cast.h"
#include "engine/core/engine_context.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/core/splice.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_opacity.h"
#include "engine/ui/ui_transform.h"
#include "geometry/components/move_with_touch.h"
#include "terrain/builders/edit_math.h"
#include "terrain/vorlane.h"
#include "terrain/vorlane_point.h"

namespace vl {

PointList Vorlane::positionsOf(const std::vector<Node*>& markers) {
  PointList out;
  out.reserve(markers.size());
  for (const Node* n : markers) out.push_back(n->position());
  return out;
}

PointStyles Vorlane::stylesOf(const std::vector<Node*>& markers) {
  PointStyles out;
  // Asked on every frame a marker moved: the classes are told apart once, not per marker.
  ComponentCast<VorlanePoint> asPoint;
  for (std::size_t i = 0; i < markers.size(); ++i)
    for (const auto& c : markers[i]->components()) {
      const VorlanePoint* point = asPoint(*c);
      if (!point || c->pendingDestroy()) continue;
      if (!(point->style() == PointStyle{})) {
        out.resize(markers.size());
        out[i] = point->style();
      }
      break;
    }
  return trimmedStyles(std::move(out));
}

namespace {

/// Markers keep an 80 × 80 box, full opacity, the marker image and tint, and their point's
/// settings; a hand-made or inserted marker that lacks one of those components gets it.
void styleMarker(Node& marker, const std::shared_ptr<SpriteFrame>& image, Color tint) {
  auto* opacity = marker.getComponent<UIOpacity>();
  if (!opacity) opacity = marker.addComponent<UIOpacity>();
  auto* box = marker.getComponent<UITransform>();
  if (!box) box = marker.addComponent<UITransform>();
  auto* sprite = marker.getComponent<Sprite>();
  if (!sprite) sprite = marker.addComponent<Sprite>();
  if (!marker.getComponent<VorlanePoint>()) marker.addComponent<VorlanePoint>();
  sprite->setSizeMode(Sprite::CUSTOM);  // the frame must not resize the 80 × 80 box
  box->setContentSize(Vorlane::kGizmoSize, Vorlane::kGizmoSize);
  opacity->setOpacity(255);
  sprite->setColor(tint);
  if (sprite->spriteFrame() != image) sprite->setSpriteFrame(image);
}

void setDraggable(Node& marker, bool draggable) {
  auto* drag = marker.getComponent<MoveWithTouch>();
  if (draggable && !drag) {
    marker.addComponent<MoveWithTouch>();
  } else if (!draggable && drag) {
    marker.destroyComponent(drag);
  }
}
}  // namespace

void Vorlane::update(float /*dt*/) {
  if (updateFollowing()) return;
  if (!_gizmotag) return;  // no markers without a marker image
  updateEditing();
}

bool Vorlane::updateFollowing() {
  if (!_syncOnOff) return false;
  auto targetNode = _syncTarget.lock();
  if (!targetNode) return false;
  const Vorlane* target = targetNode->getComponent<Vorlane>();
  if (!target || target == this) {
    // A stored scene may name a node without a strip: stay as built, neither follow nor edit.
    if (!_syncTargetMissing) {
      warn(nodeName(), " Vorlane: the followed node ", targetNode->name(), " carries no Vorlane; nothing to follow");
      _syncTargetMissing = true;
      _lastSyncInputs.reset();
    }
    return true;
  }

  // Taken over only when they differ (as their fingerprint texts would): a follower at rest
  // copies nothing.
  // Lists taken over are no longer what this strip sampled (the refresh may take the followed
  // strip's sampling instead).
  // A stretch the followed strip gave again is taken first, so that the refresh can patch it.
  followStretch(*target);
  if (!sameEditFingerprint(_controlPoints, target->controlPoints())) {
    _controlPoints = target->controlPoints();
    segmentSource_.reset();
    pendingStretch_.reset();
  }
  if (!sameEditFingerprint(_vertexesSegment, target->vertexesSegment())) {
    _vertexesSegment = target->vertexesSegment();
    segmentSource_.reset();
    pendingStretch_.reset();
  }
  if (segmentKinks_ != target->segmentKinks()) segmentKinks_ = target->segmentKinks();
  // The kinks and widths of the followed curve come with it.
  const bool restyled = _pointStyles != target->pointStyles();
  if (restyled) _pointStyles = target->pointStyles();
  // The one further step of our own: keep the caps in line with the switch (removed when off;
  // the refresh does not touch them while following).
  _updateHeadTail();

  const Vec3 here = node()->position();
  const Vec3 there = targetNode->position();
  if (here.x != there.x || here.y != there.y) node()->setPosition({there.x, there.y, here.z});
  const Vec3 scale = node()->scale();
  const Vec3 targetScale = targetNode->scale();
  if (scale.x != targetScale.x || scale.y != targetScale.y) node()->setScale(targetScale.x, targetScale.y, 1);

  _syncTargetMissing = false;
  const bool same = !restyled && _lastSyncInputs && _lastSyncInputs->sortInXDirection == _sortInXDirection &&
                    sameSyncPoints(_lastSyncInputs->controlPoints, _controlPoints) &&
                    sameSyncPoints(_lastSyncInputs->segmentPoints, _vertexesSegment);
  if (!same) {
    rememberSyncInputs();
    _refreshAll();
  }

  for (Node* marker : markerChildren()) marker->destroy();  // a following strip has no markers
  _editNodes.clear();
  return true;
}

void Vorlane::rememberSyncInputs() {
  // Lists a stretch brought along differ from the last ones only there.
  if (pendingStretch_ && _lastSyncInputs && _lastSyncInputs->sortInXDirection == _sortInXDirection &&
      _lastSyncInputs->controlPoints.size() == _controlPoints.size()) {
    const Stretch& s = *pendingStretch_;
    PointList& points = _lastSyncInputs->segmentPoints;
    if (s.samples.first + s.samples.removed <= points.size() &&
        points.size() - s.samples.removed + s.samples.added == _vertexesSegment.size()) {
      std::copy(_controlPoints.begin() + static_cast<std::ptrdiff_t>(s.firstControl),
                _controlPoints.begin() + static_cast<std::ptrdiff_t>(s.lastControl),
                _lastSyncInputs->controlPoints.begin() + static_cast<std::ptrdiff_t>(s.firstControl));
      // In place: the rest of the list moves once, or not at all when the stretch kept its length.
      spliceRange<Vec3>(points, s.samples.first, s.samples.removed,
                        std::span<const Vec3>(_vertexesSegment).subspan(s.samples.first, s.samples.added));
      return;
    }
  }
  _lastSyncInputs = SyncFingerprint{_controlPoints, _vertexesSegment, _sortInXDirection};
}

void Vorlane::updateEditing() {
  std::vector<Node*> markers = markerChildren();

  if (!_editWhenRun && !kEditorEnvironment) {
    for (Node* m : markers) m->destroy();
    _editNodes.clear();
    unwatchMarkers();
    return;
  }

  // The node unchanged since `_editNodes` last held its markers: they still do (comparing them
  // locks every marker's weak pointer).
  const bool same = (editNodesAt_ == node()->revision() && _editNodes.size() == markers.size()) || sameMarkers(markers);
  if (!same) {
    _editNodes.clear();
    for (Node* m : markers) _editNodes.push_back(m->self());
  }
  editNodesAt_ = node()->revision();
  if (markers.empty()) {
    _createEditNodes();
  } else if (markers.size() == 1) {
    // One marker cannot make a curve: next frame, start over from a two-point default.
    engine()->scheduler().scheduleOnce(
        [this] {
          _editNodes.clear();
          _controlPoints = {{200, 200, 0}, {400, 300, 0}};
        },
        0, this);
  }

  // Markers at rest, styled and turned as they are: nothing to do. A marker that moved said so
  // through its transform-changed listener (a drag, the page, a scene, physics on a rope).
  const MarkerLook look{_gizmotag.get(), _gizmoColor, _editWhenRun, _sortInXDirection, _headTailCloseOnoff};
  MarkerMotion& motion = *markerMotion_;
  const bool settled = same && markerLook_ == look && _lastEditPositions && _lastEditPositions->size() == markers.size();
  // Markers to turn again when the list, its order and the look stay: each one that said it
  // moved and the one before it (each points at the next), and any someone else turned. The
  // others still point where the last update turned them.
  std::vector<size_t> toTurn;
  std::vector<size_t> flagged;  // the markers that said they moved
  if (settled && motion.any) {
    // Only the markers that said they moved are compared; one written again unchanged (as
    // physics writes back a body that did not move) is still at rest.
    bool moved = false;
    for (size_t i = 0; i < markers.size() && i < motion.moved.size(); ++i) {
      if (!motion.moved[i]) continue;
      moved = moved || !sameEditPoint((*_lastEditPositions)[i], markers[i]->position());
      flagged.push_back(i);
      toTurn.push_back(i);
      if (i > 0) toTurn.push_back(i - 1);
      else if (_headTailCloseOnoff) toTurn.push_back(markers.size() - 1);
    }
    if (!motion.rebuiltAfterStep) {
      std::fill(motion.moved.begin(), motion.moved.end(), 0);
      motion.any = moved || motion.restyled;
    }
  }
  if (settled && !motion.any) return;

  if (!same || markerLook_ != look) {
    for (Node* m : markers) {
      styleMarker(*m, _gizmotag, _gizmoColor);
      setDraggable(*m, _editWhenRun);
    }
    markerLook_ = look;
  }

  if (_sortInXDirection) sortMarkersByX(markers);
  // Every position write tells its listener: while all markers are watched in this order, those
  // that did not say they moved stand where they were last read (a long level's thousands of
  // markers are not read again for the one dragged).
  const bool onlyFlaggedMoved = settled && !_sortInXDirection && watchedMarkers_.size() == markers.size() &&
                                motion.moved.size() == markers.size() && markerPositionsRead_.size() == markers.size();
  PointList positions = onlyFlaggedMoved ? markerPositionsRead_ : positionsOf(markers);
  if (onlyFlaggedMoved)
    for (size_t i : flagged) positions[i] = markers[i]->position();
  motion.turning = true;
  if (settled && !_sortInXDirection && watchedMarkers_.size() == markers.size()) {
    for (size_t i = 0; i < markers.size() && i < motion.turned.size(); ++i)
      if (motion.turned[i]) toTurn.push_back(i);
    for (size_t i : toTurn) markers[i]->setAngle(static_cast<float>(markerHeading(positions, i, _headTailCloseOnoff)));
  } else {
    const std::vector<double> headings = markerHeadings(positions, _headTailCloseOnoff);
    for (size_t i = 0; i < markers.size() && i < headings.size(); ++i)
      markers[i]->setAngle(static_cast<float>(headings[i]));
  }
  motion.turning = false;
  std::fill(motion.turned.begin(), motion.turned.end(), 0);
  if (_sortInXDirection) sortMarkersByX(markers);

  // Sorting may have put the markers in another order: their indices are then new.
  const bool sameOrder = same && (!_sortInXDirection || sameMarkers(markers));
  if (!sameOrder) {
    _editNodes.clear();
    for (Node* m : markers) _editNodes.push_back(m->self());
  }
  editNodesAt_ = node()->revision();  // sorting may have moved the markers among the children
  if (!sameOrder || watchedMarkers_.size() != markers.size()) watchMarkers();

  // A marker moved (found above), or the markers or their look changed: compared in full.
  // The points' styles are read again only when one of them said it changed, or the markers
  // are others or in another order (their styles then stand at other indices).
  const bool readStyles = !sameOrder || !settled || motion.restyled;
  std::fill(motion.moved.begin(), motion.moved.end(), 0);
  motion.any = false;
  motion.rebuiltAfterStep = false;
  motion.restyled = false;
  if (readStyles) markerStyles_ = stylesOf(markers);
  // A point's style is part of what the strip is built from: a change rebuilds as a move does.
  if (markerStyles_ != _pointStyles) {
    _pointStyles = markerStyles_;
    _lastEditPositions.reset();
  }
  markerPositionsRead_ = positions;
  rebuildWhenMarkersMoved(std::move(positions));
}

void Vorlane::rebuildWhenMarkersMoved(PointList positions) {
  if (!_lastEditPositions || !sameEditFingerprint(*_lastEditPositions, positions)) {
    _lastEditPositions = positions;
    _controlPoints = std::move(positions);
    _refreshAll();
  }
}

bool Vorlane::sameMarkers(const std::vector<Node*>& markers) const {
  if (markers.size() != _editNodes.size()) return false;
  for (size_t i = 0; i < markers.size(); ++i)
    if (_editNodes[i].lock().get() != markers[i]) return false;
  return true;
}

void Vorlane::watchMarkers() {
  unwatchMarkers();
  markerMotion_->moved.assign(_editNodes.size(), 0);
  markerMotion_->turned.assign(_editNodes.size(), 0);
  markerMotion_->any = false;
  for (size_t i = 0; i < _editNodes.size(); ++i) {
    auto marker = _editNodes[i].lock();
    if (!marker) continue;
    marker->on(
        TRANSFORM_CHANGED,
        [motion = markerMotion_, i](const NodeEventArgs& e) {
          if ((e.transformBits & TransformBit::ROTATION) && !motion->turning && i < motion->turned.size())
            motion->turned[i] = 1;
          if (!(e.transformBits & TransformBit::POSITION) || i >= motion->moved.size()) return;
          motion->moved[i] = 1;
          motion->any = true;
        },
        markerMotion_.get());
    watchedMarkers_.push_back(marker);
  }
}

void Vorlane::unwatchMarkers() {
  for (const auto& weak : watchedMarkers_)
    if (auto marker = weak.lock()) marker->offAll(TRANSFORM_CHANGED, markerMotion_.get());
  watchedMarkers_.clear();
}

void Vorlane::_createEditNodes() {
  log(nodeName(), " Vorlane: control points: ", _controlPoints.size());
  log(nodeName(), " Vorlane: current markers: ", _editNodes.size());
  for (size_t i = 0; i < _controlPoints.size(); ++i) {
    const Vec3 p = _controlPoints[i];
    auto marker = Node::create(std::string(kGizmoPrefix) + std::to_string(i + 1));
    marker->setPosition({p.x, p.y + 1, p.z});  // one unit above the point, so the first update rebuilds
    auto* opacity = marker->addComponent<UIOpacity>();
    auto* box = marker->addComponent<UITransform>();
    auto* sprite = marker->addComponent<Sprite>();
    node()->addChild(marker);
    sprite->setSizeMode(Sprite::CUSTOM);
    sprite->setSpriteFrame(_gizmotag);
    box->setContentSize(kGizmoSize, kGizmoSize);
    opacity->setOpacity(255);
    sprite->setColor(_gizmoColor);
    if (_editWhenRun) marker->addComponent<MoveWithTouch>();
    const PointStyle style = styleAt(_pointStyles, i);
    auto* point = marker->addComponent<VorlanePoint>();
    point->_widthScale = style.widthScale;
    point->_sharp = style.sharp;
  }
}

}  // namespace vl
