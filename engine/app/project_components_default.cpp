#include "engine/app/project_components.h"

namespace vl {

// Replaced by the project's definition when it is linked in.
__attribute__((weak)) void registerProjectComponents() {}

}  // namespace vl
