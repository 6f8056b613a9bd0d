// register_demo.h — the demo's component classes in the class registry: "CheckButton",
// "MoveWithTouch", "scene_Start" and "main", with the fields the scene files store.
#pragma once

namespace vl {

/// Defines the demo classes in ClassRegistry (idempotent).
void registerDemoComponents();

}  // namespace vl
