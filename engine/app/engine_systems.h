// engine_systems.h — the one place where `game` meets the subsystems: which component classes the
// engine registers, and which subsystem fills each of the director's per-frame slots.
#pragma once

namespace vl {

class Game;
class Director;

/// Registers the engine's component classes (UI, physics, animation) with ClassRegistry.
void registerEngineComponents();

/// Fills the director's frame systems: input dispatch, the 2D physics step, rendering.
void wireFrameSystems(Game& game, Director& director);

}  // namespace vl
