// register_terrain.h — puts "Vorlane" and "MeshSprite" into the class registry, so scene files,
// the JS bridge and UsefulTools::hasGetter know their fields and properties.
#pragma once

namespace vl {

/// Registers "Vorlane" (every serialized field and every property; enumerations as integers)
/// and "MeshSprite". Call once at start-up, before scenes load.
void registerTerrainComponents();

}  // namespace vl
