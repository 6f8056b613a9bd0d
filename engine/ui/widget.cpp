#include "engine/ui/widget.h"

#include "engine/ui/canvas.h"
#include "engine/ui/ui_transform.h"
#include "engine/ui/view.h"

namespace vl {

void Widget::updateAlignment() {
  Node* n = node();
  if (!n || _alignFlags == 0) return;
  auto* self = n->getComponent<UITransform>();
  if (!self) return;

  Rect target;
  const auto* parentTransform = n->parent() ? n->parent()->getComponent<UITransform>() : nullptr;
  if (parentTransform) {
    target = parentTransform->localRect();
  } else {
    // A root node: the visible screen, origin at its bottom-left corner (the scene's frame).
    const Size visible = View::instance().visibleSize();
    target = {0, 0, visible.width, visible.height};
  }
  AlignMargins m{_top, _bottom, _left, _right, _horizontalCenter, _verticalCenter};
  const AlignedBox box = alignBox(alignFlags(), m, target, n->position(), self->contentSize(), self->anchorPoint(),
                                  toVec2(n->scale()));
  self->setContentSize(box.size);
  if (!(box.position == n->position())) n->setPosition(box.position);
}

void realignScene(Node& scene) {
  scene.walk([](Node& n) {
    if (!n.activeInHierarchy()) return;
    if (auto* c = n.getComponent<Canvas>(); c && c->enabled()) c->alignWithScreen();
    if (auto* w = n.getComponent<Widget>(); w && w->enabled()) w->updateAlignment();
  });
}

}  // namespace vl
