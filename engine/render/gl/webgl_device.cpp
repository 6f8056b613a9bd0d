#include "engine/render/gl/webgl_device.h"

#include <emscripten/html5.h>

#include "engine/core/log.h"
#include "engine/render/gl/webgl_backend.h"

namespace vl::gfx {

std::unique_ptr<RenderDevice> createWebGLDevice(const char* canvasSelector) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = false;  // opaque canvas: cameras clear to solid colours, the page's #333 stays outside
  attrs.antialias = true;
  attrs.depth = false;  // depth testing is never used in the 2D path
  attrs.stencil = false;
  attrs.premultipliedAlpha = true;
  attrs.preserveDrawingBuffer = false;
  // The 2D path uses core WebGL 2 only; turning on every extension the browser offers costs tens
  // of milliseconds at start (one call per extension) and gains nothing.
  attrs.enableExtensionsByDefault = false;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvasSelector, &attrs);
  if (context <= 0) {
    engineError("render: cannot create a WebGL 2 context on ", canvasSelector, " (error ", int(context), ")");
    return nullptr;
  }
  if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
    engineError("render: cannot make the WebGL 2 context on ", canvasSelector, " current");
    return nullptr;
  }
  // The page may have made the canvas's context before the engine started (index.html does, to
  // overlap its set-up with the start); the engine then gets that one, with the attributes the
  // page asked for, which must be these.
  EmscriptenWebGLContextAttributes got;
  if (emscripten_webgl_get_context_attributes(context, &got) == EMSCRIPTEN_RESULT_SUCCESS &&
      (got.alpha != attrs.alpha || got.depth != attrs.depth || got.stencil != attrs.stencil ||
       got.premultipliedAlpha != attrs.premultipliedAlpha || got.preserveDrawingBuffer != attrs.preserveDrawingBuffer)) {
    engineError("render: the WebGL 2 context on ", canvasSelector, " was made with other attributes than the engine's"
                " (alpha ", got.alpha, ", depth ", got.depth, ", stencil ", got.stencil, ", premultipliedAlpha ",
                got.premultipliedAlpha, ", preserveDrawingBuffer ", got.preserveDrawingBuffer, ")");
  }
  auto backend = std::make_unique<WebGLBackend>();
  if (!backend->ready()) return nullptr;
  return std::make_unique<RenderDevice>(std::move(backend));
}

void webglDrawableSize(int& widthPx, int& heightPx) {
  widthPx = heightPx = 0;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
  if (context > 0) emscripten_webgl_get_drawing_buffer_size(context, &widthPx, &heightPx);
}

}  // namespace vl::gfx
