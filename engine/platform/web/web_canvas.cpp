/*
 * Keeps the drawing buffer and the game's size equal to the canvas element's rounded CSS size, and
 * passes browser frames to the game. The registered callbacks hold a raw pointer to the game, so
 * it must outlive them.
 */
#include "engine/platform/web/web_canvas.h"

#include <emscripten/html5.h>

#include <cmath>

#include "engine/app/game.h"

namespace vl::web {
namespace {

void fitToElement(Game& game) {
  double cssW = 0, cssH = 0;
  if (emscripten_get_element_css_size(kCanvasSelector, &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int w = static_cast<int>(std::lround(cssW)), h = static_cast<int>(std::lround(cssH));
  if (w <= 0 || h <= 0) return;  // hidden or collapsed: keep the last buffer
  int bufW = 0, bufH = 0;
  emscripten_get_canvas_element_size(kCanvasSelector, &bufW, &bufH);
  // Setting a canvas's size clears it even when nothing changes, so an equal size is left alone.
  if (bufW != w || bufH != h) emscripten_set_canvas_element_size(kCanvasSelector, w, h);
  game.resize(w, h);
}

EM_BOOL onWindowResize(int, const EmscriptenUiEvent*, void* game) {
  fitToElement(*static_cast<Game*>(game));
  return EM_FALSE;
}

EM_BOOL onAnimationFrame(double nowMs, void* game) {
  static_cast<Game*>(game)->frame(nowMs);
  // True asks for another frame; false would end the loop.
  return EM_TRUE;
}

}  // namespace

void attachCanvas(Game& game, bool followWindow) {
  int w = 0, h = 0;
  // The buffer's present size goes in first, so a hidden element still leaves the game with a
  // size.
  if (emscripten_get_canvas_element_size(kCanvasSelector, &w, &h) == EMSCRIPTEN_RESULT_SUCCESS) game.resize(w, h);
  if (followWindow) {
    fitToElement(game);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &game, EM_FALSE, onWindowResize);
  }
}

void startFrameLoop(Game& game) { emscripten_request_animation_frame_loop(onAnimationFrame, &game); }

}  // namespace vl::web
