// A small 2D scene built in code and run by an engine's director, with a recording render device:
// the shared fixture of the UI, renderer and touch tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/engine.h"
#include "engine/assets/sprite_frame.h"
#include "engine/core/layers.h"
#include "engine/core/node.h"
#include "engine/render/recording_backend.h"
#include "engine/render/render_device.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_transform.h"

namespace vl::testing {

class UiScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.renderer().setDevice(device.get());
    scene = Node::create("scene");
  }

  /// Starts the scene (lifecycle runs: widgets align, canvases size).
  void run() { engine.director().runSceneImmediate(scene); }
  /// Renders one frame and returns the recording (valid until the next frame).
  const gfx::RecordingBackend& render() {
    engine.renderer().renderScene(*scene);
    return static_cast<const gfx::RecordingBackend&>(device->backend());
  }

  static std::shared_ptr<Node> child(Node& parent, std::string name, uint32_t layer = Layers::UI_2D,
                                     Vec3 position = {}) {
    auto n = Node::create(std::move(name));
    n->setLayer(layer);
    n->setPosition(position);
    parent.addChild(n);
    return n;
  }

  static UITransform* box(Node& n, Size size, Vec2 anchor = {0.5f, 0.5f}) {
    auto* t = n.getComponent<UITransform>();
    if (!t) t = n.addComponent<UITransform>();
    t->setContentSize(size);
    t->setAnchorPoint(anchor);
    return t;
  }

  static Camera* camera(Node& n, int priority, uint32_t visibility, float orthoHeight = 360) {
    auto* c = n.addComponent<Camera>();
    c->setPriority(priority);
    c->setVisibility(visibility);
    c->setOrthoHeight(orthoHeight);
    return c;
  }

  /// "Canvas" at the screen centre with a camera child at z 1000 that sees `visibility`.
  Node& canvas(uint32_t visibility = Layers::UI_2D | Layers::DEFAULT, float orthoHeight = 360) {
    auto c = child(*scene, "Canvas", Layers::UI_2D, {640, 360, 0});
    box(*c, {1280, 720});
    auto cam = child(*c, "Camera", 0, {0, 0, 1000});
    auto* canvasComp = c->addComponent<Canvas>();
    canvasComp->setCameraComponent(camera(*cam, 0, visibility, orthoHeight));
    return *c;
  }

  /// A white texture of `w` × `h` and a full-image frame on it.
  static std::shared_ptr<SpriteFrame> frame(int w, int h, CapInsets insets = {}) {
    auto tex = std::make_shared<Texture2D>();
    tex->setPixels(w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 255));
    auto f = std::make_shared<SpriteFrame>();
    f->texture = tex;
    f->rect = {0, 0, float(w), float(h)};
    f->originalSize = {float(w), float(h)};
    f->insets = insets;
    return f;
  }

  static Sprite* sprite(Node& n, Size size, std::shared_ptr<SpriteFrame> f = frame(2, 2)) {
    box(n, size);
    auto* s = n.addComponent<Sprite>();
    s->setSizeMode(Sprite::CUSTOM);
    s->setSpriteFrame(std::move(f));
    return s;
  }

  // The device outlives the engine, which releases what it uploaded when it ends.
  std::unique_ptr<gfx::RenderDevice> device = gfx::createRecordingDevice();  // over a recording back end
  Engine engine{ComponentTable{}};  // its canvas is 1280 × 720 until a test says otherwise
  std::shared_ptr<Node> scene;
};

}  // namespace vl::testing
