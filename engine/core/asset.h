// asset.h — the base of every shared asset (textures, sprite frames, effects, clips).
//
// Assets are shared by the scenes that use them and live as long as someone holds them
// (std::shared_ptr); components never destroy them. Each has the uuid scenes refer to it by.
#pragma once

#include <string>

namespace vl {

struct Asset {
  std::string uuid;
  std::string name;

  virtual ~Asset() = default;
  /// Class name as the reflection registry and scene files know it ("cc.SpriteFrame", …).
  virtual const char* assetClass() const = 0;
};

}  // namespace vl
