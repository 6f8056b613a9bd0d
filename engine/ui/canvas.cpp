#include "engine/ui/canvas.h"

#include "engine/core/engine_context.h"
#include "engine/core/node.h"
#include "engine/ui/ui_transform.h"
#include "engine/ui/view.h"

namespace vl {

void Canvas::setCameraComponent(Camera* camera) {
  if (!camera) {
    _cameraComponent.reset();
    return;
  }
  _cameraComponent = std::static_pointer_cast<Camera>(camera->self());
}

void Canvas::alignWithScreen() {
  Node* n = node();
  if (!n || !_alignCanvasWithScreen) return;
  if (n->parent() && !n->parent()->isSceneRoot()) return;
  const View* view = engine() ? engine()->find<View>() : nullptr;
  if (!view) return;  // not in a running scene: no screen to align with
  const Size visible = view->visibleSize();
  if (auto* t = n->getComponent<UITransform>()) t->setContentSize(visible);
  const Vec3 centre{visible.width / 2, visible.height / 2, n->position().z};
  if (!(centre == n->position())) n->setPosition(centre);
  // Its camera shows exactly the visible area, one design unit per canvas unit, whatever ortho
  // height the scene stored: what is drawn and where touches land then agree to the pixel.
  if (auto* camera = cameraComponent()) camera->setOrthoHeight(visible.height / 2);
}

}  // namespace vl
