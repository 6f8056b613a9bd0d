// Fuzz target: the terrain and its collider in a running scene. The input builds a `Vorlane` on
// a node with marker children — points, geometry and texture modes, closed rings, physics,
// caps, a ring fill, a strip to follow — then runs a sequence of operations on it: property
// writes through the class registry (the path of the JS bridge and of scene files, fields and
// accessors alike), markers moved, added and removed, their point settings (width, sharp) written, the node scaled, frames with physics
// steps, explicit refreshes. It ends with a refresh and a physics step.
//
// Whenever a refresh rebuilt only the stretch moved markers reach, the strip is refreshed whole
// right after, from the same inputs, and must come out the same to the bit (segment points,
// outline, mesh, collider points).
//
// At the end, the strip's collider outline is split in full (once per input, so that the check
// costs a fraction of the run) and the pieces must tile what the outline encloses (tests/support/piece_tiling.h): no overlap,
// nothing outside, nothing missing but what the split reports dropped, every piece convex with
// at most 8 corners. A fault aborts with the numbers and the outline.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/reflection.h"
#include "engine/physics2d/components/collider_2d.h"
#include "engine/physics2d/convex_decomposition.h"
#include "engine/ui/mesh_renderer.h"
#include "engine/ui/ui_transform.h"
#include "geometry/components/mesh_sprite.h"
#include "terrain/vorlane.h"
#include "terrain/vorlane_point.h"
#include "tests/fuzz/fuzz_world.h"
#include "tests/support/piece_tiling.h"

namespace vl::fuzz {
namespace {

constexpr const char* kTerrainEffectUuid = "6f3c9a2e-8b1d-4e57-a0c4-2d9b7e15f830";
constexpr int kMaxMarkers = 16;
constexpr int kMaxOperations = 40;

/// The sprite frames of the texture catalogue and the terrain effect: what asset references
/// may point at.
struct Assets {
  std::vector<AssetRef> frames;
  AssetRef effect;
};

const Assets& assets() {
  static const Assets a = [] {
    Assets out;
    const auto bytes = testing::readBytes(std::string(VORLANE_ROOT) + "/resources/textures/catalogue.json");
    const auto catalogue = nlohmann::json::parse(bytes.begin(), bytes.end());
    for (const auto& frame : catalogue.at("frames"))
      if (auto asset = engine().assets().find(frame.at("uuid").get<std::string>() + "@f9941"))
        out.frames.push_back(asset);
    out.effect = engine().assets().find(kTerrainEffectUuid);
    return out;
  }();
  return a;
}

class TerrainRun {
 public:
  explicit TerrainRun(FuzzedDataProvider& in) : in_(in) {}

  void run() {
    build();
    engine().director().runSceneImmediate(scene_);
    for (int i = 0; i < kMaxOperations && in_.remaining_bytes() > 0; ++i) {
      operate();
      checkStretchAgainstWhole();
    }
    terrain_->_refreshAll();
    checkColliderTiles();
    engine().director().tick(kFrame);
  }

 private:
  /// What a refresh leaves, to the bit.
  struct Built {
    std::vector<Vec3> segmentPoints, outline;
    MeshData mesh;
    std::vector<Vec2> collider;
  };
  Built built() const {
    Built b{terrain_->_vertexesSegment, terrain_->_vertexes, {}, terrain_->colliderPoints()};
    const auto* renderer = terrainNode_->getComponent<MeshRenderer>();
    if (renderer && renderer->mesh()) b.mesh = renderer->mesh()->data();
    return b;
  }
  template <class T>
  static bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
  }

  /// After a refresh of the moved stretch: a whole refresh of the same inputs gives the same.
  void checkStretchAgainstWhole() {
    if (!terrain_ || terrain_->stretchRefreshCount() == stretchRefreshes_) return;
    stretchRefreshes_ = terrain_->stretchRefreshCount();
    const Built patched = built();
    terrain_->_refreshAll();  // nothing moved since: a whole refresh
    const Built whole = built();
    const char* differs = !sameBits(patched.segmentPoints, whole.segmentPoints) ? "segment points"
                          : !sameBits(patched.outline, whole.outline)           ? "outline"
                          : !sameBits(patched.mesh.positions, whole.mesh.positions) ? "mesh positions"
                          : !sameBits(patched.mesh.uvs, whole.mesh.uvs)         ? "texture coordinates"
                          : !sameBits(patched.mesh.indices, whole.mesh.indices) ? "indices"
                          : !sameBits(patched.collider, whole.collider)         ? "collider points"
                                                                                : nullptr;
    if (!differs) return;
    std::fprintf(stderr, "a refresh of the moved stretch differs from a whole refresh: %s\n", differs);
    std::abort();
  }

  /// The collider's outline, as the physics world splits it in a full build.
  void checkColliderTiles() const {
    Node* holder = terrainNode_->getChildByName(terrain_->_physicsNodeName);
    const PolygonCollider2D* collider = holder ? holder->getComponent<PolygonCollider2D>() : nullptr;
    if (!collider) return;
    const ColliderShape shape = collider->shape({1, 1});
    std::vector<Vec2> outline;
    outline.reserve(shape.points.size());
    for (Vec2 p : shape.points) outline.push_back(p + shape.offset);
    const ConvexDecomposition split = decomposeConvex(outline);
    const test::PieceTiling tiling = test::measureTiling(outline, split.pieces, test::splitSlack(outline));
    const std::string fault = test::tilingFault(tiling, split.droppedArea);
    if (fault.empty()) return;
    std::fprintf(stderr, "collider pieces do not tile the outline: %s\noutline of %zu points:", fault.c_str(),
                 outline.size());
    for (Vec2 p : outline) std::fprintf(stderr, " {%.9g, %.9g},", double{p.x}, double{p.y});
    std::fprintf(stderr, "\n");
    std::abort();
  }

  // --- input ----------------------------------------------------------------------------------
  /// Mostly screen-sized whole numbers (where repeated and collinear points are likely), now and
  /// then any float in a wide range or any bit pattern at all (NaN, infinities, 1e38).
  float coordinate() {
    switch (in_.ConsumeIntegralInRange(0, 7)) {
      case 6: return in_.ConsumeFloatingPointInRange(-1e7f, 1e7f);
      case 7: return std::bit_cast<float>(in_.ConsumeIntegral<uint32_t>());
      default: return static_cast<float>(in_.ConsumeIntegralInRange(-1200, 1200));
    }
  }
  Vec3 point() {
    if (!points_.empty() && in_.ConsumeIntegralInRange(0, 7) == 0) return points_.back();  // a repeat
    Vec3 p{coordinate(), coordinate(), in_.ConsumeIntegralInRange(0, 15) == 0 ? coordinate() : 0.0f};
    points_.push_back(p);
    return p;
  }
  /// A number for an Int or Float property: small and meaningful (modes, smoothness, sizes) or
  /// anything a double can hold.
  double number() {
    switch (in_.ConsumeIntegralInRange(0, 5)) {
      case 0: return in_.ConsumeIntegralInRange(-2, 3);
      case 1: return 2.0 * in_.ConsumeIntegralInRange(0, 17);
      case 2: return in_.ConsumeFloatingPointInRange(-200.0, 200.0);
      case 3: return coordinate();
      case 4: return std::bit_cast<double>(in_.ConsumeIntegral<uint64_t>());
      default: return in_.ConsumeIntegralInRange(0, 600);
    }
  }
  Value valueOf(ValueType type) {
    if (in_.ConsumeIntegralInRange(0, 31) == 0) return {};  // none, for any type
    switch (type) {
      case ValueType::Bool: return in_.ConsumeBool();
      case ValueType::Int:
      case ValueType::Float: return number();
      case ValueType::String: return in_.ConsumeRandomLengthString(16);
      case ValueType::Vec3: return point();
      case ValueType::Color: {
        const auto c = in_.ConsumeIntegral<uint32_t>();
        return Color{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)};
      }
      case ValueType::Vec3List: {
        std::vector<Vec3> list(in_.ConsumeIntegralInRange(0, kMaxMarkers));
        for (Vec3& p : list) p = point();
        return list;
      }
      case ValueType::NodeRef: return nodeRef();
      case ValueType::ComponentRef: return componentRef();
      case ValueType::AssetRef: return assetRef();
      case ValueType::AngleFrameList: {
        // Angles about the ranges' edges (0, ±180, ±360) or anything; frames of any asset class.
        AngleFrameList list(in_.ConsumeIntegralInRange(0, 6));
        for (AngleFrame& e : list) {
          e.from = angle();
          e.to = angle();
          if (in_.ConsumeIntegralInRange(0, 7) != 0) e.frame = std::get<AssetRef>(assetRef());
        }
        return list;
      }
    }
    return {};
  }
  float angle() {
    switch (in_.ConsumeIntegralInRange(0, 3)) {
      case 0: return 45.0f * static_cast<float>(in_.ConsumeIntegralInRange(-9, 9));
      case 1: return static_cast<float>(number());
      default: return static_cast<float>(in_.ConsumeIntegralInRange(-400, 400));
    }
  }
  Value nodeRef() {
    switch (in_.ConsumeIntegralInRange(0, 3)) {
      case 0: return NodeRef(leader_);
      case 1: return NodeRef(terrainNode_);  // itself
      case 2: return NodeRef(fillNode_);
      default: {
        auto markers = markerNodes();
        if (markers.empty()) return NodeRef{};
        return NodeRef(markers[in_.ConsumeIntegralInRange<size_t>(0, markers.size() - 1)]);
      }
    }
  }
  Value componentRef() {
    if (in_.ConsumeBool()) return ComponentRef(fill_);
    // A component of another class, which a typed reference must refuse.
    return ComponentRef(terrainNode_->components().front());
  }
  Value assetRef() {
    const auto& a = assets();
    const size_t pick = in_.ConsumeIntegralInRange<size_t>(0, a.frames.size());
    return pick < a.frames.size() ? a.frames[pick] : a.effect;
  }

  // --- the scene ------------------------------------------------------------------------------
  static std::shared_ptr<Node> terrainNode(const std::string& name) {
    auto n = Node::create(name);
    n->setLayer(Layers::UI_2D);
    engine().classes().addComponent(*n, "cc.UITransform");
    engine().classes().addComponent(*n, "Vorlane");
    engine().classes().addComponent(*n, "cc.UIMeshRenderer");
    return n;
  }
  void addMarker(Node& terrain) {
    auto m = Node::create(Vorlane::kGizmoPrefix + std::to_string(++markersMade_));
    m->setPosition(point());
    if (in_.ConsumeIntegralInRange(0, 3) == 0) writePointSetting(*m);  // as a scene file stores them
    terrain.addChild(m);
  }
  /// One of a marker's point settings (field or property), with the component added when missing.
  void writePointSetting(Node& marker) {
    Component* point = marker.getComponentByName(VorlanePoint::kClassName);
    if (!point) point = engine().classes().addComponent(marker, VorlanePoint::kClassName);
    const ClassInfo* info = engine().classes().find(VorlanePoint::kClassName);
    if (!point || !info) return;
    const PropertyInfo& p = info->properties[in_.ConsumeIntegralInRange<size_t>(0, info->properties.size() - 1)];
    const bool sensible = p.type == ValueType::Float && in_.ConsumeBool();
    setProperty(*point, p.name.c_str(), sensible ? Value{in_.ConsumeFloatingPointInRange(0.0, 3.0)} : valueOf(p.type));
  }
  std::vector<std::shared_ptr<Node>> markerNodes() const {
    std::vector<std::shared_ptr<Node>> out;
    for (const auto& c : terrainNode_->children())
      if (c->name().starts_with(Vorlane::kGizmoPrefix) && !c->pendingDestroy()) out.push_back(c);
    return out;
  }
  void setProperty(Component& c, const char* name, Value v) { engine().classes().set(c, name, v); }

  void build() {
    scene_ = Node::create("scene");
    scene_->markSceneRoot();
    auto canvas = Node::create("Canvas");
    scene_->addChild(canvas);

    terrainNode_ = terrainNode("terrain");
    terrain_ = terrainNode_->getComponent<Vorlane>();
    const int markers = in_.ConsumeIntegralInRange(0, kMaxMarkers);
    for (int i = 0; i < markers; ++i) addMarker(*terrainNode_);
    canvas->addChild(terrainNode_);

    // The stored fields a scene file would set, each chosen from its meaningful values.
    const auto& a = assets();
    if (!a.frames.empty()) setProperty(*terrain_, "_spFrame", a.frames[in_.ConsumeIntegralInRange<size_t>(0, a.frames.size() - 1)]);
    setProperty(*terrain_, "_spEffectAsset", a.effect);
    setProperty(*terrain_, "_renderMode", double(in_.ConsumeIntegralInRange(0, 2)));
    setProperty(*terrain_, "_renderUVMode", double(in_.ConsumeIntegralInRange(0, 1)));
    setProperty(*terrain_, "_smoothness", 2.0 * in_.ConsumeIntegralInRange(0, 16));
    setProperty(*terrain_, "_headTailCloseOnoff", in_.ConsumeBool());
    setProperty(*terrain_, "_physcisOnOff", in_.ConsumeBool());
    setProperty(*terrain_, "_headTailFixedOnOff", in_.ConsumeBool());
    setProperty(*terrain_, "_editWhenRun", in_.ConsumeBool());
    setProperty(*terrain_, "_sortInXDirection", in_.ConsumeBool());
    if (!a.frames.empty() && in_.ConsumeBool())
      setProperty(*terrain_, "_headTailFrame", a.frames[in_.ConsumeIntegralInRange<size_t>(0, a.frames.size() - 1)]);

    // A ring fill the strip may fill, and a strip it may follow.
    fillNode_ = Node::create("fill");
    fillNode_->setLayer(Layers::UI_2D);
    engine().classes().addComponent(*fillNode_, "cc.UITransform");
    engine().classes().addComponent(*fillNode_, MeshSprite::kClassName);
    for (const auto& owned : fillNode_->components())
      if (auto m = std::dynamic_pointer_cast<MeshSprite>(owned)) fill_ = m;
    engine().classes().addComponent(*fillNode_, "cc.UIMeshRenderer");
    canvas->addChild(fillNode_);
    if (in_.ConsumeBool()) setProperty(*terrain_, "_innerMeshSprite", ComponentRef(fill_));

    if (in_.ConsumeBool()) {
      leader_ = terrainNode("leader");
      for (int i = in_.ConsumeIntegralInRange(0, 6); i > 0; --i) addMarker(*leader_);
      canvas->addChild(leader_);
      setProperty(*terrain_, "_syncTarget", NodeRef(leader_));
      setProperty(*terrain_, "_syncOnOff", in_.ConsumeBool());
    }

    // Something for the collider to meet.
    if (in_.ConsumeBool()) {
      auto ball = Node::create("ball");
      ball->setPosition(point());
      engine().classes().addComponent(*ball, "cc.RigidBody2D");
      if (Component* c = engine().classes().addComponent(*ball, "cc.CircleCollider2D")) setProperty(*c, "_radius", 20.0);
      canvas->addChild(ball);
    }
  }

  void operate() {
    switch (in_.ConsumeIntegralInRange(0, 9)) {
      case 0:
      case 1: {  // a property of the terrain, field or accessor
        const ClassInfo* info = engine().classes().find(Vorlane::kClassName);
        const PropertyInfo& p = info->properties[in_.ConsumeIntegralInRange<size_t>(0, info->properties.size() - 1)];
        engine().classes().set(*terrain_, p.name, valueOf(p.type));
        break;
      }
      case 2: {  // a marker dragged
        auto markers = markerNodes();
        if (!markers.empty()) markers[in_.ConsumeIntegralInRange<size_t>(0, markers.size() - 1)]->setPosition(point());
        break;
      }
      case 3:
        if (markerNodes().size() < kMaxMarkers) addMarker(*terrainNode_);
        break;
      case 4: {  // a marker removed
        auto markers = markerNodes();
        if (!markers.empty()) markers[in_.ConsumeIntegralInRange<size_t>(0, markers.size() - 1)]->destroy();
        break;
      }
      case 5:
        terrainNode_->setScale({number() > 0 ? 1.0f : -1.0f, static_cast<float>(in_.ConsumeIntegralInRange(-2, 3)), 1});
        break;
      case 6:
        if (leader_ && in_.ConsumeIntegralInRange(0, 7) == 0) {
          leader_->destroy();  // the followed strip goes away
          leader_.reset();
        } else if (leader_) {
          auto& kids = leader_->children();
          if (!kids.empty()) kids[in_.ConsumeIntegralInRange<size_t>(0, kids.size() - 1)]->setPosition(point());
        }
        break;
      case 7: {  // an explicit refresh, at times after control points were written directly
        PointList& points = terrain_->_controlPoints;
        switch (in_.ConsumeIntegralInRange(0, 3)) {
          case 1: {  // a long list refreshed, then one of its points moved: only its stretch is refreshed
            points.resize(static_cast<size_t>(in_.ConsumeIntegralInRange(13, 40)));
            for (Vec3& p : points) p = point();
            terrain_->_refreshAll();
            Vec3& moved = terrain_->_controlPoints[in_.ConsumeIntegralInRange<size_t>(0, points.size() - 1)];
            moved = moved + Vec3{static_cast<float>(in_.ConsumeIntegralInRange(-80, 80)),
                                 static_cast<float>(in_.ConsumeIntegralInRange(-80, 80)), 0};
            break;
          }
          case 2:
          case 3:
            if (!points.empty()) {
              const auto at = in_.ConsumeIntegralInRange<size_t>(0, points.size() - 1);
              points[at] = in_.ConsumeBool() ? point()
                                             : points[at] + Vec3{static_cast<float>(in_.ConsumeIntegralInRange(-80, 80)),
                                                                 static_cast<float>(in_.ConsumeIntegralInRange(-80, 80)), 0};
            }
            break;
          default:
            break;
        }
        terrain_->_refreshAll();
        break;
      }
      case 8: {  // a marker's point setting: a width scale, a sharp corner
        auto markers = markerNodes();
        if (!markers.empty()) writePointSetting(*markers[in_.ConsumeIntegralInRange<size_t>(0, markers.size() - 1)]);
        break;
      }
      default:
        engine().director().tick(kFrame);
        break;
    }
  }

  FuzzedDataProvider& in_;
  std::shared_ptr<Node> scene_, terrainNode_, fillNode_, leader_;
  Vorlane* terrain_ = nullptr;
  std::shared_ptr<MeshSprite> fill_;
  std::vector<Vec3> points_;
  int markersMade_ = 0;
  uint64_t stretchRefreshes_ = 0;
};

}  // namespace
}  // namespace vl::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vl::fuzz::setUpEngine();
  vl::fuzz::assets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  vl::fuzz::TerrainRun(input).run();
  vl::fuzz::resetScene();
  return 0;
}
