// The engine's start-up entry points as the page calls them (through cc.js):
//
//   Module.addFile(path, bytes)                       a bundle file: configs and catalogues before
//                                                     initSubsystems, other files whenever they come
//   Module.gameInitBase(settings, override, debugMode, background)
//                                                     debug mode, WebGL 2 device; the settings and
//                                                     layers too, unless `background` is the
//                                                     splash's [r, g, b] (0..1): then the first
//                                                     frame is drawn on it and they are read by
//   Module.gameReadSettings()                         (after the first frame; the canvas then
//                                                     follows the window if they say so)
//   Module.gameShowSplash()                           the splash's frames from now on (after
//                                                     gameInitBase; the bundles may come later)
//   Module.gameInitSubsystems()                       bundles, the physics world
//   Module.gameRun()                                  splash (unless shown), then the launch scene
//   Module.pointer(type, id, x, y)                    pointer events, canvas pixels (y down)
//   Module.loadBundle(name)                           a bundle the settings do not name (its
//                                                     config added first), e.g. the tests' scenes
//   Module.sceneFilesArrived(name)                    the files of a scene the engine asked for
//   Module.awaitedFilesOf(text)                       the files a scene or clip document needs that
//                                                     have not been added (paths), once the
//                                                     bundles are loaded
//
// The engine asks the page for a scene's files by calling Module.fetchSceneFiles(name, path)
// when a known scene whose document has not arrived is loaded; the page answers with
// sceneFilesArrived(name) once it has added them.
#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "demo/register_demo.h"
#include "engine/app/engine.h"
#include "engine/platform/web/guarded_call.h"
#include "engine/platform/web/page_engine.h"
#include "engine/platform/web/web_canvas.h"
#include "engine/render/gl/webgl_device.h"
#include "geometry/components/register_geometry.h"
#include "terrain/register_terrain.h"

namespace vl::web {

Engine& pageEngine() {
  // The page's component classes besides the engine's own: the project's, part by part.
  static Engine engine({registerGeometryComponents, registerTerrainComponents, registerDemoComponents});
  return engine;
}

}  // namespace vl::web

namespace {

using emscripten::val;
using vl::web::pageEngine;

void addFile(const std::string& path, const val& bytes) {
  const size_t n = bytes["length"].as<size_t>();
  std::vector<uint8_t> data(n);
  // Copy straight from the JS array into the vector's memory (allocated first, so no heap growth
  // can move it during the copy).
  val(emscripten::typed_memory_view(n, data.data())).call<void>("set", bytes);
  pageEngine().assets().addFile(path, std::move(data));
}

/// [r, g, b] of 0..1 numbers as a colour; none for anything else.
std::optional<vl::Color> backgroundOf(const val& rgb) {
  if (!rgb.isArray() || rgb["length"].as<int>() != 3) return std::nullopt;
  uint8_t c[3];
  for (int i = 0; i < 3; ++i) {
    if (rgb[i].typeOf().as<std::string>() != "number") return std::nullopt;
    const double unit = rgb[i].as<double>();
    if (!std::isfinite(unit)) return std::nullopt;
    c[i] = vl::colorChannel(static_cast<float>(unit));
  }
  return vl::Color{c[0], c[1], c[2], 255};
}

bool gameInitBase(const std::string& settings, const std::string& overrideSettings, int debugMode, const val& background) {
  if (debugMode < 0 || debugMode > 7) debugMode = static_cast<int>(vl::DebugMode::ERROR);
  vl::GameOptions options{settings, overrideSettings, static_cast<vl::DebugMode>(debugMode), backgroundOf(background)};
  const bool settingsLater = options.firstFrameBackground.has_value();
  vl::GamePlatform platform;
  platform.createDevice = [] { return vl::gfx::createWebGLDevice(vl::web::kCanvasSelector); };
  platform.nowMs = [] { return emscripten_get_now(); };
  vl::Game& game = pageEngine().game();
  if (!game.initBase(options, std::move(platform))) return false;
  // The canvas has its size from the page (index.html); whether it follows the window is read
  // with the settings.
  vl::web::attachCanvas(game, !settingsLater && game.settings().screen.exactFitScreen);
  return true;
}

/// The settings gameInitBase left unread, and the canvas following the window if they say so.
void readSettingsOnPage(vl::Game& game) {
  if (game.phase() == vl::GamePhase::Created || game.settingsRead()) return;
  game.readSettings();
  if (game.settings().screen.exactFitScreen) vl::web::attachCanvas(game, true);
}

void gameReadSettings() { readSettingsOnPage(pageEngine().game()); }

/// Hands a scene whose files have not arrived to the page's Module.fetchSceneFiles; false (the
/// scene is then reported as not loaded) when the page has none.
bool askPageForSceneFiles(const std::string& name, const std::string& path) {
  val fetch = val::module_property("fetchSceneFiles");
  if (fetch.typeOf().as<std::string>() != "function") return false;
  fetch(name, path);
  return true;
}

bool gameInitSubsystems() {
  // The page fetches scenes' files when they are loaded, not before the bundles load.
  pageEngine().assets().setLateFiles(true);
  pageEngine().director().setSceneFetcher(&askPageForSceneFiles);
  readSettingsOnPage(pageEngine().game());
  return pageEngine().game().initSubsystems();
}

bool loadBundle(const std::string& name) { return pageEngine().assets().loadBundle(name); }

bool sceneFilesArrived(const std::string& name) { return pageEngine().director().sceneFilesArrived(name); }

val awaitedFilesOf(const std::string& documentText) {
  val paths = val::array();
  for (const std::string& path : pageEngine().assets().awaitedFilesOf(documentText)) paths.call<void>("push", val(path));
  return paths;
}

bool gameShowSplash() {
  vl::Game& game = pageEngine().game();
  if (!game.showSplash(emscripten_get_now())) return false;
  vl::web::startFrameLoop(game);
  return true;
}

void gameRun() {
  vl::Game& game = pageEngine().game();
  const bool looping = game.splashStartMs() >= 0;  // the splash's frames run already
  game.run(emscripten_get_now());
  if (!looping) vl::web::startFrameLoop(game);
}

/// type: 0 down, 1 move, 2 up, 3 cancel.
void pointer(int type, int id, double x, double y) {
  if (type < 0 || type > 3) return;
  pageEngine().input().push({static_cast<vl::PointerPhase>(type), id, {static_cast<float>(x), static_cast<float>(y)}});
}

}  // namespace

EMSCRIPTEN_BINDINGS(vorlane_start) {
  emscripten::function("addFile", vl::web::guarded<&addFile>);
  emscripten::function("gameInitBase", vl::web::guarded<&gameInitBase>);
  emscripten::function("gameReadSettings", vl::web::guarded<&gameReadSettings>);
  emscripten::function("gameShowSplash", vl::web::guarded<&gameShowSplash>);
  emscripten::function("gameInitSubsystems", vl::web::guarded<&gameInitSubsystems>);
  emscripten::function("gameRun", vl::web::guarded<&gameRun>);
  emscripten::function("pointer", vl::web::guarded<&pointer>);
  emscripten::function("loadBundle", vl::web::guarded<&loadBundle>);
  emscripten::function("sceneFilesArrived", vl::web::guarded<&sceneFilesArrived>);
  emscripten::function("awaitedFilesOf", vl::web::guarded<&awaitedFilesOf>);
}
