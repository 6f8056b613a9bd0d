// UsefulTools' property reads: computed properties against stored fields, one class level only.
#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/core/node.h"
#include "geometry/builders/useful_tools.h"

using namespace vl;

namespace {

struct Toggle : Component {
  VL_COMPONENT("TestToggle")
 public:
  bool _onoff = true;
  bool onoff() const { return _onoff; }
  void setOnoff(bool v) { _onoff = v; }
};

}  // namespace

TEST(UsefulToolsProperties, GetterBackedPropertiesAreTellableFromFields) {
  // The registry asked is that of the engine whose running scene the object is in.
  Engine engine{ComponentTable{}};
  engine.classes().define<Toggle>().field("_onoff", &Toggle::_onoff).accessor("onoff", &Toggle::onoff, &Toggle::setOnoff);
  auto scene = Node::create("scene");
  engine.director().runSceneImmediate(scene);
  auto node = Node::create("n");
  scene->addChild(node);
  auto* t = static_cast<Toggle*>(engine.classes().addComponent(*node, "TestToggle"));
  ASSERT_NE(t, nullptr);

  struct Case {
    const char* key;
    bool getter;
    Value value;
  };
  for (const Case& c : {Case{"onoff", true, Value(true)}, Case{"_onoff", false, Value(true)}, Case{"missing", false, Value{}}}) {
    EXPECT_EQ(UsefulTools::hasGetter(*t, c.key), c.getter) << c.key;
    EXPECT_EQ(UsefulTools::safeGetValue(*t, c.key).index(), c.value.index()) << c.key;
  }
  t->_onoff = false;
  EXPECT_FALSE(std::get<bool>(UsefulTools::safeGetValue(*t, "onoff"))) << "read through the getter, not a copy";
}
