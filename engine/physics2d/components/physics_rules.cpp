/*
 * Judges single values against the ranges of the 2D physics fields and words the refusals. Each
 * rule returns the value as taken, or a note saying what was expected; it stores nothing and logs
 * nothing. The setters go through passes, which runs a rule and turns its note into a warning.
 * Polygon outlines have a check of their own that can be limited to the points that changed.
 */
#include "engine/physics2d/components/physics_rules.h"

#include <box2d/b2_common.h>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/world_bound.h"
#include "engine/physics2d/components/physics_system_2d.h"
#include "engine/physics2d/physics_log.h"
#include "engine/physics2d/physics_settings.h"

namespace vl::physics_rules {
namespace {

// Positions are tested with withinWorldBound, not with kPosition, so the two must agree or the
// quoted range would differ from the enforced one.
static_assert(kPosition.max == kWorldBound && kPosition.min == -kWorldBound);
// 0.005 m at 32 px per metre gives 0.16 px.
static_assert(kExtent.min == b2_linearSlop * kPixelsPerMetre, "the smallest radius or side is Box2D's linear slop");

Checked<float> within(const FloatRange& range, float v) {
  if (!range.contains(v)) return Checked<float>::refused("not within " + range.text());
  return Checked<float>::taken(v);
}

// Only x and y are tested; z is passed on unchecked.
Checked<Vec3> bothWithin(const FloatRange& range, Vec3 v, const char* what) {
  if (!range.contains(v.x) || !range.contains(v.y)) return Checked<Vec3>::refused(std::string(what) + " not within " + range.text());
  return Checked<Vec3>::taken(v);
}

std::string describe(int v) { return std::to_string(v); }
std::string describe(float v) { return quoted(v); }
std::string describe(Vec2 v) { return quoted(v); }

// Only the verdict leaves this function, so the caller stores its own value, and must do so after
// the call: kept has to be the value from before the write.
template <class T> bool passesRule(const Component& c, std::string_view property, T value, PropertyRule<T> rule, T kept) {
  const Checked<T> checked = rule(value);
  if (checked.accepted()) return true;
  warn(c.className(), " on '", c.node() ? physicsNodeName(*c.node()) : std::string("?"), "': ", property, " refused ",
       describe(value), " (", checked.note, "); kept ", describe(kept));
  return false;
}

}  // namespace

Checked<int> bodyType(int type) {
  if (!findValue(kBodyTypeNames, type)) return Checked<int>::refused("not one of the values it names: " + listNames(kBodyTypeNames));
  return Checked<int>::taken(type);
}

Checked<float> gravityScale(float scale) { return within(kGravityScale, scale); }
Checked<float> damping(float perSecond) { return within(kDamping, perSecond); }
Checked<float> angularSpeed(float degreesPerSecond) { return within(kAngularSpeed, degreesPerSecond); }

Checked<Vec2> linearVelocity(Vec2 pixelsPerSecond) {
  if (!kSpeed.contains(pixelsPerSecond.x) || !kSpeed.contains(pixelsPerSecond.y))
    return Checked<Vec2>::refused("x or y not within " + kSpeed.text());
  return Checked<Vec2>::taken(pixelsPerSecond);
}

Checked<int> groupBit(int bit) {
  // A power of two shares no bit with the number below it: 8 & 7 is 0 and passes, 6 & 5 is 4 and
  // is refused. The range test must come first, as it stops 0, which the bit test would let
  // through, and the lowest int, for which bit - 1 would overflow.
  if (!kGroupBit.contains(static_cast<float>(bit)) || (bit & (bit - 1)) != 0)
    return Checked<int>::refused("not one group's bit: 1, 2, 4 … " + std::to_string(static_cast<int>(kGroupBit.max)));
  return Checked<int>::taken(bit);
}

Checked<float> density(float kgPerSquareMetre) { return within(kDensity, kgPerSquareMetre); }
Checked<float> friction(float coefficient) { return within(kFriction, coefficient); }
Checked<float> restitution(float share) { return within(kRestitution, share); }
Checked<Vec3> point(Vec3 px) {
  if (!withinWorldBound(Vec2{px.x, px.y}))
    return Checked<Vec3>::refused("x or y not finite or beyond the world bound of ±" + quoted(kWorldBound) + " px");
  return Checked<Vec3>::taken(px);
}
Checked<Vec3> boxSize(Vec3 px) { return bothWithin(kExtent, px, "width or height"); }
Checked<float> radius(float px) { return within(kExtent, px); }

// Spans are half-open and index the whole outline: {1, 3} checks points 1 and 2, and the message
// gives the point's index in the outline, not in the span. A span running past the end is cut off
// there.
std::string outlineRefusal(std::span<const Vec2> px, std::span<const IndexSpan> spans) {
  for (const IndexSpan& s : spans)
    for (std::size_t i = s.first; i < s.last && i < px.size(); ++i)
      if (px[i].isFinite() && !withinWorldBound(px[i]))
        return "point " + std::to_string(i) + " " + quoted(px[i]) + " is beyond the world bound of ±" +
               quoted(kWorldBound) + " px";
  return {};
}

Checked<std::vector<Vec2>> outline(std::vector<Vec2> px) {
  // One span covers the whole outline; an empty outline gives {0, 0}, checks nothing and is taken.
  // The check only views px, so the vector may be moved out afterwards.
  const IndexSpan all{0, static_cast<uint32_t>(px.size())};
  if (std::string refused = outlineRefusal(px, {&all, 1}); !refused.empty())
    return Checked<std::vector<Vec2>>::refused(std::move(refused));
  return Checked<std::vector<Vec2>>::taken(std::move(px));
}

Checked<float> motorTorque(float newtonMetres) { return within(kMotorTorque, newtonMetres); }
Checked<float> angle(float degrees) { return within(kAngle, degrees); }
Checked<float> frequency(float hz) { return within(kFrequency, hz); }
Checked<float> dampingRatio(float ratio) { return within(kDampingRatio, ratio); }

bool passes(const Component& c, std::string_view property, int value, PropertyRule<int> rule, int kept) {
  return passesRule(c, property, value, rule, kept);
}
bool passes(const Component& c, std::string_view property, float value, PropertyRule<float> rule, float kept) {
  return passesRule(c, property, value, rule, kept);
}
bool passes(const Component& c, std::string_view property, Vec2 value, PropertyRule<Vec2> rule, Vec2 kept) {
  return passesRule(c, property, value, rule, kept);
}

}  // namespace vl::physics_rules
