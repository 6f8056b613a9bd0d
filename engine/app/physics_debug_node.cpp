/*
 * Shows the physics world's debug shapes on one node under the running scene's Canvas. ensureNode
 * finds or makes that node and its DebugShapes component; draw empties the component and refills
 * it from the collected primitives while a flag is set. Only a weak pointer is kept, so this class
 * does not keep the node alive. cleared_ links the calls: while it is false, the next draw with
 * the flags off empties the shapes, and later ones skip that work.
 */
#include "engine/app/physics_debug_node.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/physics2d/components/physics_system_2d.h"
#include "engine/ui/debug_shapes.h"

namespace vl {

void PhysicsDebugNode::flagsChanged(uint32_t flags, Node* runningScene) {
  if (flags != kDebugDrawNone) ensureNode(runningScene);
}

void PhysicsDebugNode::sceneLaunched(uint32_t flags, Node& scene) {
  node_.reset();  // it went with the old scene's Canvas
  if (flags != kDebugDrawNone) ensureNode(&scene);
}

// A node that was destroyed or taken out of the running scene counts as absent, which sends
// ensureNode to look again.
Node* PhysicsDebugNode::node() const {
  auto node = node_.lock();
  return node && node->isValid() && node->attachedToRunningScene() ? node.get() : nullptr;
}

Node* PhysicsDebugNode::ensureNode(Node* runningScene) {
  if (Node* existing = node()) return existing;
  if (!runningScene) return nullptr;
  Node* canvas = runningScene->getChildByName("Canvas");
  if (!canvas) {
    if (!warnedNoCanvas_) warn("physics: the scene has no node \"Canvas\"; debug shapes are not drawn");
    warnedNoCanvas_ = true;
    return nullptr;
  }
  // Looking by name first reuses a node already under Canvas instead of adding a second one.
  Node* node = canvas->getChildByName(kPhysicsDebugNodeName);
  if (!node) {
    auto created = Node::create(kPhysicsDebugNodeName);
    created->setLayer(canvas->layer());
    canvas->addChild(created);
    node = created.get();
  }
  if (!node->getComponent<DebugShapes>()) node->addComponent<DebugShapes>();
  node_ = node->self();
  cleared_ = false;
  return node;
}

void PhysicsDebugNode::draw(PhysicsSystem2D& physics, Node* runningScene) {
  if (physics.debugDrawFlags() == kDebugDrawNone) {
    // Switched off: the node stays where it is and shows nothing.
    if (!cleared_)
      if (Node* node = this->node())
        if (auto* shapes = node->getComponent<DebugShapes>()) shapes->clear();
    cleared_ = true;
    return;
  }
  Node* node = ensureNode(runningScene);
  auto* shapes = node ? node->getComponent<DebugShapes>() : nullptr;
  if (!shapes) return;
  // ensureNode returns early for an existing node and leaves cleared_ alone, so it has to be set
  // here for the next switch-off to clear the shapes.
  cleared_ = false;
  shapes->clear();
  const DebugDrawList& list = physics.world().collectDebugDraw();
  // Clamps the primitive's range to the point list: with 10 points, first 8 and count 5 give
  // points 8 and 9. The result can be shorter than count, or empty, hence the size checks below.
  auto pointsOf = [&](const DebugPrimitive& p) {
    const size_t first = std::min<size_t>(p.first, list.points.size());
    const size_t last = std::min<size_t>(first + p.count, list.points.size());
    return std::vector<Vec2>(list.points.begin() + static_cast<std::ptrdiff_t>(first),
                             list.points.begin() + static_cast<std::ptrdiff_t>(last));
  };
  for (const DebugPrimitive& p : list.primitives) {
    Color fill = p.color;
    fill.a = 96;  // see-through, so the scene stays readable under the shapes
    const Color none{0, 0, 0, 0};
    switch (p.kind) {
      case DebugPrimitive::Kind::LineLoop: shapes->addPolyline(pointsOf(p), p.color, true); break;
      case DebugPrimitive::Kind::FilledPolygon: shapes->addPolygon(pointsOf(p), fill, p.color); break;
      case DebugPrimitive::Kind::Circle: shapes->addCircle(p.center, p.radius, none, p.color); break;
      case DebugPrimitive::Kind::FilledCircle:
        shapes->addCircle(p.center, p.radius, fill, p.color);
        shapes->addSegment(p.center, p.center + p.axis * p.radius, p.color);
        break;
      case DebugPrimitive::Kind::Segment: {
        auto points = pointsOf(p);
        if (points.size() >= 2) shapes->addSegment(points[0], points[1], p.color);
        break;
      }
      case DebugPrimitive::Kind::Point: {
        auto points = pointsOf(p);
        // Halves the radius but keeps it at 1 or more: 5 becomes 2.5, while 1 stays 1.
        if (!points.empty()) shapes->addCircle(points[0], std::max(1.0f, p.radius / 2), p.color, p.color, 8);
        break;
      }
    }
  }
}

}  // namespace vl
