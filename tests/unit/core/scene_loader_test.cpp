// Scene documents: values, references, and broken input that must not take the scene down.
#include <gtest/gtest.h>

#include "engine/assets/scene_loader.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"

using namespace vl;

namespace {

struct Holder : Component {
  VL_COMPONENT("TestHolder")
 public:
  float _size = 0;
  bool _flag = false;
  Color _color;
  std::vector<Vec3> _points;
  NodeRef _target;
  std::weak_ptr<Holder> _peer;
};

struct CapturedLog {
  std::vector<std::string> lines;
  LogSink previous;
  CapturedLog() {
    previous = setLogSink([this](LogLevel, std::string_view t) { lines.emplace_back(t); });
  }
  ~CapturedLog() { setLogSink(previous); }
  bool mentions(std::string_view s) const {
    for (auto& l : lines)
      if (l.find(s) != std::string::npos) return true;
    return false;
  }
};

void registerHolder() {
  ClassRegistry::instance()
      .define<Holder>()
      .field("_size", &Holder::_size)
      .field("_flag", &Holder::_flag)
      .field("_color", &Holder::_color)
      .field("_points", &Holder::_points)
      .field("_target", &Holder::_target)
      .field("_peer", &Holder::_peer);
}

}  // namespace

TEST(SceneLoader, BuildsNodesComponentsAndResolvesReferences) {
  registerHolder();
  auto scene = loadSceneDocument(R"({
    "name": "s",
    "nodes": [
      { "name": "Canvas", "id": "c1", "layer": 33554432, "position": [640, 360, 0], "angle": 15,
        "components": [ { "type": "TestHolder", "id": "h1", "props": {
            "_size": 4.5, "_flag": true, "_color": [255, 114, 14, 200], "_points": [[1, 2, 0], [3, 4]],
            "_target": { "node": "g2" }, "_peer": { "component": "h2" } } } ],
        "children": [ { "name": "gizmo_2", "id": "g2", "position": [-280.425, 6.675],
                        "components": [ { "type": "TestHolder", "id": "h2" } ] } ] }
    ] })",
                                 "test");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->name(), "s");
  Node* canvas = scene->getChildByName("Canvas");
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->layer(), 33554432u);
  EXPECT_FLOAT_EQ(canvas->angle(), 15);
  auto* h = canvas->getComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_FLOAT_EQ(h->_size, 4.5f);
  EXPECT_TRUE(h->_flag);
  EXPECT_EQ(h->_color, (Color{255, 114, 14, 200}));
  ASSERT_EQ(h->_points.size(), 2u);
  EXPECT_EQ(h->_points[1], (Vec3{3, 4, 0}));
  EXPECT_EQ(h->_target.lock().get(), canvas->getChildByName("gizmo_2"));
  EXPECT_EQ(h->_peer.lock().get(), canvas->getChildByName("gizmo_2")->getComponent<Holder>());
}

TEST(SceneLoader, BadEntriesAreReportedAndSkipped) {
  registerHolder();
  CapturedLog log;
  auto scene = loadSceneDocument(R"({ "nodes": [
      { "name": "a", "components": [ { "type": "NoSuchClass" },
                                     { "type": "TestHolder", "props": { "_size": "big", "_nope": 1, "_color": [300, 0, 0],
                                                                        "_target": { "node": "ghost" } } } ] },
      42,
      { "name": "b", "position": ["x", 1] } ] })",
                                 "broken");
  ASSERT_NE(scene, nullptr) << "what is valid is built";
  ASSERT_EQ(scene->children().size(), 2u);
  auto* h = scene->children()[0]->getComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_FLOAT_EQ(h->_size, 0);
  EXPECT_EQ(h->_color, Color::white());
  EXPECT_TRUE(log.mentions("NoSuchClass"));
  EXPECT_TRUE(log.mentions("_size"));
  EXPECT_TRUE(log.mentions("_nope"));
  EXPECT_TRUE(log.mentions("ghost"));
}

TEST(SceneLoader, UnusableDocumentsGiveNoSceneAndAMessage) {
  CapturedLog log;
  for (const char* text : {"", "{", "[1, 2]", "{\"nodes\": 3}", "\xff\xfe"}) {
    EXPECT_EQ(loadSceneDocument(text, "bad.json"), nullptr) << text;
  }
  EXPECT_TRUE(log.mentions("bad.json"));
}
