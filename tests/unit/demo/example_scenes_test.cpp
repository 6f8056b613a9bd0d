// The shipped examples (the bundle "examples"), loaded and stepped as the page runs them: every
// strip builds with what it shows — each edge frame drawing its stretches, the strip's own frame
// the rest, corner pieces at the sharp points, the width scales narrowing the band and the
// collider — and nothing is said on the
// console. The main bundle, which the demo's menu draws on, does not list them.
#include <cmath>

#include "engine/ui/mesh_renderer.h"
#include "terrain/vorlane.h"
#include "tests/unit/demo/demo_scene_fixture.h"

namespace vl::testing {
namespace {

using ExampleScene = DemoScene;

size_t drawnVertices(const Node* n) {
  const auto* r = n ? n->getComponent<MeshRenderer>() : nullptr;
  return r && r->drawnMesh() ? r->drawnMesh()->vertexCount() : 0;
}

TEST_F(ExampleScene, TheTerrainToolsDrawEachFrameWhereTheCurveRunsAndNarrowWhereThePointsSay) {
  EXPECT_FALSE(engine.assets().scenePath("example_terrain_tools")) << "not a scene of the main bundle";
  ASSERT_TRUE(loadExamplesBundle(engine.assets(), ".", VORLANE_SCENE_DIR));
  load("example_terrain_tools");
  step(2);
  EXPECT_EQ(log.count(LogLevel::Warn), 0u) << (log.lines.empty() ? "" : log.lines.front().text);
  EXPECT_EQ(log.count(LogLevel::Error), 0u);

  for (const char* name : {"island", "path"}) {
    SCOPED_TRACE(name);
    Node* strip = at({"Canvas", name});
    ASSERT_NE(strip, nullptr);
    const Vorlane* v = strip->getComponent<Vorlane>();
    ASSERT_EQ(v->edgeFrames().size(), 3u);
    // Grass on the floors, rock on the walls (two ranges, one frame), the rest the strip's own;
    // then the leaves over the sharp corners where grass meets rock, drawn over (after) them.
    const auto* r = strip->getComponent<MeshRenderer>();
    ASSERT_EQ(r->parts().size(), 2u + 2u) << "two edge frames, two kinds of corner";
    const auto vertices = [&](size_t part) {
      const auto& p = r->parts()[part];
      return p.mesh && p.material ? p.mesh->vertexCount() : 0;
    };
    EXPECT_GT(vertices(0), 0u);
    EXPECT_GT(vertices(1), 0u);
    EXPECT_GT(vertices(2 + Vorlane::kInnerCornersPart) + vertices(2 + Vorlane::kOuterCornersPart), 0u);
    for (const auto& child : strip->children())
      EXPECT_TRUE(child->name().starts_with(Vorlane::kGizmoPrefix) || child->name() == "physicContainerNode")
          << child->name() << ": the strip draws its parts itself";
    if (std::string(name) == "island") {
      EXPECT_GT(drawnVertices(strip), 0u) << "its underside";
    }
  }

  // The path's lip: the collider there is 0.3 of its thickness, at its start the whole of it. Its
  // polygon runs along the upper edge (the curve, in this mode) and back along the lower one, so
  // each end's two points stand side by side.
  const Vorlane* path = at({"Canvas", "path"})->getComponent<Vorlane>();
  const std::vector<Vec2>& collider = path->colliderPoints();
  ASSERT_GT(collider.size(), 4u);
  const Vec3 end = path->vertexesSegment().back();
  size_t lip = 0;
  while (lip + 1 < collider.size() && !(collider[lip].x == end.x && collider[lip].y == end.y)) ++lip;
  ASSERT_LT(lip + 1, collider.size()) << "the curve's last point is on the collider";
  const auto gap = [](Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); };
  EXPECT_NEAR(gap(collider.front(), collider.back()), 32, 0.5);
  EXPECT_NEAR(gap(collider[lip], collider[lip + 1]), 0.3 * 32, 0.5);
}

}  // namespace
}  // namespace vl::testing
