/*
 * Turns a JSON section into physics settings, starting from the defaults and overwriting a value
 * only once its input has passed its checks. Bad input is reported through physicsWarn and
 * skipped, so parsing carries on with the next key, group or matrix row. The lookup methods then
 * turn a group name into an index, and an index into the category and mask bits used for collision
 * filtering.
 */
#include "engine/physics2d/physics_settings.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/physics2d/physics_log.h"

namespace vl {
namespace {

using nlohmann::json;

void warnKey(std::string_view key, std::string_view why) {
  std::string text = "physics settings: \"";
  text.append(key).append("\" ").append(why).append("; keeping the default");
  physicsWarn(text);
}

/// A finite number at `key`, or nothing (missing keys are silent, wrong types are reported).
std::optional<double> readNumber(const json& section, const char* key) {
  auto it = section.find(key);
  if (it == section.end()) return std::nullopt;
  if (!it->is_number() || !std::isfinite(it->get<double>())) {
    warnKey(key, "is not a finite number");
    return std::nullopt;
  }
  return it->get<double>();
}

std::optional<int> readPositiveInt(const json& section, const char* key) {
  std::optional<double> v = readNumber(section, key);
  if (!v) return std::nullopt;
  // Range and wholeness are tested on the double, before the cast: 8 passes, while 2.5, 0 and 1001
  // are reported and dropped.
  if (*v < 1 || *v > 1000 || std::floor(*v) != *v) {
    warnKey(key, "is not a whole number from 1 to 1000");
    return std::nullopt;
  }
  return static_cast<int>(*v);
}

// NaN fails the floor comparison and infinity fails the upper bound, so a passing value can be
// cast to an index.
bool validGroupIndex(double v) { return std::floor(v) == v && v >= 0 && v < kMaxCollisionGroups; }

}  // namespace

std::optional<int> PhysicsSettings::groupIndex(std::string_view name) const {
  // If two groups share a name, the one listed first wins.
  for (const CollisionGroup& g : collisionGroups)
    if (g.name == name) return g.index;
  return std::nullopt;
}

uint16_t PhysicsSettings::categoryBits(int groupIndex) {
  if (groupIndex < 0 || groupIndex >= kMaxCollisionGroups) return 0;
  // One bit per group: index 3 gives 0x0008. An index out of range gives 0, which matches no mask.
  return static_cast<uint16_t>(1u << groupIndex);
}

uint16_t PhysicsSettings::maskBits(int groupIndex) const {
  if (groupIndex < 0 || groupIndex >= kMaxCollisionGroups) return 0;
  return collisionMatrix[static_cast<size_t>(groupIndex)];
}

PhysicsSettings parsePhysicsSettings(const json& section) {
  PhysicsSettings s;
  if (!section.is_object()) {
    physicsWarn("physics settings: the section is not an object; using the defaults");
    return s;
  }

  if (auto it = section.find("gravity"); it != section.end()) {
    std::optional<double> x = it->is_object() ? readNumber(*it, "x") : std::nullopt;
    std::optional<double> y = it->is_object() ? readNumber(*it, "y") : std::nullopt;
    // Gravity is taken whole or not at all; a lone x leaves the default in both axes.
    if (x && y)
      s.gravity = {static_cast<float>(*x), static_cast<float>(*y)};
    else
      warnKey("gravity", "needs finite x and y");
  }
  if (auto it = section.find("allowSleep"); it != section.end()) {
    if (it->is_boolean())
      s.allowSleep = it->get<bool>();
    else
      warnKey("allowSleep", "is not a boolean");
  }
  if (std::optional<double> step = readNumber(section, "fixedTimeStep")) {
    if (*step > 0 && *step <= 1)
      s.fixedTimeStep = *step;
    else
      warnKey("fixedTimeStep", "is not in (0, 1] seconds");
  }
  if (auto n = readPositiveInt(section, "maxSubSteps")) s.maxSubSteps = *n;
  if (auto n = readPositiveInt(section, "velocityIterations")) s.velocityIterations = *n;
  if (auto n = readPositiveInt(section, "positionIterations")) s.positionIterations = *n;

  if (auto it = section.find("collisionGroups"); it != section.end()) {
    if (!it->is_array()) {
      warnKey("collisionGroups", "is not a list");
    } else {
      for (const json& entry : *it) {
        // An entry that is not an object gets end() for both iterators, so the test below fails
        // before dereferencing either.
        auto index = entry.is_object() ? entry.find("index") : entry.end();
        auto name = entry.is_object() ? entry.find("name") : entry.end();
        if (index == entry.end() || !index->is_number() || !validGroupIndex(index->get<double>()) ||
            name == entry.end() || !name->is_string()) {
          physicsWarn("physics settings: skipping a collision group without a name and an index 0..15");
          continue;
        }
        int i = static_cast<int>(index->get<double>());
        if (i == 0) continue;  // DEFAULT is built in
        s.collisionGroups.push_back({i, name->get<std::string>()});
      }
    }
  }

  if (auto it = section.find("collisionMatrix"); it != section.end()) {
    if (!it->is_object()) {
      warnKey("collisionMatrix", "is not an object");
    } else {
      for (const auto& [key, value] : it->items()) {
        char* end = nullptr;
        // strtol stops at the first character it can't use, so "3x" leaves end on the x and is
        // rejected. An empty key would parse as 0 with end on the terminator, hence the explicit
        // empty check.
        long index = std::strtol(key.c_str(), &end, 10);
        bool keyOk = !key.empty() && end && *end == '\0' && validGroupIndex(static_cast<double>(index));
        // Negative and fractional masks are not unsigned JSON numbers and fail here; the cap keeps
        // the cast to 16 bits lossless.
        bool valueOk = value.is_number_unsigned() && value.get<uint64_t>() <= 0xFFFF;
        if (!keyOk || !valueOk) {
          physicsWarn("physics settings: skipping collision matrix row \"" + key +
                      "\" (needs an index 0..15 and a 16-bit mask)");
          continue;
        }
        // Each row replaces just its own mask and is not mirrored: a bit for group 5 in row 2
        // leaves row 5 as it was. Rows that are absent or skipped keep their defaults.
        s.collisionMatrix[static_cast<size_t>(index)] = static_cast<uint16_t>(value.get<uint64_t>());
      }
    }
  }
  return s;
}

}  // namespace vl
