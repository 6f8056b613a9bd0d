// The setter rules of Vorlane's properties. Unless a rule says otherwise a setter stores the
// value and runs the full refresh, also when the value is unchanged.
#include <algorithm>

#include "engine/core/engine_context.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "geometry/components/mesh_sprite.h"
#include "terrain/builders/marker_colour.h"
#include "terrain/builders/ring_checks.h"
#include "terrain/vorlane.h"
#include "terrain/vorlane_rules.h"

namespace vl {

namespace {
/// A direct setter call passes the same rule as a registry write: true with the value the rule
/// made of it, false (with a message) when the rule refuses it and the old value stays.
template <class T> bool passes(const std::string& who, const char* property, T& value, PropertyRule<T> rule) {
  // The value is moved into the rule, so after a refusal the caller's variable may be left
  // emptied. Callers must return at once and leave their field alone, as the setters below do.
  Checked<T> checked = rule(std::move(value));
  if (!checked.accepted()) {
    warn(who, " Vorlane: ", property, " refused (", checked.note, "); the previous value stays");
    return false;
  }
  value = std::move(*checked.value);
  return true;
}
}  // namespace

// Following needs both this flag and a target that still locks. Switching off a following strip
// refreshes twice: once in the target setter, once here.
void Vorlane::setSyncOnOff(bool on) {
  // Clearing goes through the target setter while following is still on, so none is stored.
  if (!on) setSyncTarget(NodeRef{});
  _syncOnOff = on;
  _refreshAll();
}

void Vorlane::setSyncTarget(NodeRef target) {
  if (!_syncOnOff) {
    warn(nodeName(), " Vorlane: switch syncOnOff on before choosing a target to follow");
    return;
  }
  // An empty or expired reference skips these checks and is stored; the refresh then cannot lock
  // it and samples the strip's own control points.
  if (auto t = target.lock()) {
    auto* other = t->getComponent<Vorlane>();
    if (!other) {
      warn(nodeName(), " Vorlane: the target node ", t->name(), " carries no Vorlane; not followed");
      return;
    }
    if (t.get() == node()) {
      warn(nodeName(), " Vorlane: a strip cannot follow its own node");
      return;
    }
    // If A follows B, then B.setSyncTarget(A) finds B's own node as A's target and is refused, so
    // neither waits on the other for its points.
    if (auto back = other->_syncTarget.lock(); back && back.get() == node()) {
      warn(nodeName(), " Vorlane: ", t->name(), " already follows this strip; two strips cannot follow each other");
      return;
    }
  }
  _syncTarget = std::move(target);
  _refreshAll();
}

void Vorlane::setRenderMode(TerrainRenderMode mode) {
  // An enum can carry a number that names no enumerator, for instance after a cast from int, so it
  // is checked before it is stored.
  if (!isKnownValue(mode)) {
    warn(nodeName(), " Vorlane: renderMode ", static_cast<int>(mode), " is not a render mode; the previous one stays");
    return;
  }
  _renderMode = mode;
  _refreshAll();
}

void Vorlane::setRenderUVMode(TerrainUVRenderMode mode) {
  if (!isKnownValue(mode)) {
    warn(nodeName(), " Vorlane: renderUVMode ", static_cast<int>(mode), " is not a UV mode; the previous one stays");
    return;
  }
  _renderUVMode = mode;
  _refreshAll();
}

void Vorlane::setSpEffectAsset(std::shared_ptr<EffectAsset> effect) {
  _spEffectAsset = std::move(effect);
  _refreshAll();
}

// A null frame is stored too: the marker colour stays, and the refresh stops before building, so
// the old mesh remains.
void Vorlane::setSpFrame(std::shared_ptr<SpriteFrame> frame) {
  _spFrame = std::move(frame);
  // A marker tint that matches the texture: the 4 × 4 texels at the middle of its left edge.
  if (_spFrame && _spFrame->texture) {
    const auto& tex = *_spFrame->texture;
    if (auto colour = markerColourFromTexels(tex.pixels(), tex.width(), tex.height(), _gizmoColor.a)) {
      // This field keeps the colour as returned, while setGizmoColor caps the alpha of its own
      // copy.
      _gizmoInitColor = *colour;
      setGizmoColor(_gizmoInitColor);
    } else {
      warn(nodeName(), " Vorlane: the terrain texture has no pixels to take a marker colour from");
    }
  }
  _refreshAll();
}

// The refresh acts on this only while the strip follows no other: off destroys both cap nodes, on
// shapes them if a head/tail frame is set.
void Vorlane::setHeadTailFixedOnOff(bool on) {
  _headTailFixedOnOff = on;
  _refreshAll();
}

void Vorlane::setHeadTailFrame(std::shared_ptr<SpriteFrame> frame) {
  _headTailFrame = std::move(frame);
  _refreshAll();
}

// With one corner frame null its mesh part is emptied; with both null the refresh drops both
// parts.
void Vorlane::setInnerCornerFrame(std::shared_ptr<SpriteFrame> frame) {
  _innerCornerFrame = std::move(frame);
  _refreshAll();
}

void Vorlane::setOuterCornerFrame(std::shared_ptr<SpriteFrame> frame) {
  _outerCornerFrame = std::move(frame);
  _refreshAll();
}

void Vorlane::setUpdownFix(bool fix) {
  _updownFix = fix;
  _refreshAll();
}

void Vorlane::setThickness(float thickness) {
  if (!passes(nodeName(), "thickness", thickness, vorlane_rules::thickness)) return;
  // A stored 0 means the height of the texture frame: with a frame 64 high, 0 gives a band 64
  // thick and 40 gives 40, before any point width scales.
  _thickness = thickness;
  _refreshAll();
}

void Vorlane::setOffset(Vec3 offset) {
  if (!passes(nodeName(), "offset", offset, vorlane_rules::offset)) return;
  // The strip is planar, so z is dropped here: an offset leaving the rule as (3, 4, 5) is stored
  // as (3, 4, 0).
  _offset = {offset.x, offset.y, 0};
  _refreshAll();
}

void Vorlane::setSmoothness(int smoothness) {
  _smoothness = *vorlane_rules::smoothness(smoothness).value;  // a clamp: always a value
  _refreshAll();
}

// Only closing is checked, against the control points held now; opening goes straight through. A
// refusal returns before the flag is stored and without a refresh, so a ring that was already
// closed stays closed.
void Vorlane::setHeadTailCloseOnoff(bool on) {
  if (on) {
    const RingCheck check = checkRingClosable(_controlPoints);
    switch (check.verdict) {
      case RingVerdict::Accepted:
        break;
      case RingVerdict::SelfIntersecting: {
        // Flash the two markers of the first crossing segment for 250 ms.
        for (int i : {check.index, check.index + 1}) {
          // The index can reach past the markers: with 4 markers and segment 3, marker 4 is
          // skipped. A strip without markers flashes nothing.
          if (i < 0 || i >= static_cast<int>(_editNodes.size())) continue;
          // The callback holds the marker weakly, so one removed during the flash is neither kept
          // alive nor touched.
          std::weak_ptr<Node> marker = _editNodes[static_cast<size_t>(i)];
          if (auto m = marker.lock()) m->setScale(1.2f, 1.2f, 1);
          if (EngineContext* engine = this->engine())
            engine->scheduler().scheduleOnce(
                [marker] {
                  if (auto m = marker.lock()) m->setScale(1, 1, 1);
                },
                0.25f, this);
        }
        warn(nodeName(), " Vorlane: the control points cross themselves (segment ", check.index,
             "); the ring cannot be closed");
        return;
      }
      case RingVerdict::Collinear:
        warn(nodeName(), " Vorlane: three consecutive control points are collinear (from point ", check.index,
             "); the ring cannot be closed");
        return;
      case RingVerdict::DuplicatePoints:
        warn(nodeName(), " Vorlane: two control points coincide; the ring cannot be closed");
        return;
      case RingVerdict::NonFinitePoint:
        warn(nodeName(), " Vorlane: control point ", check.index, " is NaN or infinite; the ring cannot be closed");
        return;
    }
  }
  _headTailCloseOnoff = on;
  _refreshAll();
}

// The fill receives the curve points only while the ring is closed and the strip follows no other.
// It is held weakly: once it is gone, the refresh skips it.
void Vorlane::setInnerMeshSprite(std::weak_ptr<MeshSprite> fill) {
  _innerMeshSprite = std::move(fill);
  _refreshAll();
}

// Off makes the refresh destroy the child node that holds the collider, along with whatever else
// was put on that node.
void Vorlane::setPhyscisOnOff(bool on) {
  _physcisOnOff = on;
  _refreshAll();
}

void Vorlane::setPhysicsThickness(float thickness) {
  if (!passes(nodeName(), "physicsThickness", thickness, vorlane_rules::thickness)) return;
  // A stored 0 falls back to the frame height, not to the strip's thickness: frame 64, thickness
  // 40 and 0 here give a collider based on 64.
  _physicsThickness = thickness;
  _refreshAll();
}

// When x and y equal the strip's offset, the resulting thicknesses match and the mode is not
// VERTICAL_MODE, the collider can reuse the strip's current outline.
void Vorlane::setOffsetCollider(Vec3 offset) {
  if (!passes(nodeName(), "offsetCollider", offset, vorlane_rules::offset)) return;
  _offsetCollider = {offset.x, offset.y, 0};
  _refreshAll();
}

void Vorlane::setGizmoVisibleOnOff(bool visible) {
  // Hiding only deactivates the marker nodes; the mesh does not depend on it, so no refresh runs.
  // Markers already gone are skipped.
  for (const auto& weak : _editNodes)
    if (auto n = weak.lock()) n->setActive(visible);
  _visibleOnOff = visible;
}

void Vorlane::setGizmoColor(Color colour) {
  // Alpha is capped at 200: 255 becomes 200, 120 stays. The explicit uint8_t is needed because the
  // literal is an int and std::min takes one type.
  _gizmoColor = {colour.r, colour.g, colour.b, std::min<uint8_t>(colour.a, 200)};
}

void Vorlane::setEdgeFrames(AngleFrameList entries) {
  if (!passes(nodeName(), "edgeFrames", entries, vorlane_rules::edgeFrames)) return;
  _edgeFrames = std::move(entries);
  _refreshAll();
}

void Vorlane::setControlPoints(const PointList& points) {
  // The rule consumes its input and writes the result back, so it works on a copy and the caller's
  // list stays intact even when refused.
  PointList checked = points;
  if (!passes(nodeName(), "controlPoints", checked, vorlane_rules::controlPoints)) return;
  _controlPoints = std::move(checked);
  _refreshAll();
}

void Vorlane::setPointStyles(PointStyles styles) {
  if (!passes(nodeName(), "pointStyles", styles, vorlane_rules::pointStyles)) return;
  _pointStyles = trimmedStyles(std::move(styles));
  _refreshAll();
}

// Unlike the setters this only raises flags, so ten marker writes before the next update lead to
// one rebuild instead of ten.
void Vorlane::markerStyleChanged() {
  markerMotion_->restyled = true;
  markerMotion_->any = true;
}

}  // namespace vl
