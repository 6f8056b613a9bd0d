/*
 * Writes values to a strip through its setters, its registry properties and its stored fields,
 * then checks what was kept, what was logged and whether the mesh was rebuilt. The strip is first
 * built by a frame, because the snapshots from meshOf need an existing mesh to compare with.
 * Refused writes must leave both the old value and the old mesh. The checks cover single values,
 * the rules for following another strip and for closing a ring, and markers moved past the world
 * bound.
 */
#include <limits>

#include "tests/unit/terrain/vorlane_fixture.h"

#include "geometry/builders/useful_tools.h"

namespace vl::testing {
namespace {

using PropertyRules = TerrainScene;

TEST_F(PropertyRules, SettersStoreTheirRuleOfTheValue) {
  Vorlane* v = addTerrain("t");
  frame();
  struct Case {
    const char* property;
    Value written;
    Value stored;
  };
  // Smoothness 7 is stored as 8 and 40 is cut to 32, while 0 is left alone. Marker alpha is capped
  // at 200, so 255 becomes 200 and 17 stays. Both offsets lose their z.
  const Case cases[] = {
      {"smoothness", 7.0, 8.0},
      {"smoothness", 0.0, 0.0},
      {"smoothness", 40.0, 32.0},
      {"gizmoColor", Color{10, 20, 30, 255}, Color{10, 20, 30, 200}},
      {"gizmoColor", Color{10, 20, 30, 17}, Color{10, 20, 30, 17}},
      {"offset", Vec3{5, 10, 3}, Vec3{5, 10, 0}},
      {"offsetCollider", Vec3{0, 5.2f, -1}, Vec3{0, 5.2f, 0}},
      {"sortInXDirection", true, true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(engine.classes().set(*v, c.property, c.written)) << c.property;
    const Value read = engine.classes().get(*v, c.property);
    // The read value's type picks the branch, and std::get throws if the expected value is of
    // another type. A type without a branch ends in ADD_FAILURE, so a new case cannot pass
    // unchecked.
    if (auto* d = std::get_if<double>(&read)) EXPECT_EQ(*d, std::get<double>(c.stored)) << c.property;
    else if (auto* col = std::get_if<Color>(&read)) EXPECT_EQ(*col, std::get<Color>(c.stored)) << c.property;
    else if (auto* p = std::get_if<Vec3>(&read)) EXPECT_EQ(*p, std::get<Vec3>(c.stored)) << c.property;
    else if (auto* b = std::get_if<bool>(&read)) EXPECT_EQ(*b, std::get<bool>(c.stored)) << c.property;
    else ADD_FAILURE() << c.property;
  }
}

TEST_F(PropertyRules, WhichSettersRebuildTheStrip) {
  Vorlane* v = addTerrain("t");
  frame();
  struct Case {
    const char* property;
    Value value;
    bool rebuilds;
  };
  // The cases share one strip and run in order, so each starts from what the earlier ones stored.
  // The later rows change only marker or editing settings, which the mesh does not depend on.
  const Case cases[] = {
      {"thickness", 0.0, true},           // unchanged value still rebuilds
      {"smoothness", 16.0, true},
      {"updownFix", false, true},
      {"renderMode", 1.0, true},
      {"renderUVMode", 1.0, true},
      {"physcisOnOff", false, true},
      {"gizmoColor", Color{}, false},
      {"sortInXDirection", false, false},
      {"editWhenRun", false, false},
      {"gizmotag", Value{AssetRef{}}, false},
      {"gizmoVisibleOnOff", true, false},
  };
  for (const auto& c : cases) {
    auto before = meshOf(*v);
    ASSERT_TRUE(before);
    ASSERT_TRUE(engine.classes().set(*v, c.property, c.value)) << c.property;
    // The snapshot differs after a rebuild even though the mesh pointer is the same, so compare
    // whole snapshots to detect a rebuild and `.mesh` to check identity.
    EXPECT_EQ(meshOf(*v) != before, c.rebuilds) << c.property;
    if (c.rebuilds) {
      EXPECT_EQ(meshOf(*v).mesh, before.mesh) << c.property << ": the mesh is rebuilt in place";
      EXPECT_FALSE(before->destroyed()) << c.property;
    }
  }
}

TEST_F(PropertyRules, FollowTargetIsCheckedBeforeItIsStored) {
  Vorlane* a = addTerrain("a");
  Vorlane* b = addTerrain("b");
  auto plain = Node::create("plain");
  scene->addChild(plain);
  frame();

  a->setSyncTarget(b->node()->self());
  EXPECT_TRUE(a->_syncTarget.expired()) << "refused while following is off";
  EXPECT_TRUE(logged(LogLevel::Warn, "syncOnOff"));

  a->setSyncOnOff(true);
  // One node has no strip to follow and the other is the strip's own node. Messages are cleared in
  // each round so that both refusals must log something themselves.
  for (Node* refused : {plain.get(), a->node()}) {
    messages.clear();
    a->setSyncTarget(refused->self());
    EXPECT_TRUE(a->_syncTarget.expired()) << refused->name();
    EXPECT_FALSE(messages.empty()) << refused->name();
  }
  a->setSyncTarget(b->node()->self());
  EXPECT_EQ(a->_syncTarget.lock().get(), b->node());

  // Following is switched on for b first, so that the refusal comes from a already following b and
  // not from the switch being off.
  b->setSyncOnOff(true);
  b->setSyncTarget(a->node()->self());
  EXPECT_TRUE(b->_syncTarget.expired()) << "two strips cannot follow each other";

  a->setSyncOnOff(false);
  EXPECT_FALSE(a->_syncOnOff);
  EXPECT_TRUE(a->_syncTarget.expired()) << "switching off clears the target first";
}

TEST_F(PropertyRules, RingSwitchOnIsRefusedByTheChecksAndFlashesTheCrossingMarkers) {
  struct Case {
    const char* name;
    PointList points;
    bool accepted;
  };
  // In the first case the third segment, from (100,50) to (50,-50), meets the first at (75,0). In
  // the second the crossing at (50,50) is between the first and last open segments, a pair that is
  // let through. The third has (0,0), (50,0) and (100,0) in one line.
  const Case cases[] = {
      {"first and third segments cross", {{0, 0}, {100, 0}, {100, 50}, {50, -50}, {0, 50}}, false},
      {"first-last pair is not compared", {{0, 0}, {100, 100}, {100, 0}, {0, 100}}, true},
      {"three collinear", {{0, 0}, {50, 0}, {100, 0}, {100, 100}}, false},
      {"square", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true},
  };
  for (const auto& c : cases) {
    Vorlane* v = addTerrain(c.name, c.points);
    v->_editWhenRun = true;
    v->_gizmotag = makeFrame(64, 64);
    frame();
    frame();
    auto before = meshOf(*v);
    v->setHeadTailCloseOnoff(true);
    // A refusal must leave the switch off and the mesh as it was; an accepted ring changes both at
    // once, without a frame in between.
    EXPECT_EQ(v->_headTailCloseOnoff, c.accepted) << c.name;
    EXPECT_EQ(meshOf(*v) != before, c.accepted) << c.name;
  }
  // The crossing case flashed markers 0 and 1 and puts them back 250 ms later.
  Node* crossing = scene->children()[0].get();
  // Two frames for each of the three later cases have run since the flash, and the markers are
  // still enlarged. The twenty frames below carry the scene past the 250 ms.
  EXPECT_FLOAT_EQ(crossing->children()[0]->scale().x, 1.2f);
  EXPECT_FLOAT_EQ(crossing->children()[1]->scale().x, 1.2f);
  EXPECT_FLOAT_EQ(crossing->children()[2]->scale().x, 1.0f);
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_FLOAT_EQ(crossing->children()[0]->scale().x, 1.0f);
}

TEST_F(PropertyRules, TerrainFrameGivesALightenedMarkerColourKeepingTheCappedAlpha) {
  Vorlane* v = addTerrain("t");
  frame();
  v->setGizmoColor({0, 0, 0, 150});
  // Taken after setGizmoColor, so that a difference at the end can only come from the new frame.
  auto before = meshOf(*v);
  v->setSpFrame(makeFrame(64, 64, 90, 160, 60));
  auto hsl = UsefulTools::rgbToHsl(90, 160, 60);
  // The frame's lightness is (160 + 60) / 2 / 255, about 0.43, and is raised to about 0.59. The
  // 0.95 cap matters only for very light textures. The alpha of 150 is under its own cap and
  // passes unchanged.
  auto rgb = UsefulTools::hslToRgb(hsl[0], hsl[1], std::min(hsl[2] + 0.16, 0.95));
  EXPECT_EQ(v->gizmoColor(), (Color{uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2]), 150}));
  EXPECT_NE(meshOf(*v), before) << "spFrame refreshes";
}

}  // namespace
}  // namespace vl::testing

namespace vl::testing {
namespace {

// A value from a scene file, the bridge or code passes the same rule whether it is written to
// the stored field, through the property or by calling the setter.
TEST_F(PropertyRules, OutsideValuesPassTheSameRuleOnEveryPath) {
  Vorlane* v = addTerrain("t", {{0, 0, 0}, {200, 50, 0}, {400, 0, 0}});
  v->_editWhenRun = true;
  v->_gizmotag = makeFrame(64, 64);
  frame();
  ASSERT_TRUE(meshOf(*v));

  struct Case {
    const char* property;
    Value written;
    const char* message;
  };
  // A leading underscore names the stored field, a plain name the property. Both paths refuse
  // instead of clamping, and a single bad point, counted from zero, refuses the whole list.
  const Case refused[] = {
      {"renderMode", 3.0,
       "renderMode refused 3 (not one of the values it names: VERTICAL_MODE 0, TANGENT_MODE 1, TANGENT_MODE_CENTER 2); "
       "kept 0"},
      {"_renderMode", -1.0, "_renderMode refused -1"},
      {"_renderUVMode", 1e10, "_renderUVMode refused 1e+10"},
      {"thickness", 1e25, "thickness refused 1e+25 (not finite or beyond the world bound of ±1e6 px); kept 0"},
      {"_physicsThickness", std::numeric_limits<double>::quiet_NaN(), "_physicsThickness refused nan"},
      {"offset", Vec3{3e6f, 0, 0}, "offset refused (3000000, 0, 0)"},
      {"_offsetCollider", Vec3{0, -2e6f, 0}, "_offsetCollider refused (0, -2000000, 0)"},
      {"controlPoints", PointList{{0, 0, 0}, {1e25f, 0, 0}}, "controlPoints refused a list of 2 points (point 1 is"},
  };
  for (const Case& c : refused) {
    const auto mesh = meshOf(*v);
    const Value before = engine.classes().get(*v, c.property);
    EXPECT_FALSE(engine.classes().set(*v, c.property, c.written)) << c.property;
    EXPECT_TRUE(logged(LogLevel::Warn, std::string("Vorlane on 't': ") + c.message)) << c.message;
    EXPECT_EQ(meshOf(*v), mesh) << c.property << ": a refused value does not rebuild";
    // Compares only which type the value holds; three of the values themselves are read after the
    // loop.
    EXPECT_EQ(engine.classes().get(*v, c.property).index(), before.index());
  }
  EXPECT_EQ(v->renderMode(), TerrainRenderMode::VERTICAL_MODE);
  EXPECT_EQ(v->thickness(), 0);
  EXPECT_EQ(v->controlPoints().size(), 3u);

  // The setter is called without the registry, and its message has a different form: the node's
  // name comes first.
  v->setThickness(1e25f);  // a direct call refuses the same value
  EXPECT_EQ(v->thickness(), 0);
  EXPECT_TRUE(logged(LogLevel::Warn, "t Vorlane: thickness refused"));

  // A huge step count written to the field is clamped like the setter's, so the next rebuild
  // (here a marker move) samples 32 steps per segment instead of asking for billions.
  ASSERT_TRUE(engine.classes().set(*v, "_smoothness", 2e9));
  EXPECT_EQ(v->_smoothness, 32);
  EXPECT_TRUE(logged(LogLevel::Warn, "Vorlane on 't': _smoothness 2e+09 is above 32 steps; stored 32"));
  const auto beforeMove = meshOf(*v);
  v->node()->getChildByName("gizmo_2")->setPosition(200, 80);
  frame();
  EXPECT_NE(meshOf(*v), beforeMove);
  EXPECT_GT(v->vertexesSegment().size(), 3u);
  // Three points make two segments of at most 32 steps each, plus the shared starting point: 65 at
  // most.
  EXPECT_LE(v->vertexesSegment().size(), 1u + 2 * 32);
}

TEST_F(PropertyRules, AMarkerBeyondTheWorldBoundKeepsThePreviousStrip) {
  Vorlane* v = addTerrain("t", {{0, 0, 0}, {200, 50, 0}, {400, 0, 0}});
  v->_editWhenRun = true;
  v->_gizmotag = makeFrame(64, 64);
  frame();
  const auto mesh = meshOf(*v);
  const PointList segment = v->vertexesSegment();
  // Covers a huge x, a negative y just past the 1e6 bound and a NaN. Each round overwrites the
  // marker's last bad position, and the strip must hold its first good build throughout.
  for (Vec3 far : {Vec3{1e25f, 0, 0}, Vec3{0, -1.5e6f, 0}, Vec3{std::numeric_limits<float>::quiet_NaN(), 0, 0}}) {
    v->node()->getChildByName("gizmo_2")->setPosition(far);
    frame();
    EXPECT_EQ(meshOf(*v), mesh);
    EXPECT_EQ(v->vertexesSegment(), segment);
  }
  EXPECT_TRUE(logged(LogLevel::Warn, "out-of-bound (beyond ±1e6 px) coordinates skipped"));
  v->node()->getChildByName("gizmo_2")->setPosition(200, 80);
  frame();
  EXPECT_NE(meshOf(*v), mesh) << "back in bounds, the strip follows the marker again";
}

}  // namespace
}  // namespace vl::testing
