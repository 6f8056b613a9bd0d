// Scene documents as text, for saving and opening scenes in the page, reached as
// Module.sceneDocument / Module.loadSceneDocument (cc.js wraps them into director):
//
//   sceneDocument()                   the running scene written as a scene document (JSON text),
//                                     or null when no scene runs
//   loadSceneDocument(text, source)   replaces the running scene with the one `text` describes;
//                                     true when it runs. A document that is too large, not JSON or
//                                     has no node list is refused with the loader's message
//                                     (prefixed with `source`), and the running scene stays.
//
// The files the document refers to (textures, clips) must have been handed to the engine first;
// cc.js fetches them before it calls loadSceneDocument.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstddef>
#include <string>

#include "engine/app/engine.h"
#include "engine/assets/scene_loader.h"
#include "engine/assets/scene_writer.h"
#include "engine/core/log.h"
#include "engine/platform/web/guarded_call.h"
#include "engine/platform/web/page_engine.h"

namespace vl::web {
namespace {

using emscripten::val;

// The most a scene document may have, the same as the shell's scene store takes.
constexpr std::size_t kMaxDocumentBytes = 4 * 1024 * 1024;

val sceneDocument() {
  const Node* scene = pageEngine().director().getScene();
  if (!scene) return val::null();
  return val(writeSceneDocument(*scene, pageEngine().classes()));
}

bool loadSceneText(const std::string& text, const std::string& source) {
  const std::string name = source.empty() ? std::string("scene document") : source;
  if (text.size() > kMaxDocumentBytes) {
    error(name, ": the scene document has ", text.size(), " bytes, more than the ", kMaxDocumentBytes,
          " a scene may have; the running scene stays");
    return false;
  }
  Engine& engine = pageEngine();
  auto scene = loadSceneDocument(text, name, engine.classes(), engine.assets());
  if (!scene) return false;  // the loader has said why
  // Called from the page's script, never inside a frame: the switch can happen at once.
  engine.director().runSceneImmediate(std::move(scene));
  return true;
}

}  // namespace
}  // namespace vl::web

EMSCRIPTEN_BINDINGS(vorlane_scene_document) {
  using namespace vl::web;
  emscripten::function("sceneDocument", guarded<&sceneDocument>);
  emscripten::function("loadSceneDocument", guarded<&loadSceneText>);
}
