// UsefulTools' render-layer bookkeeping: find a named layer, or register it at the first index
// the project may use (0..19) that carries no name yet, in the engine's table it is given.
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "geometry/builders/useful_tools.h"

namespace vl {
namespace {

constexpr int kProjectLayerCount = 20;  // indices 0..19; 20..31 are the engine's built-ins

}  // namespace

bool UsefulTools::hasLayer(const LayerTable& layers, std::string_view name) {
  if (layers.nameToLayer(name) > 0) return true;
  // nameToLayer answers 0 both for index 0 and for an unknown name.
  auto atZero = layers.layerToName(0);
  return atZero && *atZero == name;
}

int64_t UsefulTools::ensureLayer(LayerTable& layers, std::string_view name, const Logger& logger) {
  if (hasLayer(layers, name)) {
    const int index = layers.nameToLayer(name);
    logger.log(name, " layer already exists");
    return int64_t{1} << index;
  }
  for (int index = 0; index < kProjectLayerCount; ++index) {
    if (layers.layerToName(index)) continue;
    layers.addLayer(name, index);
    logger.warn("Layer added: ", name, " at index ", index,
         " ,如果在编辑器中,你需要关闭 项目设置 窗口后重新打开才能正常显示");
    return int64_t{1} << index;
  }
  logger.warn("No free layer index for ", name, ": indices 0 to 19 are all taken");
  return -1;
}

}  // namespace vl
