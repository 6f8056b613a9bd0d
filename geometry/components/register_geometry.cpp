/*
 * Describes the two geometry components to the class registry, giving MeshSprite both its stored
 * fields and its accessors.
 */
#include "geometry/components/register_geometry.h"

#include "engine/core/reflection.h"
#include "geometry/components/mesh_sprite.h"
#include "geometry/components/move_with_touch.h"

namespace vl {

void registerGeometryComponents(ClassRegistry& classes) {
  // Underscored names reach the stored members directly, while the plain names go through getter
  // and setter. Only the accessors satisfy UsefulTools::hasGetter, which asks for the Accessor
  // kind. The outline is offered through its accessor alone.
  classes.define<MeshSprite>()
      .field("_effectAsset", &MeshSprite::_effectAsset)
          .about("the shader effect of the fill's material (the terrain sprite effect)")
      .field("_spriteFrame", &MeshSprite::_spriteFrame)
          .about("the texture frame that tiles the polygon; its width and height must be powers of two")
      .field("_updownFix", &MeshSprite::_updownFix)
          .about("flip the vertical texture coordinate")
      // Each property means what its field does.
      .accessor("effectAsset", &MeshSprite::effectAsset, &MeshSprite::setEffectAsset)
      .accessor("spriteFrame", &MeshSprite::spriteFrame, &MeshSprite::setSpriteFrame)
      .accessor("updownFix", &MeshSprite::updownFix, &MeshSprite::setUpdownFix)
      .accessor("vertexes", &MeshSprite::vertexes, &MeshSprite::setVertexes)
          .about("the polygon's outline in the node's space, either winding, without holes", "px");
  // Has no properties to describe; the entry makes the class itself known to the registry.
  classes.define<MoveWithTouch>();
}

}  // namespace vl
