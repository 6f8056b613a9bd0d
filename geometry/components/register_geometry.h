// register_geometry.h — puts the project's shared components, "MeshSprite" and "MoveWithTouch",
// into a class registry, so scene files, the JS bridge and UsefulTools::hasGetter know them.
#pragma once

namespace vl {

class ClassRegistry;

/// Registers "MeshSprite" and "MoveWithTouch". A program that links the geometry components lists this in the
/// component table it hands its engine (engine/app/engine.h).
void registerGeometryComponents(ClassRegistry& classes);

}  // namespace vl
