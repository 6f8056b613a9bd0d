/*
 * Computes a node's size and position from its align flags and a target rectangle, and repeats
 * this over a whole scene after a resize. A child's target is its parent's box, so parents have to
 * be aligned before their children.
 */
#include "engine/ui/widget.h"

#include "engine/core/engine_context.h"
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
  // A parent without a UITransform counts as no parent box, and the node then aligns to the
  // screen.
  const auto* parentTransform = n->parent() ? n->parent()->getComponent<UITransform>() : nullptr;
  if (parentTransform) {
    target = parentTransform->localRect();
  } else {
    // A root node: the visible screen, origin at its bottom-left corner (the scene's frame).
    const View* view = engine() ? engine()->find<View>() : nullptr;
    if (!view) return;  // not in a running scene: no screen to align with
    const Size visible = view->visibleSize();
    target = {0, 0, visible.width, visible.height};
  }
  AlignMargins m{_top, _bottom, _left, _right, _horizontalCenter, _verticalCenter};
  const AlignedBox box = alignBox(alignFlags(), m, target, n->position(), self->contentSize(), self->anchorPoint(),
                                  toVec2(n->scale()));
  self->setContentSize(box.size);
  // An unchanged position is not set again.
  if (!(box.position == n->position())) n->setPosition(box.position);
}

void realignScene(Node& scene) {
  scene.walk([](Node& n) {
    if (!n.activeInHierarchy()) return;
    // The canvas goes first, so a widget on the same node starts from the canvas's new size.
    if (auto* c = n.getComponent<Canvas>(); c && c->enabled()) c->alignWithScreen();
    if (auto* w = n.getComponent<Widget>(); w && w->enabled()) w->updateAlignment();
  });
}

}  // namespace vl
