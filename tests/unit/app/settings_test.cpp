// Reading the settings document: every value the engine uses, the start-up override, and broken
// documents that must leave the engine startable with its defaults.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/app/data_url.h"
#include "engine/app/settings.h"
#include "engine/app/splash_logo.h"
#include "engine/assets/texture.h"
#include "engine/core/layers.h"
#include "settings_fixture.h"

using namespace vl;

// Feeds parseSettings whole, overridden and damaged documents and checks the three things it
// returns: the settings, the list of problems and whether the document itself was usable. A bad
// value costs only itself: it is reported under its dotted key and its default stays, while its
// neighbours are still read. The later tests follow the values onward, into the layer table and
// through the data URL decoder.
TEST(Settings, ProjectDocumentGivesEveryValueTheEngineReads) {
  SettingsResult r = parseSettings(kProjectSettings, R"({"profiling":{"showFPS":false}})");
  ASSERT_TRUE(r.documentOk);
  EXPECT_TRUE(r.problems.empty()) << r.problems.front();
  const Settings& s = r.settings;
  EXPECT_EQ(s.engineVersion, "3.8.6");
  EXPECT_FALSE(s.debug);
  EXPECT_EQ(s.launchScene, "db://assets/vorlane-sample/scene_START.scene");
  EXPECT_EQ(s.screen.designWidth, 1280);
  EXPECT_EQ(s.screen.designHeight, 720);
  EXPECT_EQ(s.screen.policy, ResolutionPolicy::FixedHeight);
  EXPECT_TRUE(s.screen.exactFitScreen);
  ASSERT_EQ(s.customLayers.size(), 1u);
  EXPECT_EQ(s.customLayers[0].name, "OBJECTS");
  EXPECT_EQ(s.customLayers[0].bit, 14);
  ASSERT_EQ(s.sortingLayers.size(), 3u);
  // The third entry has id 4 but value 2, so an id is neither the position in the list nor the
  // sorting value.
  EXPECT_EQ(s.sortingLayers[2].id, 4);
  EXPECT_EQ(s.sortingLayers[2].value, 2);
  EXPECT_EQ(s.batcher2dMemIncrementKiB, 2048);

  EXPECT_EQ(s.splash.totalTimeMs, 2000);
  EXPECT_EQ(s.splash.displayRatio, 1);
  // The document's w is about 1/255, yet the background comes out opaque: alpha is not taken from
  // it.
  EXPECT_EQ(s.splash.background, (Color{4, 9, 10, 255}));
  std::string why;
  // The settings hold the logo as encoded text; decoding is a separate step that gives its reason
  // in why when no image results.
  auto logo = decodeSplashLogo(s.splash.logoImage, why);
  ASSERT_TRUE(logo) << why;
  EXPECT_EQ(logo->width(), 4);
  EXPECT_EQ(logo->height(), 2);
  EXPECT_EQ(logo->pixels()[0], 255);

  EXPECT_EQ(s.physics.fixedTimeStep, 0.0166667);
  EXPECT_EQ(s.physics.collisionMatrix[1], 4);
  EXPECT_EQ(s.physics.groupIndex("GROUND"), 2);

  EXPECT_EQ(s.projectBundles, (std::vector<std::string>{"internal", "main"}));
  EXPECT_EQ(s.preloadBundles, (std::vector<std::string>{"main"}));
  EXPECT_EQ(s.downloadMaxConcurrency, 15);
  EXPECT_EQ(s.effectSettingsPath, "src/effect.bin");
  EXPECT_EQ(s.scriptPackages, (std::vector<std::string>{"../src/chunks/bundle.js"}));
  EXPECT_FALSE(s.showFPS);
}

TEST(Settings, OverrideMergesObjectsKeyByKeyAndReplacesOtherValues) {
  SettingsResult r = parseSettings(kProjectSettings,
                                   R"({"profiling":{"showFPS":true},"splashScreen":{"totalTime":500},
                                       "assets":{"projectBundles":["main"]}})");
  EXPECT_TRUE(r.settings.showFPS);
  EXPECT_EQ(r.settings.splash.totalTimeMs, 500);
  EXPECT_EQ(r.settings.splash.displayRatio, 1);  // sibling keys survive the merge
  EXPECT_EQ(r.settings.projectBundles, (std::vector<std::string>{"main"}));  // lists replace

  // Inside "a", b is kept and c goes from 2 to 3, while d is added at the top level. An override
  // that does not parse leaves the base document as it was.
  auto merged = nlohmann::json::parse(mergeSettingsJson(R"({"a":{"b":1,"c":2}})", R"({"a":{"c":3},"d":4})"));
  EXPECT_EQ(merged, nlohmann::json::parse(R"({"a":{"b":1,"c":3},"d":4})"));
  EXPECT_EQ(nlohmann::json::parse(mergeSettingsJson(R"({"a":1})", "not json")), nlohmann::json::parse(R"({"a":1})"));
}

TEST(Settings, BrokenDocumentsKeepTheDefaultsAndSayWhy) {
  const Settings defaults;
  struct Case {
    const char* name;
    const char* document;
    const char* override;
  };
  // The first three cases break the document, the last only the override; all four must report a
  // problem and still yield usable defaults.
  const Case cases[] = {
      {"not JSON", "{\"engine\": ", ""},
      {"not an object", "[1, 2]", ""},
      {"empty", "", ""},
      {"broken override", "{}", "{"},
  };
  for (const auto& c : cases) {
    SettingsResult r = parseSettings(c.document, c.override);
    EXPECT_FALSE(r.problems.empty()) << c.name;
    EXPECT_EQ(r.settings.splash.totalTimeMs, defaults.splash.totalTimeMs) << c.name;
    EXPECT_EQ(r.settings.screen.designHeight, 720) << c.name;
  }
  EXPECT_FALSE(parseSettings("[1]").documentOk);
}

TEST(Settings, WrongTypesAreReportedPerValueAndTheRestIsRead) {
  // Each section holds a different kind of damage: wrong JSON types, undecodable base64, numbers
  // out of range, and an array where an object belongs.
  SettingsResult r = parseSettings(R"({
    "launch": { "launchScene": 7 },
    "splashScreen": { "totalTime": "2000", "displayRatio": 1, "logo": { "image": "data:image/png;base64,@@@" },
                      "background": { "color": { "x": "red", "y": 1, "z": 1 } } },
    "screen": { "designResolution": { "width": -5, "height": 720, "policy": 9 } },
    "engine": { "customLayers": [ { "name": "OBJECTS", "bit": 40 }, "x", { "name": "B", "bit": 3 } ] },
    "physics": [],
    "assets": { "projectBundles": "main", "downloadMaxConcurrency": 0 }
  })");
  const Settings& s = r.settings;
  auto mentions = [&](const char* key) {
    for (auto& p : r.problems)
      if (p.find(key) != std::string::npos) return true;
    return false;
  };
  for (const char* key : {"launch.launchScene", "splashScreen.totalTime", "splashScreen.logo.image",
                          "splashScreen.background.color.x", "screen.designResolution.policy",
                          "screen.designResolution", "engine.customLayers", "physics",
                          "assets.projectBundles", "assets.downloadMaxConcurrency"})
    EXPECT_TRUE(mentions(key)) << key;
  EXPECT_EQ(s.launchScene, "");
  // The string "2000" is not converted to a number, so the 3000 ms default stays.
  EXPECT_EQ(s.splash.totalTimeMs, 3000);
  EXPECT_EQ(s.splash.displayRatio, 1);
  EXPECT_TRUE(s.splash.logoImage.empty());
  // Channels fall back singly: the unreadable x becomes 0, while y and z at 1 become 255.
  EXPECT_EQ(s.splash.background, (Color{0, 255, 255, 255}));
  EXPECT_EQ(s.screen.designWidth, 1280);
  EXPECT_EQ(s.screen.policy, ResolutionPolicy::FixedHeight);
  // Bit 40 and the bare string are dropped one by one, and the valid entry after them still gets
  // in.
  ASSERT_EQ(s.customLayers.size(), 1u);
  EXPECT_EQ(s.customLayers[0].name, "B");
  EXPECT_EQ(s.physics.collisionGroups.size(), 1u) << "the default world: DEFAULT only";
  EXPECT_EQ(s.physics.fixedTimeStep, PhysicsSettings{}.fixedTimeStep);
  EXPECT_EQ(s.downloadMaxConcurrency, 15);
}

TEST(Settings, CustomLayersReachTheLayerTable) {
  LayerTable layers;
  // Parsing alone changes no layer table; the custom names arrive only through this call, and
  // lookup then works both ways.
  applyEngineSettings(parseSettings(kProjectSettings).settings, layers);
  EXPECT_EQ(layers.nameToLayer("OBJECTS"), 14);
  EXPECT_EQ(layers.layerToName(14), "OBJECTS");
}

TEST(Settings, DataUrlsDecodeOrExplain) {
  std::string why;
  auto bytes = decodeDataUrl("data:text/plain;base64,aGk=", why);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hi");
  // In order: another scheme, no comma before the data, no base64 marker, an empty payload, and a
  // character outside the base64 alphabet. An empty result means failure, so an empty payload
  // counts as one too.
  for (const char* bad : {"http://x/logo.png", "data:image/png;base64", "data:image/png,abc", "data:;base64,", "data:;base64,a*b"}) {
    // Cleared on each round, so that a message left by the previous URL cannot satisfy the check
    // below.
    why.clear();
    EXPECT_TRUE(decodeDataUrl(bad, why).empty()) << bad;
    EXPECT_FALSE(why.empty()) << bad;
  }
}
