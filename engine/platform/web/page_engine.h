// page_engine.h — the page's one engine, made by the page's first call into the module, with the
// project's component classes (main.cpp lists them); it lives as long as the page.
#pragma once

#include "engine/app/engine.h"

namespace vl::web {

Engine& pageEngine();

}  // namespace vl::web
