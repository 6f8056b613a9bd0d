// register_demo.h — the demo's component classes in a class registry: "CheckButton",
// "scene_Start", "main" and "sceneHillClimb", with the fields the scene files store.
#pragma once

namespace vl {

class ClassRegistry;

/// Defines the demo classes in `classes` (idempotent). A program that links the demo lists this in
/// the component table it hands its engine (engine/app/engine.h).
void registerDemoComponents(ClassRegistry& classes);

}  // namespace vl
