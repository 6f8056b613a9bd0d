// register_geometry.h — puts "MeshSprite" into a class registry, so scene files, the JS bridge
// and UsefulTools::hasGetter know its fields and properties.
#pragma once

namespace vl {

class ClassRegistry;

/// Registers "MeshSprite". A program that links the geometry components lists this in the
/// component table it hands its engine (engine/app/engine.h).
void registerGeometryComponents(ClassRegistry& classes);

}  // namespace vl
