// The registry's field metadata against what the properties do: every registered property says
// what it means; each stated range is the one its rule checks (a value at a bound is
// taken as it is, one just beyond is refused or brought back inside), driven by the metadata
// itself; an enum's refusal lists its names; a value given by name resolves the way the bridge's
// set does, and an unknown name is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/app/value_by_name.h"
#include "engine/assets/sprite_frame.h"
#include "engine/core/node.h"
#include "terrain/vorlane.h"
#include "tests/support/log_capture.h"
#include "tests/support/product_components.h"

namespace vl::testing {
namespace {

/// The classes whose properties have rules with ranges: the terrain, its fill and the physics.
const char* const kDescribedClasses[] = {"Vorlane", "MeshSprite", "cc.RigidBody2D", "cc.BoxCollider2D",
                                         "cc.CircleCollider2D", "cc.PolygonCollider2D", "cc.HingeJoint2D",
                                         "cc.WheelJoint2D"};

class FieldMetadata : public ::testing::Test {
 protected:
  void SetUp() override {
    sink_.emplace([this](LogLevel l, std::string_view t) { log.lines.push_back({l, std::string(t)}); });
    scene = Node::create("scene");
    engine.director().runSceneImmediate(scene);
  }
  void TearDown() override {
    engine.director().reset();
    sink_.reset();
  }
  /// A fresh component of `className` on its own node in the running scene.
  Component* add(const std::string& className) {
    auto n = Node::create("holder of " + className);
    scene->addChild(n);
    return engine.classes().addComponent(*n, className);
  }

  Engine engine{productComponents()};
  std::shared_ptr<Node> scene;
  LogCapture log;

 private:
  std::optional<ScopedLogSink> sink_;
};

TEST_F(FieldMetadata, EveryRegisteredPropertySaysWhatItMeans) {
  for (const char* className : kDescribedClasses) ASSERT_NE(engine.classes().find(className), nullptr) << className;
  for (const auto& [className, info] : engine.classes().all()) {
    for (const PropertyInfo& p : info.properties) {
      SCOPED_TRACE(className + "." + p.name);
      EXPECT_FALSE(p.meta.meaning.empty());
      EXPECT_EQ(p.meta.meaning.find('\n'), std::string::npos) << "one line";
      if (p.meta.kind == FieldKind::Enum) {
        EXPECT_FALSE(p.meta.enumNames.empty());
      }
      if (p.meta.kind == FieldKind::ComponentRef || p.meta.kind == FieldKind::SpriteFrame) {
        EXPECT_FALSE(p.meta.refClass.empty());
      }
      EXPECT_EQ(p.meta.min.has_value(), p.meta.max.has_value());
    }
  }
  // An accessor repeats its field's description: the two cannot say different things.
  const ClassInfo* vorlane = engine.classes().find("Vorlane");
  for (const auto& [accessor, field] : {std::pair{"thickness", "_thickness"}, {"smoothness", "_smoothness"},
                                        {"renderMode", "_renderMode"}, {"gizmoVisibleOnOff", "_visibleOnOff"}}) {
    const FieldMeta* a = &vorlane->find(accessor)->meta;
    const FieldMeta* f = &vorlane->find(field)->meta;
    EXPECT_EQ(a->meaning, f->meaning) << accessor;
    EXPECT_EQ(a->min, f->min) << accessor;
    EXPECT_EQ(a->enumNames.size(), f->enumNames.size()) << accessor;
  }
}

/// A value of the property's kind with every coordinate at `v` (a vector, a triangle of points,
/// two angle ranges).
Value valueAt(const PropertyInfo& p, float v, float other) {
  static const auto frame = std::make_shared<SpriteFrame>();
  switch (p.meta.kind) {
    case FieldKind::Vector: return Vec3{v, other, 0};
    case FieldKind::PointList: return std::vector<Vec3>{{v, other, 0}, {other, other, 0}, {other, v, 0}};
    case FieldKind::AngleFrames: return AngleFrameList{{v, other, frame}, {other, v, frame}};
    default: return static_cast<double>(v);
  }
}

/// Equal numbers, vectors, point lists or angle ranges (the kinds that state ranges).
bool same(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (auto* d = std::get_if<double>(&a)) return *d == std::get<double>(b);
  if (auto* q = std::get_if<Vec3>(&a)) return *q == std::get<Vec3>(b);
  if (auto* list = std::get_if<std::vector<Vec3>>(&a)) return *list == std::get<std::vector<Vec3>>(b);
  if (auto* ranges = std::get_if<AngleFrameList>(&a)) return *ranges == std::get<AngleFrameList>(b);
  return false;
}

/// The values at the bounds and just beyond them, for each kind that states a range.
struct Probes {
  std::vector<Value> inside, beyond;
};
Probes probesFor(const PropertyInfo& p) {
  const float lo = *p.meta.min, hi = *p.meta.max;
  const bool whole = p.meta.kind == FieldKind::Integer || p.meta.kind == FieldKind::Enum;
  const float below = whole ? lo - 1 : std::nextafter(lo, -std::numeric_limits<float>::infinity());
  const float above = whole ? hi + 1 : std::nextafter(hi, std::numeric_limits<float>::infinity());
  return {{valueAt(p, lo, lo), valueAt(p, hi, lo)}, {valueAt(p, below, lo), valueAt(p, above, hi)}};
}

/// Every number in `v` (a number, a vector's x and y, each point's x and y) lies in the range.
bool withinStatedRange(const PropertyInfo& p, const Value& v) {
  const auto in = [&](float x) { return x >= *p.meta.min && x <= *p.meta.max; };
  if (auto* d = std::get_if<double>(&v)) return in(static_cast<float>(*d));
  if (auto* q = std::get_if<Vec3>(&v)) return in(q->x) && in(q->y);
  if (auto* list = std::get_if<std::vector<Vec3>>(&v))
    return std::all_of(list->begin(), list->end(), [&](Vec3 q) { return in(q.x) && in(q.y); });
  if (auto* ranges = std::get_if<AngleFrameList>(&v))
    return std::all_of(ranges->begin(), ranges->end(), [&](const AngleFrame& e) { return in(e.from) && in(e.to); });
  return false;
}

TEST_F(FieldMetadata, EveryStatedRangeIsTheOneItsRuleChecks) {
  size_t checked = 0;
  for (const char* className : kDescribedClasses) {
    for (const PropertyInfo& p : engine.classes().find(className)->properties) {
      if (!p.meta.min || !p.set) continue;
      SCOPED_TRACE(std::string(className) + "." + p.name);
      ++checked;
      const Probes probes = probesFor(p);
      for (const Value& v : probes.inside) {
        Component* c = add(className);
        EXPECT_TRUE(ClassRegistry::write(*c, p, v)) << "a value at a bound is taken";
        EXPECT_TRUE(same(p.get(*c), v)) << "and stored as it is";
      }
      for (const Value& v : probes.beyond) {
        Component* c = add(className);
        const Value before = p.get(*c);
        if (ClassRegistry::write(*c, p, v)) EXPECT_TRUE(withinStatedRange(p, p.get(*c))) << "brought inside";
        else EXPECT_TRUE(same(p.get(*c), before)) << "refused: the previous value stays";
        EXPECT_FALSE(same(p.get(*c), v)) << "a value just beyond a bound is never stored as it is";
      }
    }
  }
  EXPECT_GE(checked, 30u) << "the ranged properties of the terrain and the physics components";
}

TEST_F(FieldMetadata, AnEnumRefusalNamesTheAllowedValues) {
  struct Case {
    const char* className;
    const char* property;
    double value;
    const char* names;
  };
  const Case cases[] = {
      {"Vorlane", "renderMode", 3, "VERTICAL_MODE 0, TANGENT_MODE 1, TANGENT_MODE_CENTER 2"},
      {"Vorlane", "_renderUVMode", -1, "UV_REPEAT_GRID 0, UV_REPEAT_LENGTH 1"},
      {"cc.RigidBody2D", "_type", 5, "Static 0, Kinematic 1, Dynamic 2"},
  };
  for (const Case& c : cases) {
    Component* comp = add(c.className);
    EXPECT_FALSE(engine.classes().set(*comp, c.property, c.value)) << c.property;
    EXPECT_TRUE(log.mentions(std::string(c.property) + " refused " + std::to_string(int(c.value)) +
                             " (not one of the values it names: " + c.names + ")"))
        << c.property;
  }
}

TEST_F(FieldMetadata, ValuesGivenByNameResolveAndUnknownNamesAreRefused) {
  auto frame = std::make_shared<SpriteFrame>();
  frame->uuid = "f00d@f9941";
  frame->name = "terrain-surface";
  engine.assets().add(frame);
  auto* terrain = static_cast<Vorlane*>(add("Vorlane"));
  const ClassInfo* info = engine.classes().find("Vorlane");

  // A frame by its name or by its uuid, then written through the property's rule.
  for (const char* name : {"terrain-surface", "f00d@f9941"}) {
    Checked<Value> v = valueByName(*info->find("spFrame"), name, engine.assets());
    ASSERT_TRUE(v.accepted()) << name;
    EXPECT_TRUE(ClassRegistry::write(*terrain, *info->find("spFrame"), *v.value));
    EXPECT_EQ(terrain->spFrame(), frame);
  }
  // An enum by the name of its value.
  Checked<Value> mode = valueByName(*info->find("renderMode"), "TANGENT_MODE_CENTER", engine.assets());
  ASSERT_TRUE(mode.accepted());
  EXPECT_EQ(std::get<double>(*mode.value), 2.0);

  struct Refusal {
    const char* property;
    const char* name;
    const char* note;
  };
  const Refusal refusals[] = {
      {"spFrame", "terrain-surfac", "no sprite frame named 'terrain-surfac' is loaded"},
      {"_gizmotag", "", "no sprite frame named '' is loaded"},
      {"renderMode", "tangent_mode", "not one of the names it takes: VERTICAL_MODE 0, TANGENT_MODE 1, TANGENT_MODE_CENTER 2"},
      {"thickness", "12", "takes no names"},
  };
  for (const Refusal& r : refusals) {
    Checked<Value> v = valueByName(*info->find(r.property), r.name, engine.assets());
    EXPECT_FALSE(v.accepted()) << r.property;
    EXPECT_EQ(v.note, r.note);
  }
  // A frame's uuid does not stand for an asset of another class (the texture shares the uuid's stem).
  auto effect = std::make_shared<EffectAsset>();
  effect->uuid = "e1";
  effect->name = "terrain-surface";
  engine.assets().add(effect);
  Checked<Value> byName = valueByName(*info->find("spFrame"), "terrain-surface", engine.assets());
  ASSERT_TRUE(byName.accepted());
  EXPECT_EQ(std::get<AssetRef>(*byName.value), frame);
  EXPECT_FALSE(valueByName(*info->find("spFrame"), "e1", engine.assets()).accepted());
}

}  // namespace
}  // namespace vl::testing
