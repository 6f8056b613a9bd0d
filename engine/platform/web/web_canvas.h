// web_canvas.h — the page's canvas "#GameCanvas" and the browser's frame clock.
//
// Exact fit: the canvas element fills its container (the style sheet makes it 100 % × 100 %), and
// its drawing buffer follows the element's CSS size, one pixel per CSS pixel. The page sets the
// buffer once before the engine starts; from then on every window resize re-reads the element's
// size, resizes the buffer and tells the game.
#pragma once

namespace vl {
class Game;
}

namespace vl::web {

inline constexpr const char* kCanvasSelector = "#GameCanvas";

/// Reads the current drawing-buffer size into `game` and, with `followWindow`, keeps it in step
/// with the element's CSS size on every window resize.
void attachCanvas(Game& game, bool followWindow);

/// Starts the requestAnimationFrame loop that drives game.frame().
void startFrameLoop(Game& game);

}  // namespace vl::web
