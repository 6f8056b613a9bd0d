// product_components.h — the component table the page's engine is made with
// (engine/platform/web/main.cpp), for native programs that run the product's scenes: scene tests,
// benchmarks, fuzz targets.
#pragma once

#include "demo/register_demo.h"
#include "engine/app/engine.h"
#include "geometry/components/register_geometry.h"
#include "terrain/register_terrain.h"

namespace vl::testing {

inline ComponentTable productComponents() {
  return {registerGeometryComponents, registerTerrainComponents, registerDemoComponents};
}

}  // namespace vl::testing
