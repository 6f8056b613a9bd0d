// The main bundle as the page hands it over: config and catalogue first, every other file when a
// scene needs it. With late files on, what has not arrived is awaited, not reported missing, and
// becomes its asset when it comes: a catalogue image its texture and frame, a clip its clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/anim/animation_clip.h"
#include "engine/app/engine.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/texture.h"
#include "engine/core/log.h"
#include "tests/support/main_bundle.h"
#include "tests/support/log_capture.h"

using namespace vl;

namespace {

namespace fs = std::filesystem;

constexpr const char* kClip = "71815363-4e80-46d5-baad-8812a6f4c24c";  // the driver's clip
constexpr const char* kClipFile = "assets/main/animations/animation.json";
constexpr const char* kFirstDriverImage = "92c2d085-5969-47fc-ab17-d4903f8601a5";

class LateFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& db = engine.assets();  // the engine's clip loader on it
    db.addFile("assets/main/config.json", vl::testing::readBytes("webapp/assets/main/config.json"));
    db.addFile("assets/main/catalogue.json", vl::testing::readBytes("resources/textures/catalogue.json"));
    logSink_.emplace([this](LogLevel level, std::string_view text) {
      if (level != LogLevel::Log) problems.emplace_back(text);
    });
  }
  void TearDown() override { logSink_.reset(); }
  /// Adds every image of the catalogue from the source tree, as the page would hand them over.
  void addImages() {
    for (const auto& e : fs::recursive_directory_iterator("resources/textures"))
      if (e.path().extension() == ".png")
        engine.assets().addFile(
            "assets/main/native/" + fs::relative(e.path(), "resources/textures").generic_string(),
            vl::testing::readBytes(e.path()));
  }
  Engine engine{ComponentTable{}};
  std::vector<std::string> problems;
  std::optional<ScopedLogSink> logSink_;
};

}  // namespace

TEST_F(LateFiles, WhatHasNotArrivedIsAwaitedAndLoadsWhenItComes) {
  auto& db = engine.assets();
  db.setLateFiles(true);
  EXPECT_TRUE(db.loadBundle("main"));
  EXPECT_EQ(problems, std::vector<std::string>{});
  EXPECT_TRUE(db.scenePath("scene_START"));  // scenes are known before their documents arrive
  EXPECT_FALSE(db.find(kFirstDriverImage));
  EXPECT_FALSE(db.find(kClip));

  // The clip names the driver's frames: the page hands their images over first.
  addImages();
  auto texture = db.get<Texture2D>(kFirstDriverImage);
  ASSERT_TRUE(texture);
  EXPECT_GT(texture->width(), 0);
  auto frame = db.get<SpriteFrame>(std::string(kFirstDriverImage) + "@f9941");
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->texture, texture);
  db.addFile(kClipFile, vl::testing::readBytes("resources/animations/animation.json"));
  auto clip = db.get<AnimationClip>(kClip);
  ASSERT_TRUE(clip);
  ASSERT_EQ(clip->tracks.size(), 1u);
  EXPECT_EQ(clip->tracks[0].keys.size(), 9u);
  EXPECT_EQ(problems, std::vector<std::string>{});

  // A file that arrives again does not register its assets twice over: they stay the same.
  addImages();
  EXPECT_EQ(db.get<Texture2D>(kFirstDriverImage), texture);
}

TEST_F(LateFiles, WithoutLateFilesAMissingFileIsReportedWhenTheBundleLoads) {
  auto& db = engine.assets();
  EXPECT_FALSE(db.loadBundle("main"));
  EXPECT_FALSE(db.find(kFirstDriverImage));
  auto mentions = [&](const std::string& what) {
    return std::count_if(problems.begin(), problems.end(), [&](auto& p) { return p.find(what) != std::string::npos; });
  };
  EXPECT_EQ(mentions(kFirstDriverImage), 1);
  EXPECT_EQ(mentions(kClipFile), 1);
  problems.clear();
  addImages();  // nothing is awaited: adding files later builds nothing
  EXPECT_FALSE(db.find(kFirstDriverImage));
}

// The page asks the engine which files a document needs before handing it over: whatever asset
// it names anywhere ({"asset": uuid}, a frame or its texture, a clip) whose file is still awaited.
TEST_F(LateFiles, ADocumentNeedsTheAwaitedFilesOfTheAssetsItNames) {
  auto& db = engine.assets();
  db.setLateFiles(true);
  ASSERT_TRUE(db.loadBundle("main"));
  const std::string image = "assets/main/native/98/9879776e-e258-4951-8d51-dac6a3c2ab45.png";
  const std::string doc = R"({"nodes": [{"components": [
      {"_spFrame": {"asset": "9879776e-e258-4951-8d51-dac6a3c2ab45@f9941"}},
      {"texture": {"asset": "9879776e-e258-4951-8d51-dac6a3c2ab45"}},
      {"clips": [{"asset": "71815363-4e80-46d5-baad-8812a6f4c24c"}]},
      {"effect": {"asset": "no-such-asset"}}, {"asset": 7}]}]})";
  auto needs = db.awaitedFilesOf(doc);
  std::sort(needs.begin(), needs.end());
  EXPECT_EQ(needs, (std::vector<std::string>{kClipFile, image}));

  db.addFile(image, vl::testing::readBytes("resources/textures/98/9879776e-e258-4951-8d51-dac6a3c2ab45.png"));
  EXPECT_EQ(db.awaitedFilesOf(doc), std::vector<std::string>{kClipFile}) << "an image that arrived is not needed";

  EXPECT_EQ(db.awaitedFilesOf("{ not json"), std::vector<std::string>{});
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += R"({"c":)";
  deep += R"({"asset": "71815363-4e80-46d5-baad-8812a6f4c24c"})" + std::string(5000, '}');
  EXPECT_EQ(db.awaitedFilesOf(deep), std::vector<std::string>{kClipFile}) << "nesting 5000 deep";
  EXPECT_EQ(problems, std::vector<std::string>{});
}
