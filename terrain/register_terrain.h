// register_terrain.h — puts "Vorlane" into a class registry, so scene files, the JS bridge and
// UsefulTools::hasGetter know its fields and properties.
#pragma once

namespace vl {

class ClassRegistry;

/// Registers "Vorlane" (every serialized field and every property; enumerations as integers).
/// A program that links the terrain lists this in the component table it hands its engine
/// (engine/app/engine.h), with registerGeometryComponents for the ring fill's MeshSprite.
void registerTerrainComponents(ClassRegistry& classes);

}  // namespace vl
