// The project's component classes, registered at engine start (replaces the engine's empty
// default of registerProjectComponents). Each part is compiled in when its library is part of
// the build.
#include "engine/app/project_components.h"

#if VORLANE_HAS_TERRAIN
#include "terrain/register_terrain.h"
#endif
#if VORLANE_HAS_DEMO
#include "demo/register_demo.h"
#endif

namespace vl {

void registerProjectComponents() {
#if VORLANE_HAS_TERRAIN
  registerTerrainComponents();
#endif
#if VORLANE_HAS_DEMO
  registerDemoComponents();
#endif
}

}  // namespace vl
