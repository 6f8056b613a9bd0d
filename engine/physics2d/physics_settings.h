// physics_settings.h — the 2D world's configuration, read from the "physics" section of the
// settings document.
//
// Units as the document stores them: gravity in metres per second squared (the world multiplies
// it by kPixelsPerMetre), the fixed step in seconds. Collision groups: group i has the category
// bit 1 << i; collisionMatrix[i] is the mask of the groups that group i collides with. Box2D
// filters are 16 bits wide, so group indices run from 0 to 15.
//
// A default-constructed PhysicsSettings is the engine's own default world: gravity (0, -10),
// sleeping allowed, one step of 0.0166667 s per frame at most, 10/10 iterations, and only the
// built-in group DEFAULT (index 0), which collides with itself.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace vl {

/// Box2D measures lengths in metres; the engine in design pixels.
inline constexpr float kPixelsPerMetre = 32.0f;

inline constexpr int kMaxCollisionGroups = 16;

struct CollisionGroup {
  int index = 0;
  std::string name;
};

struct PhysicsSettings {
  Vec2 gravity{0, -10};             ///< m/s²; the world applies gravity × kPixelsPerMetre px/s²
  bool allowSleep = true;
  double fixedTimeStep = 0.0166667;  ///< seconds per step (one sixtieth, rounded)
  int maxSubSteps = 1;               ///< steps per frame at most
  int velocityIterations = 10;
  int positionIterations = 10;
  std::vector<CollisionGroup> collisionGroups{{0, "DEFAULT"}};
  /// Per group index, the mask of groups it collides with; groups without a row collide with none.
  std::array<uint16_t, kMaxCollisionGroups> collisionMatrix{1};

  /// Index of the named group, or nothing when the settings do not declare it.
  std::optional<int> groupIndex(std::string_view name) const;
  /// Category bit of a group index (0 for an index out of range).
  static uint16_t categoryBits(int groupIndex);
  /// Mask of a group index from the matrix (0 for an index out of range).
  uint16_t maskBits(int groupIndex) const;
};

/// Reads the "physics" section object. Keys that are missing or of the wrong type keep their
/// defaults and are reported through physicsWarn; never throws. The built-in DEFAULT group is
/// always present at index 0.
PhysicsSettings parsePhysicsSettings(const nlohmann::json& physicsSection);

}  // namespace vl
