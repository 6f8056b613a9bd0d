// The class registry: fields against accessors, typed writes, required components.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/reflection.h"

using namespace vl;

namespace {

// Registers two small components in a class registry, then creates, reads and writes them by name.
// Thing offers one number both as a plain field and through an accessor whose setter counts its
// calls, which shows the path a write took. The fixture defines its classes directly. The last
// test hands over definer functions instead, and a global counter shows when they run.
struct Helper : Component {
  VL_COMPONENT("TestHelper")
};

struct Thing : Component {
  VL_COMPONENT("TestThing")
 public:
  using RequiredComponents = Requires<Helper>;
  float _thickness = 0;
  // Raised only by setThickness, so it stays put when a write goes straight to the member.
  int refreshes = 0;
  Vec3 _offset{};
  std::weak_ptr<Helper> _helper;
  float thickness() const { return _thickness; }
  void setThickness(float t) {
    _thickness = t;
    ++refreshes;
  }
};

class Reflection : public ::testing::Test {
 protected:
  Reflection() {
    classes.define<Helper>();
    // "_thickness" and "thickness" reach the same member: the first directly, the second through
    // the getter and setter.
    classes.define<Thing>()
        .field("_thickness", &Thing::_thickness)
        .field("_offset", &Thing::_offset)
        .field("_helper", &Thing::_helper)
        .accessor("thickness", &Thing::thickness, &Thing::setThickness);
  }

  ClassRegistry classes;
};

}  // namespace

TEST_F(Reflection, FieldsAndAccessorsAreTellable) {
  const ClassInfo* info = classes.find("TestThing");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->find("_thickness")->kind, PropertyKind::Field);
  EXPECT_EQ(info->find("thickness")->kind, PropertyKind::Accessor);
  EXPECT_EQ(info->find("nothing"), nullptr);
}

TEST_F(Reflection, WritesGoThroughSettersAndRejectWrongTypes) {
  auto n = Node::create("n");
  auto* t = static_cast<Thing*>(classes.addComponent(*n, "TestThing"));
  ASSERT_NE(t, nullptr);
  ASSERT_NE(n->getComponent<Helper>(), nullptr) << "required component added first";
  // The choice yields 0 when Helper is the first component and 1 otherwise, so only index 0
  // passes: the required component is attached ahead of the one that needs it.
  EXPECT_LT(n->components()[0].get() == static_cast<Component*>(n->getComponent<Helper>()) ? 0 : 1, 1);

  EXPECT_TRUE(classes.set(*t, "thickness", Value(12.5)));
  EXPECT_EQ(t->refreshes, 1);
  EXPECT_TRUE(classes.set(*t, "_thickness", Value(3.0)));
  EXPECT_EQ(t->refreshes, 1) << "a field write runs no setter";
  // Read through the getter, which sees the value the field write left; the float member comes
  // back as a double.
  EXPECT_EQ(std::get<double>(classes.get(*t, "thickness")), 3.0);

  struct Bad {
    const char* property;
    Value value;
  };
  // In turn: text for a number, a number for a vector, an unknown name, and a vector for a
  // component reference.
  for (const Bad& bad : {Bad{"thickness", Value(std::string("thick"))}, Bad{"_offset", Value(1.0)},
                         Bad{"missing", Value(1.0)}, Bad{"_helper", Value(Vec3{})}}) {
    EXPECT_FALSE(classes.set(*t, bad.property, bad.value)) << bad.property;
  }
  EXPECT_EQ(t->_thickness, 3.0f);
  // Still 1, so the refused text never reached the setter.
  EXPECT_EQ(t->refreshes, 1);
}

TEST_F(Reflection, ComponentReferencesAreWeak) {
  auto n = Node::create("n");
  auto* t = static_cast<Thing*>(classes.addComponent(*n, "TestThing"));
  auto* h = n->getComponent<Helper>();
  ASSERT_TRUE(classes.set(*t, "_helper", Value(ComponentRef(h->self()))));
  EXPECT_EQ(t->_helper.lock().get(), h);
  h->destroy();  // no running scene: destroyed at once
  // Expired means that no owner is left, so the raw pointer h dangles from here on.
  EXPECT_TRUE(t->_helper.expired());
}

namespace {

// Shared by both definers and carried over between registries, so it is set to 0 before each
// count.
int definerRuns = 0;

// Leaves out _offset, so looking that property up tells which definition of Thing stands. Helper
// is defined only here, and the addComponent case needs it.
void defineThinThing(ClassRegistry& classes) {
  ++definerRuns;
  classes.define<Helper>();
  classes.define<Thing>().field("_thickness", &Thing::_thickness);
}

void defineFullThing(ClassRegistry& classes) {
  ++definerRuns;
  classes.define<Thing>().field("_thickness", &Thing::_thickness).field("_offset", &Thing::_offset);
}

}  // namespace

// Classes handed over for later are defined at the first use, whichever use comes first, once, in
// the order handed over (the later definition of a class wins, as when defined at once), and
// before a class defined directly afterwards, which so replaces theirs.
TEST(ClassesDefinedOnFirstUse, EveryLookupSeesThemAllAndTheOrderStays) {
  using Use = std::function<bool(ClassRegistry&)>;
  // Each entry is the first use of a fresh registry, since one use would already have run the
  // definers for the next.
  const std::vector<std::pair<const char*, Use>> uses = {
      {"find", [](ClassRegistry& c) { return c.find("TestThing") != nullptr; }},
      {"all", [](ClassRegistry& c) { return c.all().count("TestThing") == 1; }},
      {"create", [](ClassRegistry& c) { return c.create("TestThing") != nullptr; }},
      {"addComponent", [](ClassRegistry& c) {
         auto n = Node::create("n");
         return c.addComponent(*n, "TestThing") != nullptr && n->getComponent<Helper>() != nullptr;
       }},
  };
  for (const auto& [name, use] : uses) {
    SCOPED_TRACE(name);
    definerRuns = 0;
    ClassRegistry classes;
    classes.defineOnFirstUse(defineThinThing);
    classes.defineOnFirstUse(defineFullThing);
    // Handing definers over must not run them; the first use then runs both.
    EXPECT_EQ(definerRuns, 0);
    EXPECT_TRUE(use(classes));
    EXPECT_EQ(definerRuns, 2);
    ASSERT_NE(classes.find("TestThing"), nullptr);
    EXPECT_NE(classes.find("TestThing")->find("_offset"), nullptr) << "the later definer's class stands";
    EXPECT_EQ(definerRuns, 2) << "definers run once";
  }

  definerRuns = 0;
  ClassRegistry classes;
  classes.defineOnFirstUse(defineFullThing);
  // The waiting definer runs first, then this definition replaces its class whole, without merging
  // fields. Were the definer left waiting, the later find would run it and bring _offset back.
  classes.define<Thing>().field("_thickness", &Thing::_thickness);  // defined directly, after
  EXPECT_EQ(definerRuns, 1);
  EXPECT_EQ(classes.find("TestThing")->find("_offset"), nullptr) << "the direct definition came later";

  auto n = Node::create("n");
  ClassRegistry lazy;
  lazy.defineOnFirstUse(defineThinThing);
  // Attached without the registry, so the write below is the registry's first use.
  auto* thing = n->attachComponent(std::make_shared<Thing>());
  EXPECT_TRUE(lazy.set(*thing, "_thickness", Value(3.0)));  // a write through the registry defines too
  EXPECT_FLOAT_EQ(static_cast<Thing*>(thing)->_thickness, 3.0f);
}
