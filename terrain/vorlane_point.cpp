/*
 * Checks and stores the settings of one control point on its marker, then tells the Vorlane on the
 * parent node, which only flags the change and does not rebuild inside the call. A marker with no
 * parent, or whose parent has no Vorlane, just keeps the values.
 */
#include "terrain/vorlane_point.h"

#include "engine/core/log.h"
#include "terrain/vorlane.h"
#include "terrain/vorlane_rules.h"

namespace vl {

Vorlane* VorlanePoint::strip() const {
  Node* marker = node();
  Node* parent = marker ? marker->parent() : nullptr;
  return parent ? parent->getComponent<Vorlane>() : nullptr;
}

void VorlanePoint::tellStrip() const {
  if (Vorlane* s = strip()) s->markerStyleChanged();
}

void VorlanePoint::setWidthScale(float factor) {
  const Checked<float> checked = vorlane_rules::widthScale(factor);
  if (!checked.accepted()) {
    warn(node() ? node()->name() : std::string("(no node)"), " VorlanePoint: widthScale ", factor, " refused (",
         checked.note, "); the previous value stays");
    return;
  }
  _widthScale = *checked.value;
  tellStrip();
}

void VorlanePoint::setSharp(bool sharp) {
  _sharp = sharp;
  tellStrip();
}

void VorlanePoint::setStyle(PointStyle style) {
  // A refused width scale is dropped without a message; the sharp flag is taken either way.
  if (vorlane_rules::widthScale(style.widthScale).accepted()) _widthScale = style.widthScale;
  _sharp = style.sharp;
  tellStrip();
}

}  // namespace vl
