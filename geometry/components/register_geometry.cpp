#include "geometry/components/register_geometry.h"

#include "engine/core/reflection.h"
#include "geometry/components/mesh_sprite.h"
#include "geometry/components/move_with_touch.h"

namespace vl {

void registerGeometryComponents(ClassRegistry& classes) {
  classes.define<MeshSprite>()
      .field("_effectAsset", &MeshSprite::_effectAsset)
      .field("_spriteFrame", &MeshSprite::_spriteFrame)
      .field("_updownFix", &MeshSprite::_updownFix)
      .accessor("effectAsset", &MeshSprite::effectAsset, &MeshSprite::setEffectAsset)
      .accessor("spriteFrame", &MeshSprite::spriteFrame, &MeshSprite::setSpriteFrame)
      .accessor("updownFix", &MeshSprite::updownFix, &MeshSprite::setUpdownFix)
      .accessor("vertexes", &MeshSprite::vertexes, &MeshSprite::setVertexes);
  classes.define<MoveWithTouch>();
}

}  // namespace vl
