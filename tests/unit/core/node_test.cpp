// Scene graph: hierarchy maths, sibling order, lifecycle order, deferred destruction, events.
#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/core/node.h"
#include "engine/core/scheduler.h"

using namespace vl;

namespace {

// Builds small node trees in memory and checks them in two ways. The hierarchy and event tests
// read results straight from the nodes and need no engine. The fixture tests hand a scene to the
// engine's director, step it one frame per tick, and compare a shared list of strings with the
// order of callbacks they expect. That list is filled by components through a raw pointer, so it
// has to be set before a callback can run.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Gives the children in sibling order, so one comparison shows both a wrong order and a lost or
// doubled child.
std::vector<std::string> names(const Node& n) {
  std::vector<std::string> out;
  for (auto& c : n.children()) out.push_back(c->name());
  return out;
}

// Each callback dereferences log unchecked, and onLoad may come as early as attachComponent, so
// log must be set by then.
struct Recorder : Component {
  std::vector<std::string>* log = nullptr;
  std::string tag;
  void onLoad() override { log->push_back(tag + ".load"); }
  void onEnable() override { log->push_back(tag + ".enable"); }
  void start() override { log->push_back(tag + ".start"); }
  void update(float) override { log->push_back(tag + ".update"); }
  void lateUpdate(float) override { log->push_back(tag + ".late"); }
  void onDisable() override { log->push_back(tag + ".disable"); }
  void onDestroy() override { log->push_back(tag + ".destroy"); }
};

class SceneFixture : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order of declaration: keep log above engine, or callbacks run
  // while the engine goes down would write to a dead vector.
  std::vector<std::string> log;  // outlives the scene, which ends with the engine
  Engine engine{ComponentTable{}};
};

}  // namespace

TEST(Transform, WorldPositionComposesParentRotationAndMirroredScale) {
  auto root = Node::create("root");
  root->setPosition(100, 50);
  root->setAngle(90);
  root->setScale(-1, 1);
  auto child = Node::create("child");
  root->addChild(child);
  child->setPosition(10, 0);
  // Mirrored x then rotated 90° counter-clockwise: (10, 0) → (−10, 0) → (0, −10).
  expectNear(child->worldPosition(), {100, 40, 0});
  expectNear(child->worldScale(), {-1, 1, 1});

  // The local position has to be solved back through the parent: (0, 0) less (100, 50) is (-100,
  // -50), turned back by 90° (-50, 100), and unmirrored (50, 100). With the parent at the origin,
  // that same local position gives (-100, -50).
  child->setWorldPosition({0, 0, 0});
  expectNear(child->worldPosition(), {0, 0, 0});
  root->setPosition(0, 0);  // moving the parent moves the child's world position
  expectNear(child->worldPosition(), {-100, -50, 0});
}

TEST(Hierarchy, SiblingIndexPastTheEndMeansLast) {
  auto p = Node::create("p");
  for (auto n : {"a", "b", "c", "d"}) p->addChild(Node::create(n));
  // The index counts in the list without the moved node: taking out a leaves b, c, d, and place 2
  // there lies between c and d.
  p->children()[0]->setSiblingIndex(2);
  EXPECT_EQ(names(*p), (std::vector<std::string>{"b", "c", "a", "d"}));
  p->getChildByName("b")->setSiblingIndex(10);
  EXPECT_EQ(names(*p), (std::vector<std::string>{"c", "a", "d", "b"}));
  // A negative index means first; it does not count back from the end.
  p->getChildByName("d")->setSiblingIndex(-3);
  EXPECT_EQ(names(*p), (std::vector<std::string>{"d", "c", "a", "b"}));
}

TEST(Hierarchy, WalkIsNodeFirstAndRefusesCycles) {
  auto a = Node::create("a"), b = Node::create("b"), c = Node::create("c");
  a->addChild(b);
  b->addChild(c);
  // Added after c so that depth-first order (a, b, c, d) differs from breadth-first (a, b, d, c).
  a->addChild(Node::create("d"));
  std::vector<std::string> order;
  a->walk([&](Node& n) { order.push_back(n.name()); });
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d"}));
  c->addChild(a);  // would make a cycle: refused
  EXPECT_EQ(a->parent(), nullptr);
}

TEST(Events, TransformChangedCarriesTheBitAndListenersAreRemovable) {
  auto n = Node::create("n");
  std::vector<uint32_t> bits;
  int owner = 0;
  auto id = n->on(NodeEvent::TransformChanged, [&](const NodeEventArgs& e) { bits.push_back(e.transformBits); }, &owner);
  n->setPosition(1, 2);
  n->setScale(2, 2);
  n->setAngle(30);
  EXPECT_EQ(bits, (std::vector<uint32_t>{TransformBit::POSITION, TransformBit::SCALE, TransformBit::ROTATION}));
  n->off(NodeEvent::TransformChanged, id);
  n->setScale(3, 3);
  EXPECT_EQ(bits.size(), 3u);
  // 99 marks the second listener; had offAll missed it, the list would grow to four.
  n->on(NodeEvent::TransformChanged, [&](const NodeEventArgs&) { bits.push_back(99); }, &owner);
  n->offAll(NodeEvent::TransformChanged);
  n->setScale(4, 4);
  EXPECT_EQ(bits.size(), 3u);
}

TEST_F(SceneFixture, LifecycleRunsInOrderAndDestructionWaitsForTheFrameEnd) {
  auto scene = Node::create("scene");
  auto n = Node::create("n");
  scene->addChild(n);
  auto* r = static_cast<Recorder*>(n->attachComponent(std::make_shared<Recorder>()));
  // Setting log after attaching works only because the node is not in a running scene yet, so no
  // callback has run.
  r->log = &log;
  r->tag = "r";
  engine.director().runSceneImmediate(scene);
  EXPECT_EQ(log, (std::vector<std::string>{"r.load", "r.enable"}));

  engine.director().tick(0.016f);
  EXPECT_EQ(log, (std::vector<std::string>{"r.load", "r.enable", "r.start", "r.update", "r.late"}));

  log.clear();
  // Switching activity calls back at once, without a tick, and repeats neither load nor start.
  n->setActive(false);
  n->setActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"r.disable", "r.enable"}));

  log.clear();
  n->destroy();
  EXPECT_TRUE(log.empty()) << "destruction is deferred";
  EXPECT_EQ(scene->children().size(), 1u);
  engine.director().tick(0.016f);
  EXPECT_EQ(log, (std::vector<std::string>{"r.disable", "r.destroy"})) << "a node waiting for destruction is not updated";
  EXPECT_TRUE(scene->children().empty());
}

TEST_F(SceneFixture, ComponentAddedToARunningNodeLoadsAtOnceAndStartsNextFrame) {
  auto scene = Node::create("scene");
  engine.director().runSceneImmediate(scene);
  auto n = Node::create("late");
  scene->addChild(n);
  auto rec = std::make_shared<Recorder>();
  rec->log = &log;
  rec->tag = "x";
  // The scene already runs, so load and enable happen inside this call; log and tag are therefore
  // set first.
  n->attachComponent(rec);
  EXPECT_EQ(log, (std::vector<std::string>{"x.load", "x.enable"}));
  engine.director().tick(0.01f);
  EXPECT_EQ(log.back(), "x.late");
}

TEST_F(SceneFixture, NextFrameCallbacksScheduledDuringUpdateWaitForTheNextFrame) {
  struct Scheduling : Component {
    std::vector<std::string>* log = nullptr;
    int frame = 0;
    void update(float) override {
      ++frame;
      // A delay of 0 still means the next frame. The text reads frame when the callback runs, so
      // "ran in frame 2" also shows that the second update came before it.
      if (frame == 1)
        engine()->scheduler().scheduleOnce([this] { log->push_back("ran in frame " + std::to_string(frame)); }, 0, this);
    }
  };
  auto scene = Node::create("scene");
  auto c = std::make_shared<Scheduling>();
  c->log = &log;
  scene->attachComponent(c);
  engine.director().runSceneImmediate(scene);
  engine.director().tick(0.016f);
  EXPECT_TRUE(log.empty());
  engine.director().tick(0.016f);
  EXPECT_EQ(log, (std::vector<std::string>{"ran in frame 2"}));
}
