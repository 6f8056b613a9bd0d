// useful_tools.h — the project's toolkit of static operations; it keeps no state of its own.
//
// Planar tests on point lists (used before a terrain ring is accepted and while its collider is
// shaped), HSL colour conversion (the terrain's marker colour), version comparison and a random
// identifier. Points are design pixels, y up; a third coordinate is ignored. Arithmetic runs in
// double, like the page's numbers, whatever the point type.
//
// Also declared here, defined apart: property access by name (useful_tools_properties.cpp, on
// the class registry of the engine a component runs in) and the render-layer helpers
// (useful_tools_layers.cpp, on the layer table they are handed), which read and change the
// engine's tables, not the toolkit's.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/value.h"

namespace vl {

class BoxTree;

/// Answer of the polyline tests: `index` is where the reported fault starts, −1 when none.
struct TestRecord {
  bool result = false;
  int index = -1;
  constexpr bool operator==(const TestRecord&) const = default;
};

class UsefulTools {
 public:
  UsefulTools() = delete;

  /// Cross product of b−a and c−a: > 0 when c lies left of a→b (y up), 0 when collinear.
  static double direction(Vec2 a, Vec2 b, Vec2 c);
  /// r inside the box spanned by p and q (collinearity is the caller's business).
  static bool onSegment(Vec2 p, Vec2 q, Vec2 r);
  /// Closed segments ab and cd share a point (touching ends and collinear overlap count).
  static bool isSegmentsIntersect(Vec2 a, Vec2 b, Vec2 c, Vec2 d);

  /// Open polyline p0 … p(n−1) crosses itself. Adjacent segments and the pair (first, last) are
  /// not tested; `index` is the lower segment of the first crossing pair. Fewer than 4 points:
  /// {false, −1}.
  static TestRecord isPolygonSelfIntersect(const std::vector<Vec2>& points);
  static TestRecord isPolygonSelfIntersect(const std::vector<Vec3>& points);
  /// The same test for the polyline of every `stride`-th point (from the first), read in place:
  /// a terrain outline's upper edge is its even vertices.
  static TestRecord isPolylineSelfIntersect(std::span<const Vec3> points, std::size_t stride = 1);
  /// Whether segment `segment` of that polyline meets one that is not its neighbour (as
  /// isPolylineSelfIntersect counts them: the first and the last segment never), searched through
  /// `boxes`, the boxes (box_tree.h boxOf) of the polyline's segments in order. What a polyline
  /// changed in a few segments asks of them, when it met itself nowhere before.
  static bool polylineSegmentMeetsAnother(std::span<const Vec3> points, std::size_t stride, std::size_t segment,
                                          const BoxTree& boxes);
  /// The segments that segment `segment` of that polyline meets (as polylineSegmentMeetsAnother
  /// counts them), ascending, searched through `boxes` as it searches them.
  static std::vector<uint32_t> polylineSegmentPartners(std::span<const Vec3> points, std::size_t stride,
                                                       std::size_t segment, const BoxTree& boxes);
  /// A pair of segments of a polyline that meet: `lower` < `upper`.
  struct Crossing {
    uint32_t lower = 0, upper = 0;
    constexpr bool operator==(const Crossing&) const = default;
  };
  /// Every pair of segments of that polyline that meet, as isPolylineSelfIntersect counts them
  /// (neither neighbours nor the first with the last), ordered by lower then upper segment; at
  /// most `limit` of them (the first ones in that order).
  static std::vector<Crossing> polylineCrossings(std::span<const Vec3> points, std::size_t stride, std::size_t limit);

  /// |cross| < 0.1 — a tolerance on twice the triangle's area, not on an angle.
  static bool isCollinearThreePoints(Vec2 a, Vec2 b, Vec2 c);
  /// First run of three consecutive collinear points (no wrap-around).
  static TestRecord hasCollinearPoints(const std::vector<Vec2>& points);
  static TestRecord hasCollinearPoints(const std::vector<Vec3>& points);

  /// Any two points (not only neighbours) with exactly equal x and y.
  static bool hasDuplicatePoints(const std::vector<Vec2>& points);
  static bool hasDuplicatePoints(const std::vector<Vec3>& points);

  /// r, g, b in 0–255 → [h, s, l], each in 0–1.
  static std::array<double, 3> rgbToHsl(double r, double g, double b);
  /// h, s, l in 0–1 → [r, g, b], integers 0–255 (halves round up).
  static std::array<double, 3> hslToRgb(double h, double s, double l);

  /// Sign gives the order of two dotted versions; a missing or non-numeric part counts as 0.
  static double compareVersions(std::string_view a, std::string_view b);

  /// Five characters from kIdAlphabet.
  static std::string randomTmpIDString();
  static std::string randomTmpIDString(std::mt19937& rng);

  static constexpr std::string_view kIdAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";

  // Property access by name (useful_tools_properties.cpp, on the class registry of the engine
  // whose running scene the object is in).
  /// True when `key` names a computed property (getter-backed accessor) of the component's own
  /// class, false for stored fields and unknown names.
  static bool hasGetter(const Component& object, std::string_view key);
  /// The property's value: through its getter when it has one, else the stored field's value;
  /// none when the class has no such property.
  static Value safeGetValue(const Component& object, std::string_view key);

  // Render layers (useful_tools_layers.cpp, on an engine's layer table).
  /// The name is registered; index 0 is checked by name, since the table answers 0 for unknowns.
  static bool hasLayer(const LayerTable& layers, std::string_view name);
  /// The layer's mask (1 << index), registering the name at the first free index 0..19 when it
  /// is missing; −1 (every bit, as a 32-bit mask) when all 20 are taken. Says what it did through
  /// `logger` (the engine's, so its debug mode applies).
  static int64_t ensureLayer(LayerTable& layers, std::string_view name, const Logger& logger = consoleLogger());
};

}  // namespace vl
