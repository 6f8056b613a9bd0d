// Shared fixtures of the physics tests: the project's physics section, a terrain-like outline,
// a capturing log sink and a fixed-step runner.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics2d/physics2d.h"

namespace vl::test {

/// The "physics" section as the project's settings document stores it.
inline nlohmann::json projectPhysicsSection() {
  return nlohmann::json::parse(R"({
    "physicsEngine": "physics-ammo",
    "gravity": {"x": 0, "y": -10, "z": 0},
    "allowSleep": true,
    "sleepThreshold": 0.1,
    "autoSimulation": true,
    "fixedTimeStep": 0.0166667,
    "maxSubSteps": 1,
    "defaultMaterial": "ba21476f-2866-4f81-9c4d-6e359316e448",
    "collisionGroups": [{"index": 1, "name": "OBJECT"}, {"index": 2, "name": "GROUND"}],
    "collisionMatrix": {"0": 1, "1": 4, "2": 2}
  })");
}

inline PhysicsSettings projectSettings() { return parsePhysicsSettings(projectPhysicsSection()); }

/// A wavy band as a terrain collider gives it: the upper edge left to right, then the lower edge
/// `thickness` below it, right to left. 2 × pointsPerEdge points, concave along both edges.
inline std::vector<Vec2> wavyBand(int pointsPerEdge = 145, float thickness = 40, float halfWidth = 700) {
  std::vector<Vec2> upper;
  for (int i = 0; i < pointsPerEdge; ++i) {
    float x = -halfWidth + 2 * halfWidth * static_cast<float>(i) / static_cast<float>(pointsPerEdge - 1);
    upper.push_back({x, 60 * std::sin(x / 90) + 25 * std::sin(x / 31)});
  }
  std::vector<Vec2> outline = upper;
  for (int i = pointsPerEdge - 1; i >= 0; --i) outline.push_back(upper[static_cast<size_t>(i)] - Vec2{0, thickness});
  return outline;
}

/// A terrain surface as a VERTICAL_MODE collider hands it over: `count` points `spacing` px apart
/// along y = slope·x + amplitude·sin(x / wavelength) from `origin`, then the same points
/// `thickness` lower, back to the start. Finely sampled, almost straight runs like these once
/// gave convex pieces of more than 8 corners, or pieces Box2D cut a corner from.
inline std::vector<Vec2> slopedBand(int count, float spacing, float slope, float amplitude, float wavelength,
                                    float thickness, Vec2 origin = {-2400, 20}) {
  std::vector<Vec2> outline;
  for (int i = 0; i < count; ++i) {
    const float dx = spacing * static_cast<float>(i);
    outline.push_back({origin.x + dx, origin.y + slope * dx + amplitude * std::sin(dx / wavelength)});
  }
  for (int i = count - 1; i >= 0; --i) outline.push_back(outline[static_cast<size_t>(i)] - Vec2{0, thickness});
  return outline;
}

/// Height of the band's upper edge at x (the same formula).
inline float wavyBandTop(float x) { return 60 * std::sin(x / 90) + 25 * std::sin(x / 31); }

/// Collects physics warnings for the lifetime of the object.
class LogCapture {
 public:
  LogCapture() : previous_(setPhysicsLogSink([this](std::string_view m) { messages.emplace_back(m); })) {}
  ~LogCapture() { setPhysicsLogSink(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  bool contains(std::string_view part) const {
    for (const std::string& m : messages)
      if (m.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> messages;

 private:
  PhysicsLogSink previous_;
};

/// A busy scene for determinism checks: 12 balls (some elastic) and a tilted box dropped on the
/// wavy band, stepped 300 frames of 16 ms. `nudge` moves one ball by that many pixels.
inline uint64_t steppedSceneHash(float nudge = 0) {
  PhysicsWorld2D world(projectSettings());
  BodyId terrain = world.createBody({.type = BodyType::Static});
  world.addCollider(terrain, ColliderShape::polygon(wavyBand()));
  for (int i = 0; i < 12; ++i) {
    float x = -500 + 90 * static_cast<float>(i) + (i == 5 ? nudge : 0);
    BodyId ball = world.createBody({.position = {x, 150 + 13 * static_cast<float>(i % 4)}});
    world.addCollider(ball, ColliderShape::circle(14 + static_cast<float>(i % 3) * 6),
                      {.restitution = i % 2 ? 1.0f : 0.3f});
  }
  BodyId box = world.createBody({.position = {0, 300}, .angleDeg = 20});
  world.addCollider(box, ColliderShape::box({60, 30}));
  for (int i = 0; i < 300; ++i) world.step(0.016);
  return world.stateHash();
}

/// Steps exactly n fixed steps (frames slightly longer than the step, so each frame steps once).
inline void runSteps(PhysicsWorld2D& world, int n) {
  for (int i = 0; i < n; ++i) world.step(world.settings().fixedTimeStep + 1e-9);
}

}  // namespace vl::test
