/*
 * Checks how parsePhysicsSettings turns the JSON physics section into PhysicsSettings. The first
 * two tests parse the shared project section from the fixtures, then look at the values read and
 * at which groups collide. The last feeds small broken sections and compares the result with a
 * default-constructed PhysicsSettings. A LogCapture declared ahead of the parse collects the
 * warnings, so silence or a report can be asserted too.
 */
#include <gtest/gtest.h>

#include "tests/unit/physics2d/physics_fixtures.h"

namespace vl {
namespace {

using nlohmann::json;

TEST(PhysicsSettings, ReadsTheProjectSection) {
  test::LogCapture log;
  PhysicsSettings s = test::projectSettings();
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(s.gravity, Vec2(0, -10));
  EXPECT_TRUE(s.allowSleep);
  EXPECT_DOUBLE_EQ(s.fixedTimeStep, 0.0166667);
  EXPECT_EQ(s.maxSubSteps, 1);
  // The section holds no iteration counts, so both 10s are defaults; DEFAULT below is likewise not
  // in its group list, yet has index 0.
  EXPECT_EQ(s.velocityIterations, 10);
  EXPECT_EQ(s.positionIterations, 10);
  EXPECT_EQ(s.groupIndex("DEFAULT"), 0);
  EXPECT_EQ(s.groupIndex("OBJECT"), 1);
  EXPECT_EQ(s.groupIndex("GROUND"), 2);
  EXPECT_EQ(s.groupIndex("PLAYER"), std::nullopt);
}

// DEFAULT meets DEFAULT only; OBJECT meets GROUND only and GROUND meets OBJECT only.
TEST(PhysicsSettings, MatrixGivesWhichGroupsMeet) {
  PhysicsSettings s = test::projectSettings();
  // A pair meets only if each side's mask holds the other's category bit. Group 1 has mask 4,
  // which is bit 2, and group 2 has mask 2, which is bit 1, so 1 and 2 meet but neither meets
  // itself.
  auto meet = [&](int a, int b) {
    return (s.maskBits(a) & PhysicsSettings::categoryBits(b)) != 0 &&
           (s.maskBits(b) & PhysicsSettings::categoryBits(a)) != 0;
  };
  const bool expected[3][3] = {{true, false, false}, {false, false, true}, {false, true, false}};
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) EXPECT_EQ(meet(a, b), expected[a][b]) << a << " vs " << b;
  EXPECT_EQ(PhysicsSettings::categoryBits(2), 4);
  // Indices outside 0 to 15 give no bits rather than a bad shift.
  EXPECT_EQ(PhysicsSettings::categoryBits(16), 0);
  EXPECT_EQ(s.maskBits(-1), 0);
}

// A broken section never throws: each bad value is reported and keeps its default.
TEST(PhysicsSettings, BadValuesKeepDefaultsAndAreReported) {
  struct Case {
    const char* name;
    const char* section;
  } cases[] = {
      {"gravity not an object", R"({"gravity": "down"})"},
      {"gravity y a string", R"({"gravity": {"x": 0, "y": "-10"}})"},
      {"allowSleep a number", R"({"allowSleep": 1})"},
      {"step zero", R"({"fixedTimeStep": 0})"},
      {"step a string", R"({"fixedTimeStep": "0.016"})"},
      {"sub-steps fractional", R"({"maxSubSteps": 1.5})"},
      {"groups not a list", R"({"collisionGroups": {"index": 1}})"},
      {"group index out of range", R"({"collisionGroups": [{"index": 16, "name": "FAR"}]})"},
      {"group without name", R"({"collisionGroups": [{"index": 3}]})"},
      {"matrix key not a number", R"({"collisionMatrix": {"one": 4}})"},
      {"matrix mask negative", R"({"collisionMatrix": {"1": -4}})"},
      {"matrix mask too wide", R"({"collisionMatrix": {"1": 65536}})"},
  };
  const PhysicsSettings defaults;
  for (const Case& c : cases) {
    // A fresh capture per case, so an earlier case's warning cannot satisfy this one.
    test::LogCapture log;
    PhysicsSettings s = parsePhysicsSettings(json::parse(c.section, nullptr, false));
    EXPECT_FALSE(log.messages.empty()) << c.name;
    EXPECT_EQ(s.gravity, defaults.gravity) << c.name;
    EXPECT_EQ(s.allowSleep, defaults.allowSleep) << c.name;
    EXPECT_EQ(s.fixedTimeStep, defaults.fixedTimeStep) << c.name;
    EXPECT_EQ(s.maxSubSteps, defaults.maxSubSteps) << c.name;
    // The one group left is the built-in one; a rejected entry adds nothing.
    EXPECT_EQ(s.collisionGroups.size(), 1u) << c.name;
    EXPECT_EQ(s.collisionMatrix, defaults.collisionMatrix) << c.name;
  }
  test::LogCapture log;
  parsePhysicsSettings(json::parse("[1, 2]"));
  // With exceptions off, malformed text parses to a discarded value, which must be reported once,
  // like the array above.
  parsePhysicsSettings(json::parse("not json", nullptr, false));
  EXPECT_EQ(log.messages.size(), 2u);
}

}  // namespace
}  // namespace vl
