// Edge frames on a running strip: what the strip's renderer draws with its own mesh and with each
// frame's part, and the rule every path of a value passes.
#include <cmath>
#include <limits>

#include "engine/core/reflection.h"
#include "tests/unit/terrain/vorlane_fixture.h"

namespace vl::testing {
namespace {

using EdgeFrames = TerrainScene;

// A floor (0°), a wall up (90°), a floor again: straight segments, no smoothing.
const PointList kStep{{-300, 0}, {0, 0}, {0, 200}, {300, 200}};

// The part of the strip's renderer that edge frame `n` (from 1) draws with (no corner pieces
// here: the parts are the edge frames'), null when none.
const MeshRenderer::Part* edgePart(const Vorlane& v, size_t n) {
  const auto& parts = v.node()->getComponent<MeshRenderer>()->parts();
  return n >= 1 && n <= parts.size() ? &parts[n - 1] : nullptr;
}
const MeshData* drawn(const MeshRenderer::Part* p) {
  return p && p->mesh && p->mesh->vertexCount() > 0 ? &p->mesh->data() : nullptr;
}
size_t vertexCount(const MeshData* d) { return d ? d->positions.size() / 3 : 0; }

TEST_F(EdgeFrames, EachFrameDrawsTheStretchesOfItsRangesAndTheStripTheRest) {
  const auto grass = makeFrame(256, 64, 40, 200, 40), rock = makeFrame(128, 128, 120, 120, 120);
  for (auto mode : {TerrainRenderMode::VERTICAL_MODE, TerrainRenderMode::TANGENT_MODE,
                    TerrainRenderMode::TANGENT_MODE_CENTER}) {
    SCOPED_TRACE(int(mode));
    Vorlane* v = addTerrain("step" + std::to_string(int(mode)));
    v->_smoothness = 0;
    v->_renderMode = mode;
    v->_controlPoints = kStep;
    frame();
    ASSERT_EQ(edgePart(*v, 1), nullptr);
    v->setEdgeFrames({{-45, 45, grass}, {45, 135, rock}, {225, 315, rock}});

    // Two frames, two parts; the floors are grass's, the wall rock's, the strip's own mesh nothing.
    const MeshData* floors = drawn(edgePart(*v, 1));
    const MeshData* wall = drawn(edgePart(*v, 2));
    ASSERT_TRUE(floors && wall);
    EXPECT_EQ(edgePart(*v, 3), nullptr);
    const size_t perSegment = mode == TerrainRenderMode::VERTICAL_MODE ? 6 : 4;
    EXPECT_EQ(vertexCount(floors), 2 * perSegment);
    EXPECT_EQ(vertexCount(wall), perSegment);
    EXPECT_EQ(vertexCount(&meshOf(*v)->data()), 0u);
    EXPECT_EQ(edgePart(*v, 1)->material->mainTexture(), grass->texture);
    EXPECT_EQ(edgePart(*v, 2)->material->mainTexture(), rock->texture);
    EXPECT_EQ(v->node()->children().size(), 0u) << "no node of their own";

    // A range for the wall only: the strip's frame draws the floors again.
    v->setEdgeFrames({{80, 100, rock}});
    EXPECT_EQ(vertexCount(&meshOf(*v)->data()), 2 * perSegment);
    EXPECT_EQ(vertexCount(drawn(edgePart(*v, 1))), perSegment);
    EXPECT_EQ(edgePart(*v, 2), nullptr);
  }
}

TEST_F(EdgeFrames, WithoutAStretchInARangeTheStripIsExactlyAsWithoutEdgeFrames) {
  const auto rock = makeFrame(128, 128);
  for (auto uv : {TerrainUVRenderMode::UV_REPEAT_GRID, TerrainUVRenderMode::UV_REPEAT_LENGTH}) {
    Vorlane* plain = addTerrain("plain");
    Vorlane* framed = addTerrain("framed");
    for (Vorlane* v : {plain, framed}) {
      v->_renderMode = TerrainRenderMode::TANGENT_MODE;
      v->_renderUVMode = uv;
      v->_controlPoints = {{-400, 0}, {-100, 40}, {200, -30}, {500, 10}};  // gentle: never steeper than 45°
    }
    frame();
    framed->setEdgeFrames({{45, 135, rock}, {225, 315, rock}});
    const MeshData& a = meshOf(*plain)->data();
    const MeshData& b = meshOf(*framed)->data();
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.uvs, b.uvs);
    EXPECT_EQ(a.indices, b.indices);
    EXPECT_EQ(drawn(edgePart(*framed, 1)), nullptr) << "its part draws nothing";

    // Cleared: the parts go, the strip stays as it is.
    framed->setEdgeFrames({});
    frame();
    EXPECT_EQ(edgePart(*framed, 1), nullptr);
    EXPECT_EQ(meshOf(*framed)->data().positions, a.positions);
  }
}

TEST_F(EdgeFrames, ARefusedListLeavesTheStoredOneOnEveryPath) {
  const auto rock = makeFrame(128, 128);
  Vorlane* v = addTerrain("rules");
  v->_controlPoints = kStep;
  frame();
  const AngleFrameList good{{45, 135, rock}};
  v->setEdgeFrames(good);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    AngleFrameList value;
    const char* says;
  } cases[] = {
      {"an end past a whole turn", {{0, 361, rock}}, "beyond -360 … 360 °"},
      {"NaN", {{nan, 90, rock}}, "not finite"},
      {"no frame", {{0, 90, rock}, {90, 180, nullptr}}, "entry 1 has no sprite frame"},
      {"another kind of asset", {{0, 90, terrainEffect()}}, "not a sprite frame"},
      {"too many", AngleFrameList(17, {0, 90, rock}), "more than 16"},
  };
  const PropertyInfo* field = engine.classes().find("Vorlane")->find("_edgeFrames");
  const PropertyInfo* accessor = engine.classes().find("Vorlane")->find("edgeFrames");
  for (const Case& c : cases) {
    for (const PropertyInfo* p : {field, accessor}) {
      messages.clear();
      EXPECT_FALSE(ClassRegistry::write(*v, *p, c.value)) << c.what;
      EXPECT_TRUE(logged(LogLevel::Warn, c.says)) << c.what << " via " << p->name;
      EXPECT_EQ(v->_edgeFrames, good) << c.what;
    }
    messages.clear();
    v->setEdgeFrames(c.value);
    EXPECT_TRUE(logged(LogLevel::Warn, c.says)) << c.what << " via the setter";
    EXPECT_EQ(v->_edgeFrames, good) << c.what;
  }
  EXPECT_NE(drawn(edgePart(*v, 1)), nullptr) << "the wall is still drawn with its frame";
}

// A marker dragged on a strip that edge frames draw: each part comes out as a strip built anew
// from the same points makes it (the refresh of what moved patches one mesh, so it leaves these
// whole), also when the drag raises a wall on a strip that had none.
TEST_F(EdgeFrames, ADraggedMarkerLeavesEveryPartAsAWholeBuildMakesIt) {
  const auto rock = makeFrame(128, 128);
  PointList hills;  // gentle: no step steeper than 30°
  for (int i = 0; i < 30; ++i) hills.push_back({i * 80.0f - 1200, i % 2 ? 20.0f : 0.0f, 0});
  Vorlane* dragged = addTerrain("dragged");
  Vorlane* fresh = addTerrain("fresh");
  dragged->_controlPoints = hills;
  for (Vorlane* v : {dragged, fresh}) {
    v->_renderMode = TerrainRenderMode::TANGENT_MODE;
    v->_renderUVMode = TerrainUVRenderMode::UV_REPEAT_LENGTH;
    v->_edgeFrames = {{30, 150, rock}, {210, 330, rock}};
  }
  frame();
  frame();
  ASSERT_EQ(edgePart(*dragged, 1)->mesh->vertexCount(), 0u);
  for (float y : {10.0f, 400.0f, -300.0f, 5.0f}) {
    dragged->_controlPoints[15].y = y;  // in the middle: the refresh of what moved would take it
    dragged->_refreshAll();
    fresh->setControlPoints(dragged->controlPoints());
    SCOPED_TRACE(y);
    for (size_t part : {0u, 1u}) {
      const auto parts = [&](const Vorlane* v) {
        return part ? edgePart(*v, part)->mesh->data() : v->node()->getComponent<MeshRenderer>()->mesh()->data();
      };
      const MeshData a = parts(dragged), b = parts(fresh);
      EXPECT_EQ(a.positions, b.positions) << part;
      EXPECT_EQ(a.uvs, b.uvs) << part;
      EXPECT_EQ(a.indices, b.indices) << part;
    }
  }
}

// A scene saved while these parts were children of their own brings those children back: the
// first refresh removes them (they would draw the old shape over the new one), the markers stay.
TEST_F(EdgeFrames, ChildrenAnEarlierBuildDrewPartsWithGoOnTheFirstRefresh) {
  Vorlane* v = addTerrain("stored", {{-300, 0, 0}, {0, 0, 0}, {0, 200, 0}});
  v->_edgeFrames = {{45, 135, makeFrame(128, 128)}};
  for (const char* name : {"_edgeFrame_1", "_edgeFrame_2", Vorlane::kInnerCornersNodeName, Vorlane::kOuterCornersNodeName})
    v->node()->addChild(Node::create(name));
  frame();
  frame();
  std::vector<std::string> left;
  for (const auto& child : v->node()->children())
    if (!child->pendingDestroy()) left.push_back(child->name());
  EXPECT_EQ(left, (std::vector<std::string>{"gizmo_1", "gizmo_2", "gizmo_3"}));
  EXPECT_NE(drawn(edgePart(*v, 1)), nullptr) << "the wall is drawn by the strip's own part";
}

TEST_F(EdgeFrames, AFrameThatCannotTileIsLeftToTheStripsFrame) {
  Vorlane* v = addTerrain("odd");
  v->_smoothness = 0;
  v->_controlPoints = kStep;
  frame();
  messages.clear();
  v->setEdgeFrames({{45, 135, makeFrame(100, 64)}});
  EXPECT_TRUE(logged(LogLevel::Warn, "not powers of two"));
  EXPECT_EQ(edgePart(*v, 1), nullptr);
  EXPECT_EQ(vertexCount(&meshOf(*v)->data()), 18u) << "all three segments on the strip's own renderer";
}

}  // namespace
}  // namespace vl::testing
