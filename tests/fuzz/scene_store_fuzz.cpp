// Fuzz target: a scene write from outside, through the routes the page's store answers (a PUT of
// any path and body, with the own origin and token), into a fresh folder. Besides the sanitizers'
// checks: nothing is ever written outside the folder; a write that is taken leaves exactly
// NAME.json (and NAME.json.prev after a second write) of a safe name; a refused one leaves the
// folder as it was.
//
// Input: the first byte is the path's length (at most 255), then the path, then the body.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "scene_routes.h"
#include "scene_store.h"

namespace {

namespace fs = std::filesystem;

void require(bool condition) {
  if (!condition) std::abort();
}

// A parent folder that holds only the store's folder; anything else in it escaped.
struct Folders {
  fs::path parent;
  fs::path scenes;
  Folders() {
    std::string pattern = (fs::temp_directory_path() / "vorlane-scene-fuzz-XXXXXX").string();
    parent = ::mkdtemp(pattern.data());
    scenes = parent / "scenes";
  }
};

std::size_t count(const fs::path& folder) {
  std::error_code error;
  std::size_t n = 0;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Folders folders;
  if (size == 0) return 0;
  const std::size_t path_size = std::min<std::size_t>(data[0], size - 1);
  const std::string path(reinterpret_cast<const char*>(data + 1), path_size);
  const std::string_view body(reinterpret_cast<const char*>(data + 1 + path_size), size - 1 - path_size);

  std::error_code error;
  fs::remove_all(folders.scenes, error);
  fs::create_directories(folders.scenes, error);
  vorlane::SceneStore store(folders.scenes);
  const vorlane::SceneRoutes routes(store, "http://127.0.0.1:1", "127.0.0.1:1", "token");
  const vorlane::SceneRequest request{"PUT", path, "127.0.0.1:1", "http://127.0.0.1:1", "token", "", body};

  const vorlane::Response first = routes.answer(request);
  require(count(folders.parent) == 1);  // the store's folder, nothing beside it
  if (first.status != 204) {
    require(first.status >= 400 && !first.body.empty());
    require(count(folders.scenes) == 0);
    return 0;
  }
  const vorlane::Response second = routes.answer(request);
  require(second.status == 204);
  const std::vector<std::string> names = store.list();
  require(names.size() == 1 && !vorlane::check_scene_name(names[0]));
  require(count(folders.scenes) == 2);  // NAME.json and NAME.json.prev, no temporary file left
  require(store.read(names[0]).text == body);
  require(fs::exists(folders.scenes / (names[0] + ".json.prev")));
  return 0;
}
