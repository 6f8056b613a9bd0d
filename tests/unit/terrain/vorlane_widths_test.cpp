// Width scales on a running strip: the band and the collider take them in every mode, and a
// change of width alone reaches the collider.
#include "terrain/builders/point_widths.h"
#include "tests/unit/terrain/vorlane_fixture.h"

namespace vl::testing {
namespace {

using Widths = TerrainScene;

TEST_F(Widths, TheBandAndTheColliderNarrowWhereThePointsSayAndWidenBackWhenToldSo) {
  for (auto mode : {TerrainRenderMode::VERTICAL_MODE, TerrainRenderMode::TANGENT_MODE,
                    TerrainRenderMode::TANGENT_MODE_CENTER}) {
    SCOPED_TRACE(int(mode));
    Vorlane* v = addTerrain("ledge" + std::to_string(int(mode)));
    v->_renderMode = mode;
    v->_physcisOnOff = true;
    v->_thickness = 40;
    v->_physicsThickness = 20;
    v->_controlPoints = {{-300, 0}, {0, 0}, {300, 0}};  // straight: every offset is straight down
    frame();
    v->setPointStyles({{1, false}, {2, false}, {0.5f, false}});

    const size_t n = v->vertexesSegment().size();
    ASSERT_EQ(n, 33u);  // 16 steps each way
    std::vector<float> w(n);
    for (size_t s = 0; s < n; ++s) w[s] = s <= 16 ? 1 + s / 16.0f : 2 - 1.5f * (s - 16) / 16.0f;

    // The band: the lower vertex at each point (the upper one too when centred).
    const std::vector<float>& pos = meshOf(*v)->data().positions;
    const auto y = [&](size_t vertex) { return pos[3 * vertex + 1]; };
    for (size_t s = 0; s < n; ++s) {
      if (mode == TerrainRenderMode::VERTICAL_MODE) {
        EXPECT_NEAR(y(6 * (s < n - 1 ? s : s - 1) + (s < n - 1 ? 1 : 4)), -40 * w[s], 1e-3) << s;
      } else if (mode == TerrainRenderMode::TANGENT_MODE) {
        EXPECT_NEAR(y(2 * s + 1), -40 * w[s], 1e-3) << s;
      } else {
        EXPECT_NEAR(y(2 * s), 20 * w[s], 1e-3) << s;
        EXPECT_NEAR(y(2 * s + 1), -20 * w[s], 1e-3) << s;
      }
    }
    // The collider: its lower edge, last point first (centred: half the thickness each side).
    const bool centred = mode == TerrainRenderMode::TANGENT_MODE_CENTER;
    const float below = centred ? 10 : 20;
    const std::vector<Vec2>& collider = v->colliderPoints();
    ASSERT_EQ(collider.size(), 2 * n);
    for (size_t s = 0; s < n; ++s) EXPECT_NEAR(collider[2 * n - 1 - s].y, -below * w[s], 1e-3) << s;

    // Only the widths change back: the collider is told, though no point moved.
    v->setPointStyles({});
    for (size_t s = 0; s < n; ++s) EXPECT_NEAR(v->colliderPoints()[2 * n - 1 - s].y, -below, 1e-3) << s;
    EXPECT_NEAR(y(centred ? 16 : 3), centred ? 20 : -40, 1e-3);
  }
}

}  // namespace
}  // namespace vl::testing
