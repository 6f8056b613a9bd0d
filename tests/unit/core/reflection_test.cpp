// The class registry: fields against accessors, typed writes, required components.
#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/reflection.h"

using namespace vl;

namespace {

struct Helper : Component {
  VL_COMPONENT("TestHelper")
};

struct Thing : Component {
  VL_COMPONENT("TestThing")
 public:
  float _thickness = 0;
  int refreshes = 0;
  Vec3 _offset{};
  std::weak_ptr<Helper> _helper;
  float thickness() const { return _thickness; }
  void setThickness(float t) {
    _thickness = t;
    ++refreshes;
  }
};

void registerTestClasses() {
  auto& reg = ClassRegistry::instance();
  reg.define<Helper>();
  reg.define<Thing>()
      .require<Helper>()
      .field("_thickness", &Thing::_thickness)
      .field("_offset", &Thing::_offset)
      .field("_helper", &Thing::_helper)
      .accessor("thickness", &Thing::thickness, &Thing::setThickness);
}

}  // namespace

TEST(Reflection, FieldsAndAccessorsAreTellable) {
  registerTestClasses();
  const ClassInfo* info = ClassRegistry::instance().find("TestThing");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->find("_thickness")->kind, PropertyKind::Field);
  EXPECT_EQ(info->find("thickness")->kind, PropertyKind::Accessor);
  EXPECT_EQ(info->find("nothing"), nullptr);
}

TEST(Reflection, WritesGoThroughSettersAndRejectWrongTypes) {
  registerTestClasses();
  auto n = Node::create("n");
  auto* t = static_cast<Thing*>(n->addComponentByName("TestThing"));
  ASSERT_NE(t, nullptr);
  ASSERT_NE(n->getComponent<Helper>(), nullptr) << "required component added first";
  EXPECT_LT(n->components()[0].get() == static_cast<Component*>(n->getComponent<Helper>()) ? 0 : 1, 1);

  EXPECT_TRUE(ClassRegistry::set(*t, "thickness", Value(12.5)));
  EXPECT_EQ(t->refreshes, 1);
  EXPECT_TRUE(ClassRegistry::set(*t, "_thickness", Value(3.0)));
  EXPECT_EQ(t->refreshes, 1) << "a field write runs no setter";
  EXPECT_EQ(std::get<double>(ClassRegistry::get(*t, "thickness")), 3.0);

  struct Bad {
    const char* property;
    Value value;
  };
  for (const Bad& bad : {Bad{"thickness", Value(std::string("thick"))}, Bad{"_offset", Value(1.0)},
                         Bad{"missing", Value(1.0)}, Bad{"_helper", Value(Vec3{})}}) {
    EXPECT_FALSE(ClassRegistry::set(*t, bad.property, bad.value)) << bad.property;
  }
  EXPECT_EQ(t->_thickness, 3.0f);
  EXPECT_EQ(t->refreshes, 1);
}

TEST(Reflection, ComponentReferencesAreWeak) {
  registerTestClasses();
  auto n = Node::create("n");
  auto* t = static_cast<Thing*>(n->addComponentByName("TestThing"));
  auto* h = n->getComponent<Helper>();
  ASSERT_TRUE(ClassRegistry::set(*t, "_helper", Value(ComponentRef(h->self()))));
  EXPECT_EQ(t->_helper.lock().get(), h);
  h->destroy();  // no running scene: destroyed at once
  EXPECT_TRUE(t->_helper.expired());
}
