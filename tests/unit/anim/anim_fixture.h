// An engine running an empty scene, the driver clip's nine sprite frames registered in its asset
// database (no images: the frames are only compared by identity), a captured console, and
// helpers to play a clip on a sprite in that scene.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/app/engine.h"
#include "engine/assets/sprite_frame.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/sprite.h"
#include "tests/support/log_capture.h"

namespace vl::testing {

/// Texture uuids of "together_01" … "together_09"; their frames are "<uuid>@f9941".
inline const std::vector<std::string> kDriverFrames = {
    "92c2d085-5969-47fc-ab17-d4903f8601a5", "ee12bdd1-1359-429f-b295-1acc765fc7c3",
    "82dc939c-a70c-40a8-b63f-144592c6aa6f", "f2bc0933-4e69-4401-bea7-787493471e60",
    "beef71e1-400e-468e-a0a5-fca025d73f70", "c785ffab-f709-4905-ae53-78646caf2b32",
    "f51566a7-c697-42ab-bcd7-aa902492c8e9", "db94f067-6931-4992-9e25-6ea070677dc6",
    "d0db54c3-b19e-4818-a8e2-e4faa465a551"};

inline constexpr const char* kDriverClipUuid = "71815363-4e80-46d5-baad-8812a6f4c24c";

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class AnimScene : public ::testing::Test {
 protected:
  void SetUp() override {
    for (size_t i = 0; i < kDriverFrames.size(); ++i) {
      auto f = std::make_shared<SpriteFrame>();
      f->uuid = kDriverFrames[i] + "@f9941";
      f->name = "together_0" + std::to_string(i + 1);
      f->rect = {0, 0, 80, 80};
      f->originalSize = {80, 80};
      engine.assets().add(f);
    }
    logSink_.emplace([this](LogLevel level, std::string_view text) {
      if (level != LogLevel::Log) messages.emplace_back(text);
    });
    scene = Node::create("scene");
    engine.director().runSceneImmediate(scene);
  }
  void TearDown() override { logSink_.reset(); }

  /// A clip document read against the engine's assets.
  std::shared_ptr<AnimationClip> parse(std::string_view text, std::string_view source) {
    return parseAnimationClip(text, source, engine.assets());
  }
  /// The shipped driver clip, read from its source file.
  std::shared_ptr<AnimationClip> driverClip() {
    auto clip = parse(readText("resources/animations/animation.json"), "animation.json");
    EXPECT_TRUE(clip) << "the driver clip does not parse";
    return clip;
  }

  /// A node with a Sprite and an Animation holding `clip` as its default clip, added to the running
  /// scene (not playing: it does not play on load).
  Animation* animatedSprite(const std::shared_ptr<AnimationClip>& clip, std::string name = "together_01") {
    auto n = Node::create(std::move(name));
    n->addComponent<Sprite>();
    auto* a = n->addComponent<Animation>();
    a->addClip(clip);
    a->setDefaultClip(clip);
    scene->addChild(n);
    return a;
  }

  static std::string frameName(const Animation& a) {
    auto* s = a.node()->getComponent<Sprite>();
    return s && s->spriteFrame() ? s->spriteFrame()->name : "(none)";
  }

  static void advance(Animation& a, double seconds) { ComponentLifecycle::update(a, static_cast<float>(seconds)); }

  size_t messagesContaining(std::string_view part) const {
    size_t n = 0;
    for (const auto& m : messages) n += m.find(part) != std::string::npos;
    return n;
  }

  Engine engine{ComponentTable{}};
  std::shared_ptr<Node> scene;
  std::vector<std::string> messages;  // warnings and errors

 private:
  std::optional<ScopedLogSink> logSink_;
};

}  // namespace vl::testing
