// webgl_device.h — creating the page's render device on a canvas (wasm builds only).
//
// The platform layer calls createWebGLDevice("#GameCanvas") once at start-up, then per animation
// frame: device.beginFrame(drawing-buffer width, height) … cameras and draws … device.endFrame().
// The canvas's drawing-buffer size is the platform layer's to set (it follows the window); read
// it back with webglDrawableSize.
#pragma once

#include <memory>

#include "engine/render/render_device.h"

namespace vl::gfx {

/// Creates a WebGL 2 context on the canvas matching the CSS selector (alpha off: the page behind is
/// never seen through the canvas; antialias on), makes it current and builds a device on it.
/// Returns nullptr, with the reason logged, when WebGL 2 is unavailable or a program fails to build.
std::unique_ptr<RenderDevice> createWebGLDevice(const char* canvasSelector);

/// Drawing-buffer size of the current context in pixels (0 × 0 without one).
void webglDrawableSize(int& widthPx, int& heightPx);

}  // namespace vl::gfx
