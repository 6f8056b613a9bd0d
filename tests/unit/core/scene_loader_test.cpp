// Scene documents: values, references, and broken input that must not take the scene down.
#include <gtest/gtest.h>

#include "engine/assets/asset_db.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "tests/support/log_capture.h"

using namespace vl;

namespace {

// Feeds scene text to the loader and compares the nodes, component values and log messages that
// come out with what each text should give. Holder has members of many kinds, registered by name,
// and the fixture's load passes that registry and an asset database along with the text. Tests on
// bad input create a LogCapture before loading, since the messages arise during the load. They
// check both sides: what was refused or adjusted, and what was still built around it.
enum class Shade : int { Light = 0, Dark = 1 };
// Shade is stored as an int, so a cast alone would accept numbers without a name. Here 0 and 1
// pass, while 3 and -1 do not.
constexpr bool isKnownValue(Shade s) { return s == Shade::Light || s == Shade::Dark; }

/// Even step counts 0 … 8, as a component's clamp would be.
Checked<int> evenSteps(int n) {
  // Limits come before rounding up, so a huge n cannot overflow: 7 becomes 7 + 1 = 8, 9 becomes 8,
  // and -3 becomes 0.
  const int clamped = n < 0 ? 0 : n > 8 ? 8 : n + n % 2;
  // An adjusted value carries its reason, which the loader's message repeats after the property
  // and the number.
  return clamped == n ? Checked<int>::taken(n) : Checked<int>::adjusted(clamped, "not an even count 0 … 8");
}

struct Holder : Component {
  VL_COMPONENT("TestHolder")
 public:
  float _size = 0;
  bool _flag = false;
  Color _color;
  std::vector<Vec3> _points;
  NodeRef _target;
  std::weak_ptr<Holder> _peer;
  // Starts at 4, which differs from both limits, 0 and 8, so an untouched value cannot pass for a
  // clamped one.
  int _steps = 4;
  // Starts at 1 for the same reason: out-of-range numbers end at 0 or 255.
  uint8_t _byte = 1;
  Shade _shade = Shade::Light;
};


// Only _steps brings a check of its own; _byte and _shade are held to what their types allow.
void registerHolder(ClassRegistry& classes) {
  classes.define<Holder>()
      .field("_size", &Holder::_size)
      .field("_flag", &Holder::_flag)
      .field("_color", &Holder::_color)
      .field("_points", &Holder::_points)
      .field("_target", &Holder::_target)
      .field("_peer", &Holder::_peer)
      .field("_steps", &Holder::_steps, evenSteps)
      .field("_byte", &Holder::_byte)
      .field("_shade", &Holder::_shade);
}

/// A registry knowing TestHolder and an empty asset database, as the loader is handed them.
class SceneLoader : public ::testing::Test {
 protected:
  SceneLoader() { registerHolder(classes); }
  // Returns null for an unusable document. The source is just the name that messages use; no file
  // is read here.
  std::shared_ptr<Node> load(std::string_view text, std::string_view source) {
    return loadSceneDocument(text, source, classes, assets);
  }

  ClassRegistry classes;
  AssetDatabase assets;
};

}  // namespace

TEST_F(SceneLoader, BuildsNodesComponentsAndResolvesReferences) {
  // _target and _peer name ids that appear only further down in the text, so references can be
  // resolved only once the nodes and components they point to exist.
  auto scene = load(R"({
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
  // The second point is written with two numbers; its missing z becomes 0.
  EXPECT_EQ(h->_points[1], (Vec3{3, 4, 0}));
  EXPECT_EQ(h->_target.lock().get(), canvas->getChildByName("gizmo_2"));
  EXPECT_EQ(h->_peer.lock().get(), canvas->getChildByName("gizmo_2")->getComponent<Holder>());
}

TEST_F(SceneLoader, BadEntriesAreReportedAndSkipped) {
  LogCapture log;
  auto scene = load(R"({ "nodes": [
      { "name": "a", "components": [ { "type": "NoSuchClass" },
                                     { "type": "TestHolder", "props": { "_size": "big", "_nope": 1, "_color": [300, 0, 0],
                                                                        "_target": { "node": "ghost" } } } ] },
      42,
      { "name": "b", "position": ["x", 1] } ] })",
                    "broken");
  ASSERT_NE(scene, nullptr) << "what is valid is built";
  // The bare 42 is dropped, while b stays despite its bad position.
  ASSERT_EQ(scene->children().size(), 2u);
  // The unknown class before it does not keep the second component from being attached.
  auto* h = scene->children()[0]->getComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_FLOAT_EQ(h->_size, 0);
  // One channel out of range refuses the whole colour, which keeps its default; it is not clamped
  // as _byte is.
  EXPECT_EQ(h->_color, Color::white());
  EXPECT_TRUE(log.mentions("NoSuchClass"));
  EXPECT_TRUE(log.mentions("_size"));
  EXPECT_TRUE(log.mentions("_nope"));
  EXPECT_TRUE(log.mentions("ghost"));
}

TEST_F(SceneLoader, UnusableDocumentsGiveNoSceneAndAMessage) {
  LogCapture log;
  // Nothing at all, an object cut short, an array at the top, nodes that are not a list, and bytes
  // that are not valid UTF-8.
  for (const char* text : {"", "{", "[1, 2]", "{\"nodes\": 3}", "\xff\xfe"}) {
    EXPECT_EQ(load(text, "bad.json"), nullptr) << text;
  }
  EXPECT_TRUE(log.mentions("bad.json"));
}

// Each value comes from a scene file; what is stored never depends on undefined conversions, a
// refused value keeps the previous one, and every case names the node, the property and the value.
TEST_F(SceneLoader, NumbersAreConvertedWithoutSurprisesAndRefusalsKeepThePreviousValue) {
  // 2e9 fits an int, so only evenSteps objects to it. 1e10 does not fit: it is first brought to
  // the integer limit and then to 8, and the message gives both reasons. Casting such a double
  // straight to int would be undefined.
  struct Case {
    const char* props;
    // All three members are checked in each case, so a write that touched a neighbour would show.
    int steps;
    int byte;
    // An enum has no nearest value to fall back on, so a number without a name is refused and not
    // adjusted.
    Shade shade;
    // Compared as part of a logged line, so it may stop short of the full text.
    const char* message;  // nullptr: stored silently
  } cases[] = {
      {R"("_steps": 6)", 6, 1, Shade::Light, nullptr},
      {R"("_steps": 7)", 8, 1, Shade::Light, "_steps 7 is not an even count"},
      {R"("_steps": 2e9)", 8, 1, Shade::Light, "_steps 2e+09 is not an even count 0 … 8; stored 8"},
      {R"("_steps": 1e10)", 8, 1, Shade::Light, "_steps 1e+10 is beyond the integer range, then not an even count 0 … 8; stored 8"},
      {R"("_steps": -1e10)", 0, 1, Shade::Light, "_steps -1e+10 is below the integer range"},
      {R"("_byte": 300)", 4, 255, Shade::Light, "_byte 300 is beyond the integer range; stored 255"},
      {R"("_byte": -3)", 4, 0, Shade::Light, "_byte -3 is below the integer range; stored 0"},
      {R"("_shade": 1)", 4, 1, Shade::Dark, nullptr},
      {R"("_shade": 3)", 4, 1, Shade::Light, "_shade refused 3 (not one of the values it names); kept 0"},
      {R"("_shade": -1)", 4, 1, Shade::Light, "_shade refused -1"},
      {R"("_shade": 0.5)", 4, 1, Shade::Light, "_shade refused 0.5"},
      {R"("_shade": 1e10)", 4, 1, Shade::Light, "_shade refused 1e+10"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case; messages left from an earlier one would fail the silent
    // cases.
    LogCapture log;
    auto scene = load(std::string(R"({ "nodes": [ { "name": "holder", "components": [
        { "type": "TestHolder", "props": { )") + c.props + " } } ] } ] }",
                      "values.json");
    ASSERT_NE(scene, nullptr) << c.props;
    auto* h = scene->children()[0]->getComponent<Holder>();
    EXPECT_EQ(h->_steps, c.steps) << c.props;
    EXPECT_EQ(h->_byte, c.byte) << c.props;
    EXPECT_EQ(h->_shade, c.shade) << c.props;
    if (c.message) {
      EXPECT_TRUE(log.mentions(std::string("values.json: TestHolder on 'holder': ") + c.message))
          << c.props << "\n" << (log.lines.empty() ? "(no message)" : log.lines.back().text);
    } else {
      // The text after << is evaluated only on failure, when there is at least one line for
      // front() to return.
      EXPECT_TRUE(log.lines.empty()) << c.props << ": " << log.lines.front().text;
    }
  }
}

TEST_F(SceneLoader, HostileNodeEntriesAreReportedAndTheRestIsBuilt) {
  LogCapture log;
  auto scene = load(R"({ "nodes": [
      { "name": 42, "children": [ { "name": "kept" } ] },
      { "name": ["a"], "layer": -1, "angle": 1e300 },
      { "name": "big", "layer": 1e20, "position": [1e39, 0] } ] })",
                    "hostile.json");
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->children().size(), 3u);
  // A name that is not a string gives way to the default one, and the node keeps its children.
  EXPECT_EQ(scene->children()[0]->name(), "New Node");
  EXPECT_NE(scene->children()[0]->getChildByName("kept"), nullptr);
  // 1e300 is a valid double but far beyond the range of float, about 3.4e38; the 1e39 in the
  // position below fails likewise.
  EXPECT_EQ(scene->children()[1]->angle(), 0);
  // Read from a new node, so the test does not depend on which layer is the default.
  const uint32_t defaultLayer = Node::create("n")->layer();
  // -1 must not wrap round to a mask with all bits set.
  EXPECT_EQ(scene->children()[1]->layer(), defaultLayer);
  EXPECT_EQ(scene->children()[2]->layer(), defaultLayer);
  // One bad coordinate refuses the whole vector, not just x.
  EXPECT_EQ(scene->children()[2]->position(), (Vec3{}));
  EXPECT_TRUE(log.mentions("hostile.json: a node's name is not a string but 42"));
  EXPECT_TRUE(log.mentions("name is not a string but a JSON array"));
  EXPECT_TRUE(log.mentions("layer -1 is not a layer mask"));
  EXPECT_TRUE(log.mentions("layer 1e+20 is not a layer mask"));
  EXPECT_TRUE(log.mentions("angle 1e+300 is not a finite number"));
  EXPECT_TRUE(log.mentions("node 'big': position is not a vector"));
}

TEST_F(SceneLoader, DeepNestingIsCutAtTheDepthLimit) {
  // The limit itself must pass uncut. The larger counts also show that deep text is survived,
  // where a reader recursing once per level could exhaust the stack.
  for (int levels : {kMaxSceneDepth, 5000, 100000}) {
    std::string text = R"({ "nodes": [ )";
    // Each round opens a node and its children list, and the next loop closes both; the innermost
    // list stays empty.
    for (int i = 0; i < levels; ++i) text += R"({ "name": "n", "children": [ )";
    for (int i = 0; i < levels; ++i) text += "] }";
    text += "] }";
    LogCapture log;
    auto scene = load(text, "deep.json");
    ASSERT_NE(scene, nullptr) << levels;
    int depth = 0;
    // Follows first children in a loop, not by recursion. The scene root is not counted, so one
    // level in the text gives depth 1.
    for (Node* n = scene.get(); !n->children().empty(); n = n->children()[0].get()) ++depth;
    EXPECT_EQ(depth, std::min(levels, kMaxSceneDepth)) << levels;
    EXPECT_EQ(log.mentions("its children are dropped"), levels > kMaxSceneDepth) << levels;
  }
}
