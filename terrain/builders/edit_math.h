// edit_math.h — change detection and marker headings for run-time editing and following.
//
//   Vorlane::_simpleHash     → simpleHash
//   Vorlane::_padStart       → padStart
//   Vorlane::_normalizeAngle → normalizeAngle
//   Vorlane::_vectorAngle    → vectorAngle
//   update(), editing branch, headings step    → markerHeadings
//   update(), editing branch, fingerprint text → editFingerprintText
//   update(), following branch, fingerprint    → syncFingerprintText
//
// Fingerprints are texts of the watched coordinates hashed to 8 hex digits; they only detect
// change. Coordinates are float, so each is written in the shortest decimal form that reads back
// as the same float: any change of any coordinate changes the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "terrain/builders/terrain_modes.h"

namespace vl {

/// h = 5381; h = h·33 + c (mod 2³²) over the UTF-16 code units of the (UTF-8) text; lowercase
/// hex, padded with "0" in front to `length` digits, the last `length` kept.
std::string simpleHash(std::string_view text, int length = 8);

/// `fill` repeated in front (cut to fit) until the text is `length` long. An empty fill, or a
/// text already long enough, leaves it unchanged. Lengths count bytes (the texts are ASCII).
std::string padStart(std::string_view text, int length, std::string_view fill = "0");

/// Degrees into [0, 360); NaN or infinity → 0.
double normalizeAngle(double degrees);

/// Direction of v in degrees, [0, 360), counter-clockwise from +x; 0 for a zero or non-finite v.
double vectorAngle(Vec2 v);

/// The marker rotations (degrees): each points at the next marker; the last one of an open
/// curve gets 0, the last one of a ring points at the first.
std::vector<double> markerHeadings(const PointList& markerPositions, bool closed);
/// The one rotation markerHeadings gives marker i (i < size).
double markerHeading(const PointList& markerPositions, std::size_t i, bool closed);

/// Shortest round-trip decimal form of a float ("-280.425", "0.5", "1e+30", "nan").
std::string formatCoordinate(float value);

/// "x,y,z;" for every marker position, in order.
std::string editFingerprintText(const PointList& markerPositions);

/// "x,y;" for every control point, then for every segment point, then "true" or "false".
std::string syncFingerprintText(const PointList& controlPoints, const PointList& segmentPoints,
                                bool sortInXDirection);

/// True when two floats write the same coordinate text: equal values of the same sign (so 0
/// and -0 differ), or both NaN. Lets a caller compare fingerprints without writing them, which
/// is what the page pays most for on a long strip (its C library formats floats slowly).
bool sameCoordinateText(float a, float b);

/// editFingerprintText(a) == editFingerprintText(b), without the texts.
bool sameEditFingerprint(const PointList& a, const PointList& b);
/// The same for one point: its "x,y,z;" texts would be equal.
bool sameEditPoint(Vec3 a, Vec3 b);

/// The same for the x and y that syncFingerprintText writes.
bool sameSyncPoints(const PointList& a, const PointList& b);

}  // namespace vl
