// An engine running a scene with terrain nodes (the real 2D physics and drag components, which the
// terrain reaches by type), captured console messages and small asset makers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/ui/mesh_renderer.h"
#include "engine/ui/ui_transform.h"
#include "geometry/components/register_geometry.h"
#include "terrain/register_terrain.h"
#include "terrain/vorlane.h"
#include "tests/support/log_capture.h"

namespace vl::testing {

inline std::shared_ptr<SpriteFrame> makeFrame(int w, int h, uint8_t r = 90, uint8_t g = 160, uint8_t b = 60) {
  auto tex = std::make_shared<Texture2D>();
  std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
  tex->setPixels(w, h, std::move(px));
  auto f = std::make_shared<SpriteFrame>();
  f->texture = tex;
  f->rect = {0, 0, float(w), float(h)};
  f->originalSize = {float(w), float(h)};
  return f;
}

inline std::shared_ptr<EffectAsset> terrainEffect() {
  static auto e = [] {
    auto a = std::make_shared<EffectAsset>();
    a->name = "../vorlane/vorlane-sprite";
    return a;
  }();
  return e;
}

struct Message {
  LogLevel level;
  std::string text;
};

/// A renderer's mesh as a refresh left it: the mesh and its revision. Two differ when a refresh
/// rebuilt it, in place (same mesh, next revision) or into a new mesh.
struct MeshState {
  std::shared_ptr<Mesh> mesh;
  uint32_t revision = 0;

  bool operator==(const MeshState&) const = default;
  explicit operator bool() const { return mesh != nullptr; }
  const Mesh* operator->() const { return mesh.get(); }
  const Mesh& operator*() const { return *mesh; }
};

inline MeshState meshState(const MeshRenderer* r) {
  if (!r || !r->mesh()) return {};
  return {r->mesh(), r->mesh()->revision()};
}

class TerrainScene : public ::testing::Test {
 protected:
  void SetUp() override {
    logSink_.emplace([this](LogLevel l, std::string_view t) { messages.push_back({l, std::string(t)}); });
    scene = Node::create("scene");
    engine.director().runSceneImmediate(scene);
  }
  void TearDown() override {
    engine.director().reset();
    logSink_.reset();
  }

  /// A terrain node under the scene with frame and effect set, not yet started.
  Vorlane* addTerrain(const std::string& name, std::vector<Vec3> markerPositions = {}) {
    auto n = Node::create(name);
    for (size_t i = 0; i < markerPositions.size(); ++i) {
      auto m = Node::create("gizmo_" + std::to_string(i + 1));
      m->setPosition(markerPositions[i]);
      n->addChild(m);
    }
    auto* v = n->addComponent<Vorlane>();
    v->_spFrame = makeFrame(512, 32);
    v->_spEffectAsset = terrainEffect();
    scene->addChild(n);
    return v;
  }

  static MeshState meshOf(const Vorlane& v) { return meshState(v.node()->getComponent<MeshRenderer>()); }
  void frame() { engine.director().tick(1.0f / 60); }
  bool logged(LogLevel level, std::string_view part) const {
    for (const auto& m : messages)
      if (m.level == level && m.text.find(part) != std::string::npos) return true;
    return false;
  }

  Engine engine{ComponentTable{registerGeometryComponents, registerTerrainComponents}};
  std::shared_ptr<Node> scene;
  std::vector<Message> messages;

 private:
  std::optional<ScopedLogSink> logSink_;
};

}  // namespace vl::testing
