// Fuzz target: a scene document (JSON text) through the scene loader with every class of the
// demo registered and the main bundle's assets available to its references, then — when the
// loader built a scene — that scene run for a few frames with physics and drawing, as the
// director runs a loaded scene: the components' onLoad, start and updates see what was loaded.
// First the page's question about the same text: which awaited files it needs.
#include <cstdint>
#include <string_view>

#include "engine/assets/scene_loader.h"
#include "tests/fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vl::fuzz::setUpEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vl::Engine& engine = vl::fuzz::engine();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)engine.assets().awaitedFilesOf(text);
  auto scene = vl::loadSceneDocument(text, "fuzz.json", engine.classes(), engine.assets());
  if (scene) {
    engine.director().runSceneImmediate(scene);
    for (int frame = 0; frame < 3; ++frame) engine.director().tick(vl::fuzz::kFrame);
  }
  vl::fuzz::resetScene();
  return 0;
}
