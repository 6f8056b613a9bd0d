// vorlane_point.h — "VorlanePoint": the settings of one control point, on its marker.
//
// A strip's control points are its marker children ("gizmo_N"); what a point carries besides its
// position lives beside it, on the marker, so that it moves, is inserted, removed, saved and
// edited with the marker (the studio's inspector shows it when a marker is selected). The strip
// gives every marker one (with the defaults) as it styles its markers, and reads them in marker
// order wherever it reads the markers' positions; a strip without markers keeps the list it read
// last (Vorlane::pointStyles).
//
// A write through the properties (widthScale, sharp) tells the strip, which rebuilds on its next
// update; the stored fields are read when the strip loads or next re-reads its markers.
#pragma once

#include "engine/core/component.h"
#include "terrain/builders/point_style.h"

namespace vl {

class Vorlane;

class VorlanePoint : public Component {
  VL_COMPONENT("VorlanePoint")

 public:
  float _widthScale = 1;
  bool _sharp = false;

  float widthScale() const { return _widthScale; }
  /// Refused with a message outside vorlane_rules::kWidthScale.
  void setWidthScale(float factor);
  bool sharp() const { return _sharp; }
  void setSharp(bool sharp);

  PointStyle style() const { return {_widthScale, _sharp}; }
  void setStyle(PointStyle style);

 private:
  /// The strip this marker belongs to: the parent node's, when it has one.
  Vorlane* strip() const;
  void tellStrip() const;
};

}  // namespace vl
