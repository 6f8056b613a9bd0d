/*
 * Drives a strip's refresh from its control points to mesh, material, collider and end caps, and
 * checks what remains when input is bad or a feature is switched off. Tests either write stored
 * fields and let frame() build the strip, or call a setter or _refreshAll(), which refreshes at
 * once. Nodes the strip drops are marked as pending first, so a test checks that mark or runs a
 * frame before going on. Collider results are measured against outlines built separately from the
 * same points.
 */
#include <cmath>
#include <limits>

#include "engine/physics2d/components/collider_2d.h"
#include "engine/physics2d/components/rigid_body_2d.h"
#include "terrain/builders/collider_points.h"
#include "terrain/vorlane_collider_binding.h"
#include "terrain/builders/sampling.h"
#include "tests/unit/terrain/vorlane_fixture.h"

namespace vl::testing {
namespace {

using Refresh = TerrainScene;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A single NaN or infinity in the positions or texture coordinates makes this false. An empty mesh
// passes, so callers check first that there is a mesh.
bool allFinite(const Mesh& m) {
  for (float f : m.data().positions)
    if (!std::isfinite(f)) return false;
  for (float f : m.data().uvs)
    if (!std::isfinite(f)) return false;
  return true;
}

TEST_F(Refresh, DegenerateInputKeepsThePreviousMeshAndCollider) {
  struct Case {
    const char* name;
    PointList points;
    std::shared_ptr<SpriteFrame> frame;
  };
  PointList tooLong;  // a zig-zag whose curve has more segment points than a strip keeps
  // The `<=` makes one control point more than the limit for segment points, so the curve is over
  // the limit however coarsely it is sampled.
  for (size_t i = 0; i <= kMaxSegmentPoints; ++i) tooLong.push_back({float(i) * 10, (i % 2) ? 30.0f : 0.0f, 0});
  const Case cases[] = {
      {"no control points", {}, nullptr},
      {"more segment points than a strip keeps", tooLong, nullptr},
      {"one control point", {{10, 10}}, nullptr},
      {"NaN coordinate", {{0, 0}, {kNaN, 5}, {200, 0}}, nullptr},
      {"infinite coordinate", {{0, 0}, {100, kInf}, {200, 0}}, nullptr},
      {"zero-size frame", {{0, 0}, {100, 0}}, makeFrame(0, 0)},
      {"500 wide frame", {{0, 0}, {100, 0}}, makeFrame(500, 32)},
  };
  for (const auto& c : cases) {
    Vorlane* v = addTerrain(c.name);
    v->_physcisOnOff = true;
    frame();
    auto mesh = meshOf(*v);
    auto collider = v->colliderPoints();
    // The strip has to start with a real mesh and collider, otherwise "unchanged" below would hold
    // for two empty results.
    ASSERT_TRUE(mesh) << c.name;
    ASSERT_FALSE(collider.empty()) << c.name;
    messages.clear();
    // The frame is written to the field without a refresh, and setControlPoints() then triggers
    // one. In the two frame cases the points are valid, so the frame alone causes the refusal.
    if (c.frame) v->_spFrame = c.frame;
    v->setControlPoints(c.points);
    EXPECT_FALSE(messages.empty()) << c.name << ": the console says why";
    EXPECT_EQ(meshOf(*v), mesh) << c.name;
    EXPECT_FALSE(mesh->destroyed()) << c.name;
    EXPECT_EQ(v->colliderPoints(), collider) << c.name;
  }
}

TEST_F(Refresh, EqualConsecutivePointsBuildAFiniteStripInEveryMode) {
  for (int mode : {0, 1, 2}) {
    Vorlane* v = addTerrain("m" + std::to_string(mode));
    v->_renderMode = static_cast<TerrainRenderMode>(mode);
    v->_physcisOnOff = true;
    // The second and third points coincide, giving a stretch of length zero. Dividing by that
    // length to get a direction would spread NaN into the mesh and the collider.
    v->_controlPoints = {{0, 0}, {100, 50}, {100, 50}, {300, 0}};
    frame();
    auto mesh = meshOf(*v);
    ASSERT_TRUE(mesh) << mode;
    EXPECT_TRUE(allFinite(*mesh)) << mode;
    for (Vec2 p : v->colliderPoints()) EXPECT_TRUE(p.isFinite()) << mode;
  }
}

TEST_F(Refresh, TheColliderIsTheOutlineOfItsOwnThicknessAndOffset) {
  // The refresh hands the strip's outline to the collider when both would outline the same
  // points alike; the collider must come out as if it had been outlined on its own.
  struct Case {
    const char* name;
    TerrainRenderMode mode;
    float thickness, physicsThickness;
    Vec3 offset, offsetCollider;
  };
  // A thickness of 0 stands for 32 here, so the pairs 0, 0 and 32, 32 both describe equal
  // outlines. The other rows differ in thickness or offset, and there the strip's outline must not
  // be passed on. In the last row the bad offset belongs to the strip alone and must not reach the
  // collider.
  const Case cases[] = {
      {"tangent, same thickness and offset", TerrainRenderMode::TANGENT_MODE, 0, 0, {0, 3, 0}, {0, 3, 0}},
      {"centred, same thickness and offset", TerrainRenderMode::TANGENT_MODE_CENTER, 0, 0, {}, {}},
      {"centred, the same thickness given twice", TerrainRenderMode::TANGENT_MODE_CENTER, 32, 32, {}, {}},
      {"tangent, another collider thickness", TerrainRenderMode::TANGENT_MODE, 0, 20, {}, {}},
      {"centred, another strip thickness", TerrainRenderMode::TANGENT_MODE_CENTER, 48, 0, {}, {}},
      {"tangent, another collider offset", TerrainRenderMode::TANGENT_MODE, 0, 0, {0, 3, 0}, {4, -2, 0}},
      {"tangent, a strip offset that is not finite", TerrainRenderMode::TANGENT_MODE, 0, 0, {kNaN, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    Vorlane* v = addTerrain(c.name);
    v->_renderMode = c.mode;
    v->_physcisOnOff = true;
    v->_thickness = c.thickness;
    v->_physicsThickness = c.physicsThickness;
    v->_offset = c.offset;
    v->_offsetCollider = c.offsetCollider;
    v->_smoothness = 12;
    v->_controlPoints = {{0, 0}, {120, 90}, {200, -40}, {330, 60}, {420, 0}};
    frame();
    ASSERT_TRUE(meshOf(*v)) << c.name;
    // Starts from the strip's own segment points, so only the outlining is compared. Mode,
    // smoothness and collider offset must match those set above.
    const ColliderPoints own = buildColliderPoints({v->_controlPoints, v->_vertexesSegment, c.mode,
                                                    c.physicsThickness != 0 ? c.physicsThickness : 32,
                                                    c.offsetCollider, 12, false});
    ASSERT_EQ(own.status, ColliderStatus::Ok) << c.name;
    EXPECT_EQ(v->colliderPoints(), own.points) << c.name;
  }
}

TEST_F(Refresh, TwoStripsOnOneNodeReportTheNodeAndStillBuild) {
  Vorlane* v = addTerrain("twice");
  auto* second = v->node()->addComponent<Vorlane>();
  // This component does not come from addTerrain, so it is given its texture frame and effect by
  // hand.
  second->_spFrame = makeFrame(512, 32);
  second->_spEffectAsset = terrainEffect();
  frame();
  EXPECT_TRUE(logged(LogLevel::Error, "twice"));
  EXPECT_TRUE(meshOf(*v));
}

TEST_F(Refresh, MissingPiecesStopWithTheirWarning) {
  Vorlane* v = addTerrain("t");
  v->_spFrame = nullptr;
  frame();
  EXPECT_TRUE(logged(LogLevel::Warn, "The [Terrain Texture] has not been specified yet"));
  EXPECT_FALSE(meshOf(*v));
  v->_spFrame = makeFrame(512, 32);
  v->node()->destroyComponent(v->node()->getComponent<MeshRenderer>());
  frame();
  // Cleared after the frame in which the renderer goes away, so the warning has to come from the
  // direct refresh that follows.
  messages.clear();
  v->_refreshAll();
  EXPECT_TRUE(logged(LogLevel::Warn, "MeshRenderer component not found!"));
}

TEST_F(Refresh, MaterialIsKeptPerEffectAndCarriesTheFrame) {
  Vorlane* v = addTerrain("t");
  frame();
  auto* r = v->node()->getComponent<MeshRenderer>();
  auto mat = r->material();
  ASSERT_TRUE(mat);
  EXPECT_EQ(mat->effectAsset(), terrainEffect());
  EXPECT_TRUE(mat->defines().at("USE_TEXTURE"));
  EXPECT_EQ(mat->mainTexture(), v->_spFrame->texture);
  EXPECT_EQ(v->_spFrame->texture->sampler().wrapU, WrapMode::Repeat);
  v->_refreshAll();
  // The same pointer is expected: a refresh reuses the material as long as its effect is the
  // strip's own.
  EXPECT_EQ(r->material(), mat);
  auto other = std::make_shared<EffectAsset>();
  other->name = "builtin-sprite";
  // Puts a material with a different effect on the renderer. The next refresh must replace it with
  // one that uses the terrain effect.
  r->setMaterial([&] { auto m = std::make_shared<Material>(); m->initialize({other, {}}); return m; }());
  v->_refreshAll();
  EXPECT_EQ(r->material()->effectAsset(), terrainEffect());
}

TEST_F(Refresh, ColliderNodeIsCreatedLastStaticAndRemovedWhenPhysicsGoesOff) {
  Vorlane* v = addTerrain("t", {{-300, 0, 0}, {0, 50, 0}, {300, 0, 0}});
  v->_physcisOnOff = true;
  frame();
  Node* holder = v->node()->children().back().get();
  ASSERT_EQ(holder->name(), "physicContainerNode");
  auto* body = holder->getComponent<RigidBody2D>();
  ASSERT_TRUE(body);
  EXPECT_EQ(body->bodyType(), BodyType::Static);
  auto* collider = holder->getComponent<PolygonCollider2D>();
  ASSERT_TRUE(collider);
  // The outline has two points for each segment point, one along each edge of the band.
  EXPECT_EQ(collider->points().size(), 2 * v->vertexesSegment().size());
  EXPECT_EQ(collider->points(), v->colliderPoints());
  EXPECT_EQ(v->physicsCollider(), collider);
  frame();  // the next step builds the outline in the physics world
  EXPECT_GT(engine.physics().world().fixtureCount(collider->colliderId()), 0u);

  // A refresh must not reset the body type. Static is given only when the node is created, so the
  // hand-made change survives the new thickness.
  body->setType(2);  // switched to dynamic by hand
  v->setThickness(40);
  EXPECT_EQ(body->bodyType(), BodyType::Dynamic);

  v->setPhyscisOnOff(false);
  EXPECT_TRUE(holder->pendingDestroy());
  // Lets the old node leave the tree, so that back() below finds the new one. That node starts as
  // static again, without the type set by hand.
  frame();
  v->setPhyscisOnOff(true);
  Node* again = v->node()->children().back().get();
  EXPECT_EQ(again->name(), "physicContainerNode");
  EXPECT_EQ(again->getComponent<RigidBody2D>()->bodyType(), BodyType::Static);
}

TEST_F(Refresh, CapsArePlacedFirstAndRemovedWhenSwitchedOff) {
  Vorlane* v = addTerrain("rope", {{0, 0, 0}, {200, 0, 0}});
  v->_renderMode = TerrainRenderMode::TANGENT_MODE;
  v->_thickness = 32;
  v->_headTailFixedOnOff = true;
  v->_headTailFrame = makeFrame(64, 32);
  frame();
  ASSERT_GE(v->node()->children().size(), 2u);
  EXPECT_EQ(v->node()->children()[0]->name(), "_tailNode_");
  EXPECT_EQ(v->node()->children()[1]->name(), "_headNode_");
  auto head = v->node()->children()[1]->getComponent<MeshRenderer>()->mesh();
  ASSERT_TRUE(head);
  float minX = 1e9f, minY = 1e9f;
  // Positions are packed as x, y, z, hence the step of three. The lowest x and y are tracked
  // separately and may come from different corners.
  for (size_t i = 0; i < head->data().positions.size(); i += 3) {
    minX = std::min(minX, head->data().positions[i]);
    minY = std::min(minY, head->data().positions[i + 1]);
  }
  // The cap reaches the frame's full 64 px width to the left of the origin, and its lower edge
  // lies 32 px down.
  EXPECT_FLOAT_EQ(minX, -64);
  EXPECT_FLOAT_EQ(minY, -32);
  v->setHeadTailFixedOnOff(false);
  // The setter marks both caps for removal itself; no frame is run before this check.
  EXPECT_TRUE(v->node()->children()[0]->pendingDestroy());
  EXPECT_TRUE(v->node()->children()[1]->pendingDestroy());
}

// A strip with width scales and sharp points cannot tell from its control points where its collider
// changed; the collider is handed what differs from the points it holds. After a refresh with
// nothing moved, after drags and after a drag back, it must hold what a strip built once from those
// points holds, and the physics world the pieces of a collider given the same points untold (which
// compares every point).
TEST_F(Refresh, AStyledStripsColliderIsAFreshBuildsAfterEveryMoveWithTheSamePieces) {
  // Builds a styled strip at once through _refreshAll(), so its collider points can be read
  // without a frame.
  const auto styled = [&](const std::string& name, TerrainRenderMode mode, const PointList& points) {
    Vorlane* v = addTerrain(name);
    v->_renderMode = mode;
    v->_thickness = 48;
    v->_physcisOnOff = true;
    v->_controlPoints = points;
    // Resized first, since the loop writes by index and there must be one style for each point.
    v->_pointStyles.resize(points.size());
    // Widths cycle through 1.0, 1.4 and 1.8, and points 2, 6, 10 and so on are sharp. Of the
    // points dragged below, 10 is sharp at width 1.4, 11 plain at 1.8 and 2 sharp at 1.8.
    for (std::size_t i = 0; i < points.size(); ++i) v->_pointStyles[i] = {1.0f + 0.4f * float(i % 3), i % 4 == 2};
    v->_refreshAll();
    return v;
  };
  const auto& world = engine.physics().world();
  const auto piecesOf = [&](const PolygonCollider2D& c) { return world.colliderPieces(c.colliderId()); };
  PointList points;
  for (int i = 0; i < 24; ++i) points.push_back({float(100 * i), float(120 * std::sin(i * 0.7)), 0});
  for (const TerrainRenderMode mode :
       {TerrainRenderMode::VERTICAL_MODE, TerrainRenderMode::TANGENT_MODE, TerrainRenderMode::TANGENT_MODE_CENTER}) {
    Vorlane* v = styled("dragged", mode, points);
    auto referenceNode = Node::create("reference");
    scene->addChild(referenceNode);
    PolygonCollider2D& reference = ensureStaticPolygonCollider(*referenceNode);
    reference.setPoints(v->colliderPoints(), nullptr, 0);
    frame();
    const auto* collider = v->node()->getChildByName("physicContainerNode")->getComponent<PolygonCollider2D>();
    ASSERT_TRUE(collider);
    // The order matters, as each move builds on the last. The first pair moves nothing, then point
    // 10 goes up and 11 down beside it. Point 10 returns while 11 stays moved, and last a point
    // far away is dragged.
    for (const auto& [marker, dy] : {std::pair{10, 0.0f}, {10, 35.0f}, {11, -50.0f}, {10, 0.0f}, {2, 20.0f}}) {
      // Set from the original height and not added to the current one, so a dy of 0 puts the point
      // back exactly.
      v->_controlPoints[marker].y = points[marker].y + dy;
      v->_refreshAll();
      reference.setPoints(v->colliderPoints(), nullptr, 0);
      // The physics world builds the pieces in its step, so both colliders need this frame before
      // their pieces can be compared.
      frame();
      const auto where = ::testing::Message() << "mode " << int(mode) << ", point " << marker << " moved by " << dy;
      ASSERT_FALSE(v->colliderPoints().empty()) << where;
      Vorlane* fresh = styled("fresh", mode, v->_controlPoints);
      EXPECT_EQ(v->colliderPoints(), fresh->colliderPoints()) << where;
      // Only the fresh strip's points are needed, so it is destroyed before the next frame and
      // does not gather up over the rounds.
      fresh->node()->destroy();
      EXPECT_EQ(piecesOf(*collider), piecesOf(reference)) << where;
      frame();
    }
    // The strip and its reference both go before the next mode, which creates its own pair under
    // the same names.
    v->node()->destroy();
    referenceNode->destroy();
    frame();
  }
}

}  // namespace
}  // namespace vl::testing
