// main_bundle.h — the main bundle as the page hands it to the engine, assembled natively from
// the source tree (config, catalogue, images, clips) and the build's scene folder, and the page
// tests' bundle "tests" (the engine's test and benchmark scenes). Shared by the native scene tests
// and benchmarks so that they all load what the page loads; and the bundle "examples".
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_db.h"

namespace vl::testing {

inline std::vector<uint8_t> readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Clears the asset database `db` (an engine's), adds the main bundle's files under the paths the
/// page uses and loads the bundle. `root` is the repository, `sceneDir` the folder the build writes
/// scenes to.
inline bool loadMainBundle(AssetDatabase& db, const std::filesystem::path& root, const std::filesystem::path& sceneDir) {
  namespace fs = std::filesystem;
  db.clear();
  db.addFile("assets/main/config.json", readBytes(root / "webapp/assets/main/config.json"));
  for (const auto& e : fs::directory_iterator(sceneDir))
    if (e.path().extension() == ".json")
      db.addFile("assets/main/scenes/" + e.path().filename().string(), readBytes(e.path()));
  db.addFile("assets/main/catalogue.json", readBytes(root / "resources/textures/catalogue.json"));
  for (const auto& e : fs::directory_iterator(root / "resources/animations"))
    db.addFile("assets/main/animations/" + e.path().filename().string(), readBytes(e.path()));
  const fs::path textures = root / "resources/textures";
  for (const auto& e : fs::recursive_directory_iterator(textures))
    if (e.path().extension() == ".png")
      db.addFile("assets/main/native/" + fs::relative(e.path(), textures).generic_string(), readBytes(e.path()));
  return db.loadBundle("main");
}

/// Adds a bundle of scenes (its config at `configPath` in the repository, the scenes it lists from
/// the build's scene folder) to `db` under assets/<name>/ and loads it; its scenes draw on the
/// main bundle, loaded first.
inline bool loadSceneBundle(AssetDatabase& db, const std::string& name, const std::filesystem::path& configPath,
                            const std::filesystem::path& sceneDir) {
  const auto config = readBytes(configPath);
  db.addFile("assets/" + name + "/config.json", config);
  for (const auto& f : nlohmann::json::parse(config.begin(), config.end(), nullptr, false).value("files", nlohmann::json::array())) {
    const std::string path = f.value("path", "");
    db.addFile("assets/" + name + "/" + path, readBytes(sceneDir / std::filesystem::path(path).filename()));
  }
  return db.loadBundle(name);
}

/// The bundle "tests" (tests/e2e/scenes/config.json): the engine's test and benchmark scenes.
inline bool loadTestBundle(AssetDatabase& db, const std::filesystem::path& root, const std::filesystem::path& sceneDir) {
  return loadSceneBundle(db, "tests", root / "tests/e2e/scenes/config.json", sceneDir);
}

/// The bundle "examples" (webapp/assets/examples/config.json): the scenes the studio offers.
inline bool loadExamplesBundle(AssetDatabase& db, const std::filesystem::path& root,
                               const std::filesystem::path& sceneDir) {
  return loadSceneBundle(db, "examples", root / "webapp/assets/examples/config.json", sceneDir);
}

}  // namespace vl::testing
