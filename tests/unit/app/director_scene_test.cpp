// The director running scene documents loaded by name: lifecycle order, persistent roots across
// reloads, deferred destruction, and the scheduler's next-frame and timed callbacks.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "engine/app/engine.h"
#include "engine/app/node_path.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scheduler.h"
#include "tests/support/log_capture.h"

using namespace vl;

namespace {

// Global because the engine creates the probes from the scene document, which leaves a test no
// chance to hand them a list. Entries read "tag:event", in call order across all probes.
std::vector<std::string> journal;

// Writes each lifecycle call into the journal. The tag comes from the document's props and is
// already needed by onLoad(), so the fields must be filled in before the component is loaded.
struct Probe : Component {
  VL_COMPONENT("TestProbe")
 public:
  std::string _tag;
  void onLoad() override { note("load"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void update(float) override { note("update"); }
  void lateUpdate(float) override { note("lateUpdate"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void note(const char* what) { journal.push_back(_tag + ":" + what); }
};

/// Throws out of update() while `_failures` lasts, as a fault deep in a component would.
struct Faulty : Component {
  VL_COMPONENT("TestFaulty")
 public:
  int _failures = 0;
  int updates = 0;
  void update(float) override {
    ++updates;
    if (_failures > 0) {
      // Counted down before the throw; after it the line would never be reached and the fault
      // would never end.
      --_failures;
      throw std::bad_alloc();
    }
  }
};

// The order of the roots matters: "persist" sits at index 1 with "last" behind it, so a kept node
// that was merely appended after a reload would show up at index 2. The id "p1" is what the reload
// test counts copies by.
constexpr const char* kScene = R"({
  "name": "scene_T",
  "nodes": [
    { "name": "Canvas", "id": "canvas", "components": [ { "type": "TestProbe", "props": { "_tag": "canvas" } } ],
      "children": [ { "name": "基础组件", "id": "label" } ] },
    { "name": "persist", "id": "p1", "components": [ { "type": "TestProbe", "props": { "_tag": "persist" } } ] },
    { "name": "last", "id": "z" }
  ]
})";

class DirectorScene : public ::testing::Test {
 protected:
  // The classes are defined before a test loads the scene, whose document names TestProbe as a
  // type. The journal outlives each fixture, so it is emptied here for every test.
  void SetUp() override {
    engine.classes().define<Probe>().field("_tag", &Probe::_tag);
    engine.classes().define<Faulty>().field("_failures", &Faulty::_failures);
    auto& db = engine.assets();
    // strlen leaves the terminating zero out of the file's bytes.
    db.addFile("assets/main/scenes/scene_T.json", std::vector<uint8_t>(kScene, kScene + std::strlen(kScene)));
    db.addScene("scene_T", "assets/main/scenes/scene_T.json");
    journal.clear();
  }
  static size_t count(const std::string& entry) { return std::count(journal.begin(), journal.end(), entry); }

  Engine engine{ComponentTable{}};
};

}  // namespace

TEST_F(DirectorScene, LifecycleRunsLoadEnableStartUpdateLateUpdateThenDisableDestroy) {
  auto& d = engine.director();
  ASSERT_TRUE(d.loadScene("db://assets/vorlane-sample/scene_T.scene"));
  EXPECT_EQ(d.getScene()->name(), "scene_T");
  d.tick(1 / 60.f);
  d.tick(1 / 60.f);
  std::vector<std::string> canvas;
  // The "persist" probe writes into the same journal, so its entries are filtered out; 7 is the
  // length of "canvas:".
  for (auto& e : journal)
    if (e.starts_with("canvas:")) canvas.push_back(e.substr(7));
  EXPECT_EQ(canvas, (std::vector<std::string>{"load", "enable", "start", "update", "lateUpdate", "update", "lateUpdate"}));

  journal.clear();
  d.loadScene("scene_T");  // leaving the scene tears the old one down
  EXPECT_EQ(count("canvas:disable"), 1u);
  EXPECT_EQ(count("canvas:destroy"), 1u);
  // find() gives end() for an absent entry, which would also pass this comparison; the two counts
  // above rule that out.
  EXPECT_LT(std::find(journal.begin(), journal.end(), "canvas:disable"), std::find(journal.begin(), journal.end(), "canvas:destroy"));
}

TEST_F(DirectorScene, PersistentRootIsKeptOnceAcrossTwoReloadsInItsPlace) {
  auto& d = engine.director();
  ASSERT_TRUE(d.loadScene("scene_T"));
  Node* persist = findNodeByPath(d.getScene(), "persist");
  ASSERT_NE(persist, nullptr);
  d.addPersistRootNode(persist);
  // Weak, so the test does not keep the node alive itself: lock() gives null if the director lets
  // go of it.
  std::weak_ptr<Node> keep = persist->self();
  d.tick(1 / 60.f);

  // The second round shows that a node already carried over once is kept again, without gathering
  // another copy.
  for (int reload = 0; reload < 2; ++reload) {
    ASSERT_TRUE(d.loadScene("scene_T"));
    d.tick(1 / 60.f);
    Node* scene = d.getScene();
    int copies = 0;
    for (auto& c : scene->children()) copies += c->id() == "p1";
    EXPECT_EQ(copies, 1) << "reload " << reload;
    EXPECT_EQ(findNodeByPath(scene, "persist"), keep.lock().get()) << "reload " << reload;
    EXPECT_EQ(keep.lock()->siblingIndex(), 1) << "reload " << reload;
  }
  // The persistent component never went through its lifecycle again, and the dropped copies never
  // started theirs.
  EXPECT_EQ(count("persist:load"), 1u);
  EXPECT_EQ(count("persist:start"), 1u);
  EXPECT_EQ(count("persist:disable"), 0u);
  EXPECT_EQ(count("persist:destroy"), 0u);
}

TEST_F(DirectorScene, DestructionWaitsForTheEndOfTheFrame) {
  auto& d = engine.director();
  ASSERT_TRUE(d.loadScene("scene_T"));
  d.tick(1 / 60.f);
  Node* canvas = findNodeByPath(d.getScene(), "Canvas");
  std::weak_ptr<Node> weak = canvas->self();
  bool seenDuringFrame = false;
  // Runs inside the next tick, so destroy() is called in the middle of a frame. The node must
  // still be alive, attached to its parent and without its onDestroy() right after the call.
  engine.scheduler().scheduleOnce([&] {
    weak.lock()->destroy();
    seenDuringFrame = weak.lock() && weak.lock()->parent() != nullptr && count("canvas:destroy") == 0;
  });
  d.tick(1 / 60.f);
  EXPECT_TRUE(seenDuringFrame);
  EXPECT_EQ(count("canvas:destroy"), 1u);
  EXPECT_EQ(findNodeByPath(d.getScene(), "Canvas"), nullptr);
  // No owner is left once the frame ends, so the raw `canvas` pointer must not be used after the
  // tick.
  EXPECT_TRUE(weak.expired());
}

TEST_F(DirectorScene, ScheduledCallbacksRunOnTheNextFrameAndAfterTheirDelay) {
  auto& d = engine.director();
  ASSERT_TRUE(d.loadScene("scene_T"));
  d.tick(1 / 60.f);

  uint64_t scheduledIn = d.frameCount(), ranIn = 0;
  engine.scheduler().scheduleOnce([&] { ranIn = d.frameCount(); });
  d.tick(1 / 60.f);
  EXPECT_EQ(ranIn, scheduledIn + 1);

  int flashes = 0;
  // Ticks of 0.1 s reach 0.2 s after two, short of the delay, and 0.3 s after three, when it
  // fires. The fourth tick shows that it does not repeat.
  engine.scheduler().scheduleOnce([&] { ++flashes; }, 0.25f);
  d.tick(0.1f);
  d.tick(0.1f);
  EXPECT_EQ(flashes, 0);
  d.tick(0.1f);
  EXPECT_EQ(flashes, 1);
  d.tick(0.1f);
  EXPECT_EQ(flashes, 1);
}

TEST_F(DirectorScene, UnknownOrBrokenScenesLeaveTheRunningOne) {
  auto& d = engine.director();
  ASSERT_TRUE(d.loadScene("scene_T"));
  Node* before = d.getScene();
  const char broken[] = "{ \"nodes\": [";
  // sizeof counts the array's terminating zero, hence the - 1.
  engine.assets().addFile("assets/main/scenes/broken.json", std::vector<uint8_t>(broken, broken + sizeof broken - 1));
  engine.assets().addScene("broken", "assets/main/scenes/broken.json");
  EXPECT_FALSE(d.loadScene("scene_NOPE"));
  EXPECT_FALSE(d.loadScene("broken"));
  // A switch that was only put off to the end of a frame would show after this tick.
  d.tick(1 / 60.f);
  EXPECT_EQ(d.getScene(), before);
}

TEST_F(DirectorScene, AFrameThatThrowsIsReportedAndTheNextFramesRun) {
  auto& d = engine.director();
  ASSERT_TRUE(d.loadScene("scene_T"));
  Node* canvas = d.getScene()->getChildByName("Canvas");
  auto* faulty = canvas->addComponent<Faulty>();
  faulty->_failures = 12;
  std::vector<std::string> errors;
  // Held in an optional so that capturing can be ended by reset() before the expectations run.
  std::optional<ScopedLogSink> logSink{std::in_place, [&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) errors.emplace_back(text);
  }};
  for (int i = 0; i < 12; ++i) d.tick(1 / 60.f);
  // A scene asked for inside a failed frame still replaces the running one at its end.
  faulty->_failures = 1;
  engine.scheduler().scheduleOnce([&] { EXPECT_TRUE(d.loadScene("scene_T")); }, 0, nullptr);
  Node* before = d.getScene();
  // The 13th fault, and the frame at whose end the scene is replaced. `faulty` belongs to the old
  // scene and must not be touched from here on; the 14th frame runs the new scene, which has no
  // such component.
  d.tick(1 / 60.f);
  d.tick(1 / 60.f);
  logSink.reset();

  EXPECT_EQ(d.frameCount(), 14u) << "every frame ran";
  EXPECT_NE(d.getScene(), before) << "the scene switch asked for during the frames happened";
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().find("the frame stopped early (std::bad_alloc); the engine goes on"), std::string::npos)
      << errors.front();
  EXPECT_EQ(errors.size(), 2u) << "the same fault, 13 times, is reported at its 1st and 10th time";
}

// The page fetches a scene's files when the scene is asked for: the director hands the request to
// the fetcher and loads the scene when its files are in, unless another scene was asked for since.
TEST_F(DirectorScene, AScenesFilesAreFetchedFirstAndTheLatestRequestWins) {
  auto& db = engine.assets();
  auto& d = engine.director();
  db.addScene("scene_U", "assets/main/scenes/scene_U.json");  // known, its document not here yet
  db.addScene("scene_V", "assets/main/scenes/scene_V.json");
  std::vector<std::string> fetched;
  // Returning true tells the director that the fetcher took the request. It gets the name just as
  // the caller wrote it, together with the document's path.
  d.setSceneFetcher([&](const std::string& name, const std::string& path) {
    fetched.push_back(name + " " + path);
    return true;
  });
  // Plays the part of a finished download: the same scene under another name, made by replacing
  // the first "scene_T", the 7 characters of the document's own name.
  auto arrive = [&](const char* name) {
    std::string doc = kScene;
    doc.replace(doc.find("scene_T"), 7, name);
    db.addFile(std::string("assets/main/scenes/") + name + ".json", std::vector<uint8_t>(doc.begin(), doc.end()));
  };

  ASSERT_TRUE(d.loadScene("scene_T"));  // its document is here: no fetch
  EXPECT_TRUE(fetched.empty());
  // True means the request was accepted, not that the scene has changed.
  EXPECT_TRUE(d.loadScene("db://assets/vorlane-sample/scene_U.scene"));
  EXPECT_EQ(fetched, (std::vector<std::string>{"db://assets/vorlane-sample/scene_U.scene assets/main/scenes/scene_U.json"}));
  EXPECT_EQ(d.getScene()->name(), "scene_T");  // still running until the files are in
  arrive("scene_U");
  // The wrong name is turned down without dropping the request for scene_U, which the next call
  // completes.
  EXPECT_FALSE(d.sceneFilesArrived("scene_V"));  // not the scene awaited
  EXPECT_TRUE(d.sceneFilesArrived("db://assets/vorlane-sample/scene_U.scene"));
  EXPECT_EQ(d.getScene()->name(), "scene_U");
  EXPECT_FALSE(d.sceneFilesArrived("db://assets/vorlane-sample/scene_U.scene"));  // only once

  // A request made while another scene's files are on their way replaces it.
  EXPECT_TRUE(d.loadScene("scene_V"));
  // Loads at once from the document at hand and cancels the wait for scene_V, so that scene's
  // files change nothing when they come in.
  ASSERT_TRUE(d.loadScene("scene_T"));
  arrive("scene_V");
  EXPECT_FALSE(d.sceneFilesArrived("scene_V"));
  EXPECT_EQ(d.getScene()->name(), "scene_T");

  // Unknown scenes are refused at once; a fetcher that declines leaves the old answer.
  EXPECT_FALSE(d.loadScene("scene_none"));
  db.addScene("scene_W", "assets/main/scenes/scene_W.json");
  d.setSceneFetcher([](const std::string&, const std::string&) { return false; });
  EXPECT_FALSE(d.loadScene("scene_W"));
  d.setSceneFetcher(nullptr);
  // Only scene_U and scene_V reached the recording fetcher: scene_T had its document, scene_none
  // is unknown, and scene_W went to the fetcher that declines.
  EXPECT_EQ(fetched.size(), 2u);
}
