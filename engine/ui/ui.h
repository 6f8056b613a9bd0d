// ui.h — the engine's 2D UI components, registered under the names scenes use.
//
//   cc.UITransform  content size and anchor               ui_transform.h
//   cc.Sprite       sprite frame, simple / sliced, tint    sprite.h
//   cc.Label        rasterised text in a box               label.h
//   cc.UIOpacity    alpha for a subtree                    ui_opacity.h
//   cc.Widget       alignment to the parent / the screen   widget.h
//   cc.Canvas       root of a screen, its camera           canvas.h
//   cc.Camera       orthographic camera, layers, clear     camera.h
//   cc.MeshRenderer, cc.UIMeshRenderer                     mesh_renderer.h
//   vl.DebugShapes  world-space debug lines and fills      debug_shapes.h
//
// Screen adaptation lives in view.h; draw order in render_order.h. Drawing itself is the render
// layer's (engine/scene_render/scene_renderer.h): these components only hold what is drawn.
#pragma once

namespace vl {

class ClassRegistry;

/// Defines every class above in `classes` (idempotent).
void registerUiComponents(ClassRegistry& classes);

}  // namespace vl
