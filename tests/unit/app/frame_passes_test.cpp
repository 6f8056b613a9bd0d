// The director's per-frame passes: they call exactly the components a walk of the whole tree
// would, in its order, however the tree was changed before or during the pass; which passes a
// class takes part in follows from its overrides; a node moved within the running scene keeps its
// components enabled.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/engine.h"

using namespace vl;

namespace {

struct Calls {
  std::vector<std::string> starts, updates, lates;
  void clear() { *this = {}; }
};

/// Notes its passes by tag; `duringUpdate` lets a test change the tree in the middle of a pass.
struct Ticker : Component {
  VL_COMPONENT("TestTicker")
 public:
  Calls* calls = nullptr;
  std::string tag;
  std::function<void()> duringUpdate;
  int enables = 0, disables = 0;
  void onEnable() override { ++enables; }
  void onDisable() override { ++disables; }
  void start() override { calls->starts.push_back(tag); }
  void update(float) override {
    calls->updates.push_back(tag);
    if (auto once = std::exchange(duringUpdate, nullptr)) once();
  }
  void lateUpdate(float) override { calls->lates.push_back(tag); }
};

/// No per-frame work: the passes never need to look at it.
struct Quiet : Component {
  VL_COMPONENT("TestQuiet")
};

struct OnlyStart : Component {
  VL_COMPONENT("TestOnlyStart")
  void start() override {}
};

struct OnlyLate : Component {
  VL_COMPONENT("TestOnlyLate")
  void lateUpdate(float) override {}
};

/// Its update calls the base version, which must not make the director stop calling it.
struct CallsBaseUpdate : Component {
  VL_COMPONENT("TestCallsBaseUpdate")
 public:
  int updates = 0;
  void update(float dt) override {
    ++updates;
    Component::update(dt);
  }
};

/// A subclass without a declaration of its own, adding an update to a class that has none.
struct QuietWithUpdate : Quiet {
  int updates = 0;
  void update(float) override { ++updates; }
};

/// No VL_COMPONENT at all (a helper class).
struct Undeclared : Component {};

class FramePasses : public ::testing::Test {
 protected:
  //   scene
  //   ├─ A        ticker a
  //   │  ├─ A1    ticker a1
  //   │  └─ A2    quiet
  //   ├─ B        quiet
  //   │  └─ B1    ticker b1
  //   └─ C        tickers c, c2
  void SetUp() override {
    scene = Node::create("scene");
    A = child(*scene, "A", {"a"});
    A1 = child(*A, "A1", {"a1"});
    A2 = child(*A, "A2", {});
    A2->addComponent<Quiet>();
    B = child(*scene, "B", {});
    B->addComponent<Quiet>();
    B1 = child(*B, "B1", {"b1"});
    C = child(*scene, "C", {"c", "c2"});
    engine.director().runSceneImmediate(scene);
  }

  std::shared_ptr<Node> node(const char* name, std::vector<std::string> tags) {
    auto n = Node::create(name);
    for (auto& tag : tags) ticker(*n, tag);
    return n;
  }
  Node* child(Node& parent, const char* name, std::vector<std::string> tags) {
    auto n = node(name, std::move(tags));
    parent.addChild(n);
    return n.get();
  }
  Ticker* ticker(Node& n, std::string tag) {
    auto* t = n.addComponent<Ticker>();
    t->calls = &calls;
    t->tag = std::move(tag);
    return t;
  }

  /// The tickers a walk of the whole tree reaches enabled, in its order (started ones only, or all).
  std::vector<std::string> treeOrder(bool startedOnly = true) {
    std::vector<std::string> out;
    scene->walk([&](Node& n) {
      if (!n.activeInHierarchy() || n.pendingDestroy()) return;
      for (auto& c : n.components())
        if (auto* t = dynamic_cast<Ticker*>(c.get()); t && c->enabledInHierarchy())
          if (!startedOnly || ComponentLifecycle::started(*t)) out.push_back(t->tag);
    });
    return out;
  }

  /// Every node's pass counts equal a recount of its subtree.
  static void expectCountsMatch(Node& n) {
    for (FramePass p : {FramePass::Start, FramePass::Update, FramePass::LateUpdate}) {
      uint32_t own = 0, below = 0;
      for (auto& c : n.components()) own += ComponentLifecycle::waitsFor(*c, p) ? 1 : 0;
      for (auto& k : n.children()) below += k->passWork(p);
      EXPECT_EQ(n.passWork(p), own + below) << n.name() << " pass " << int(p);
      EXPECT_EQ(n.passWorkBelow(p), below) << n.name() << " pass " << int(p);
    }
    for (auto& k : n.children()) expectCountsMatch(*k);
  }

  void frame() {
    calls.clear();
    engine.director().tick(1 / 60.f);
  }

  Calls calls;  // outlives the scene, which ends with the engine
  Engine engine{ComponentTable{}};
  std::shared_ptr<Node> scene;
  Node *A = nullptr, *A1 = nullptr, *A2 = nullptr, *B = nullptr, *B1 = nullptr, *C = nullptr;
  std::shared_ptr<Node> held;  // a subtree out of the scene for a while
};

}  // namespace

TEST_F(FramePasses, EveryPassCallsWhatAWalkOfTheTreeReachesInItsOrderAfterEachChange) {
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Step> steps = {
      {"as loaded", [] {}},
      {"a node inserted first", [&] { scene->insertChild(node("N", {"n"}), 0); }},
      {"a subtree moved under another parent", [&] { A->insertChild(B1->self(), 0); }},
      {"siblings reordered", [&] { C->setSiblingIndex(0); }},
      {"a component added to a quiet node", [&] { ticker(*A2, "a2"); }},
      {"a node deactivated", [&] { A->setActive(false); }},
      {"it is active again", [&] { A->setActive(true); }},
      {"a component disabled", [&] { C->getComponent<Ticker>()->setEnabled(false); }},
      {"a subtree taken out of the scene", [&] { held = A->removeFromParent(); }},
      {"and put back last", [&] { scene->addChild(held); }},
      {"a node destroyed", [&] { B->destroy(); }},
      {"a moved subtree reordered inside", [&] { A->getChildByName("A2")->setSiblingIndex(0); }},
  };
  for (const Step& step : steps) {
    step.change();
    frame();
    const auto expected = treeOrder();
    EXPECT_EQ(calls.updates, expected) << step.what;
    EXPECT_EQ(calls.lates, expected) << step.what;
    expectCountsMatch(*scene);
  }
  EXPECT_EQ(calls.updates, (std::vector<std::string>{"c2", "n", "a", "a2", "b1", "a1"}));
}

TEST_F(FramePasses, ChangesDuringAPassTakeEffectWhereThePassHasNotBeenYet) {
  frame();
  // a's update, the first of the frame: take C out, move b1 before a (where the pass has been),
  // add a ticker at the end (not started: its first update is the next frame's).
  A->getComponent<Ticker>()->duringUpdate = [&] {
    held = C->removeFromParent();
    scene->insertChild(B1->self(), 0);
    child(*scene, "D", {"d"});
  };
  frame();
  EXPECT_EQ(calls.updates, (std::vector<std::string>{"a", "a1"}));
  EXPECT_EQ(calls.lates, (std::vector<std::string>{"b1", "a", "a1"}));
  EXPECT_TRUE(calls.starts.empty()) << "d starts in the next frame's start pass";
  expectCountsMatch(*scene);

  frame();
  EXPECT_EQ(calls.starts, (std::vector<std::string>{"d"}));
  EXPECT_EQ(calls.updates, treeOrder());
  EXPECT_EQ(calls.updates, (std::vector<std::string>{"b1", "a", "a1", "d"}));
}

TEST_F(FramePasses, AComponentStartingDuringTheStartPassStartsItsNewChildrenInTheSameFrame) {
  // As a walk of the tree does: children made by a start are reached later in the same pass.
  auto n = node("spawner", {});
  struct Spawner : Component {
    std::function<void()> made;
    void start() override { made(); }
  };
  auto* spawner = n->addComponent<Spawner>();
  spawner->made = [&] { child(*n, "spawned", {"s"}); };
  scene->addChild(n);
  frame();
  EXPECT_EQ(calls.starts.back(), "s");
  EXPECT_EQ(calls.updates, treeOrder());
  EXPECT_EQ(calls.updates.back(), "s");
}

TEST_F(FramePasses, ANodeMovedWithinTheRunningSceneKeepsItsComponentsEnabled) {
  Ticker* b1 = B1->getComponent<Ticker>();
  ASSERT_EQ(b1->enables, 1);
  A->insertChild(B1->self(), 0);
  scene->addChild(B1->self());
  EXPECT_EQ(b1->disables, 0) << "still active in the scene: no onDisable";
  EXPECT_EQ(b1->enables, 1);
  frame();
  EXPECT_EQ(calls.updates, treeOrder());
  EXPECT_EQ(calls.updates.back(), "b1");
  // Moved under an inactive node it is disabled, and enabled again when moved back out.
  A->setActive(false);
  A->addChild(B1->self());
  EXPECT_EQ(b1->disables, 1);
  scene->addChild(B1->self());
  EXPECT_EQ(b1->enables, 2);
}

TEST(FrameWorkOfAClass, FollowsWhatTheClassOverrides) {
  struct Case {
    const char* what;
    std::shared_ptr<Component> component;
    FrameWork expected;
  };
  const std::vector<Case> cases = {
      {"no per-frame work", std::make_shared<Quiet>(), {{false, false, false}}},
      {"start only", std::make_shared<OnlyStart>(), {{true, false, false}}},
      {"lateUpdate only: started first", std::make_shared<OnlyLate>(), {{true, false, true}}},
      {"update calling the base", std::make_shared<CallsBaseUpdate>(), {{true, true, false}}},
      {"every pass", std::make_shared<Ticker>(), {{true, true, true}}},
      {"a subclass that declares nothing", std::make_shared<QuietWithUpdate>(), {{true, true, true}}},
      {"a class without VL_COMPONENT", std::make_shared<Undeclared>(), {{true, true, true}}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.component->frameWork().passes, c.expected.passes) << c.what;
}

TEST(FrameWorkOfAClass, OverridesThatCallTheBaseOrHideBehindADeclaredClassAreCalledEveryFrame) {
  Engine engine{ComponentTable{}};
  auto scene = Node::create("scene");
  auto* callsBase = scene->addComponent<CallsBaseUpdate>();
  auto* subclass = static_cast<QuietWithUpdate*>(scene->attachComponent(std::make_shared<QuietWithUpdate>()));
  engine.director().runSceneImmediate(scene);
  for (int i = 0; i < 3; ++i) engine.director().tick(1 / 60.f);
  EXPECT_EQ(callsBase->updates, 3);
  EXPECT_EQ(subclass->updates, 3);
}
