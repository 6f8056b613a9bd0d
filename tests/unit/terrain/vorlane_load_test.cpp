/*
 * Follows a terrain node from joining a running scene to its first frame. Adding the node to the
 * scene runs load at once, which turns marker children into control points and warns about
 * children that only resemble markers. The first tick then runs start, which builds the mesh and
 * takes over the transform listeners. Whatever load should see must therefore be set before the
 * node is added.
 */
#include "tests/unit/terrain/vorlane_fixture.h"

#include "geometry/components/move_with_touch.h"

namespace vl::testing {
namespace {

using LoadCollection = TerrainScene;

PointList xy(std::initializer_list<std::pair<float, float>> pts) {
  PointList out;
  for (auto [x, y] : pts) out.push_back({x, y, 0});
  return out;
}

TEST_F(LoadCollection, MarkerChildrenBecomeTheControlPoints) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, Vec3>> children;
    bool sortInX;
    PointList expected;
    std::vector<std::string> childOrderAfter;
  };
  const Case cases[] = {
      {"no markers keep the four initial points",
       {{"other", {7, 7, 0}}},
       false,
       xy({{-500, -130}, {-160, 30}, {160, -130}, {500, 30}}),
       {"other"}},
      {"child order, not name order",
       {{"gizmo_2", {1, 0, 0}}, {"gizmo_3", {2, 0, 0}}, {"gizmo_5", {3, 0, 0}}, {"gizmo_4", {4, 0, 0}}},
       false,
       xy({{1, 0}, {2, 0}, {3, 0}, {4, 0}}),
       {"gizmo_2", "gizmo_3", "gizmo_5", "gizmo_4"}},
      {"x sort moves the markers last, in x order",
       {{"gizmo_1", {300, 0, 0}}, {"label", {0, 0, 0}}, {"gizmo_2", {-100, 0, 0}}, {"gizmo_3", {50, 0, 0}}},
       true,
       xy({{-100, 0}, {50, 0}, {300, 0}}),
       {"label", "gizmo_2", "gizmo_3", "gizmo_1"}},
  };
  for (const auto& c : cases) {
    // The node is built on its own first: its children and the sort flag have to be in place when
    // load reads them.
    auto n = Node::create(c.name);
    for (const auto& [name, pos] : c.children) {
      auto child = Node::create(name);
      child->setPosition(pos);
      n->addChild(child);
    }
    auto* v = n->addComponent<Vorlane>();
    v->_sortInXDirection = c.sortInX;
    scene->addChild(n);  // load runs here
    EXPECT_EQ(v->controlPoints(), c.expected) << c.name;
    // Sorting also reorders the children themselves, so the node is checked as well as the points.
    // Unrelated children such as label keep their place ahead of the markers.
    std::vector<std::string> order;
    for (const auto& child : n->children()) order.push_back(child->name());
    EXPECT_EQ(order, c.childOrderAfter) << c.name;
  }
}

// Handles a person named their own way are not markers: the default curve is drawn, and one
// warning says which children were passed over and what a marker's name must hold.
TEST_F(LoadCollection, ChildrenThatLookLikeMarkersButAreNotNamedSoAreReportedWithTheRule) {
  // The name cases sit close to the rule on both sides: "Gizmo 2" is reported, while "pointer" is
  // not, although it begins like "point_3". A drag component makes a child count as a likely
  // marker whatever its name.
  struct Case {
    const char* name;
    std::vector<std::string> children;
    bool dragged;  // the children carry MoveWithTouch
    bool reported;
  } cases[] = {
      {"named like markers", {"marker1", "point_3", "Gizmo 2"}, false, true},
      {"dragged handles of any name", {"a", "b"}, true, true},
      {"markers as the component names them", {"gizmo_1", "gizmo_2"}, true, false},
      {"children of other kinds", {"label", "pointer", "physicContainerNode"}, false, false},
  };
  for (const auto& c : cases) {
    // A new capture for each case keeps earlier warnings out of the count below, and it has to
    // exist before addChild, which does the logging.
    LogCapture log;
    auto n = Node::create(c.name);
    for (const auto& name : c.children) {
      auto child = Node::create(name);
      if (c.dragged) child->addComponent<MoveWithTouch>();
      n->addChild(child);
    }
    n->addComponent<Vorlane>();
    scene->addChild(n);
    const bool reported = log.mentions("look like markers");
    EXPECT_EQ(reported, c.reported) << c.name;
    if (reported) {
      EXPECT_TRUE(log.mentions("gizmo_")) << c.name;
      EXPECT_TRUE(log.mentions(c.children.front())) << c.name;
      EXPECT_EQ(log.count(LogLevel::Warn), 1u) << c.name;
    }
  }
}

TEST_F(LoadCollection, StartRefreshesAndReplacesTransformListenersWithTheScaleOne) {
  Vorlane* v = addTerrain("t");
  int foreign = 0;
  // Registered after load but before start, so it is among the listeners that start removes.
  v->node()->on(TRANSFORM_CHANGED, [&](const NodeEventArgs&) { ++foreign; });
  // No mesh exists until the first tick, so load alone draws nothing.
  EXPECT_FALSE(meshOf(*v));
  frame();
  auto first = meshOf(*v);
  ASSERT_TRUE(first);
  EXPECT_EQ(v->vertexesSegment().front(), (Vec3{-500, -130, 0}));

  v->node()->setPosition({5, 5, 0});
  EXPECT_EQ(meshOf(*v), first) << "position changes do not rebuild";
  // The rebuild happens inside setScale: no frame runs between this call and the check. The
  // comparison also notices a mesh refilled in place, because the state holds the revision.
  v->node()->setScale(2, 2, 1);
  EXPECT_NE(meshOf(*v), first) << "scale changes do";
  EXPECT_EQ(foreign, 0) << "the node's earlier listeners were removed at start";
}

}  // namespace
}  // namespace vl::testing
