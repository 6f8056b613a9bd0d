// touch_area.h — where a node can be touched: where it is drawn.
//
// A node that carries a 2D mesh renderer (MeshRenderer + UIMeshRenderer: a terrain, a cap, a
// polygon fill) is touched on the triangles its mesh draws, wherever they lie; its UITransform's
// content rectangle does not count, since it need not cover the drawing at all (a fill's node
// keeps its authored box while its polygon is drawn far from it). Only the triangles that face
// the viewer count, because the 2D path culls the others; a renderer that draws nothing (no mesh,
// no material, disabled) gives no touch area. Every other node (sprites, labels, buttons, empty
// boxes) is touched inside its enabled UITransform's rectangle; a node that draws a sprite or a
// label as well as a mesh is touched on either.
//
// Points are world points (design units, y up), as a camera maps the pointer (Camera::screenToWorld):
// the 2D cameras look straight down −z, so a vertex's z never moves it on the screen.
#pragma once

#include "engine/core/math.h"
#include "engine/core/node.h"

namespace vl {

/// True when `worldPoint` lies where `node` is drawn (see above); edges count as inside.
bool touchAreaContains(const Node& node, Vec2 worldPoint);

}  // namespace vl
