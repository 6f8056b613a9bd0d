// physics2d.h — the engine's 2D physics: one include for the components.
//
//   PhysicsSettings   the "physics" section of the settings document (gravity, sleep, fixed step,
//                     collision groups and matrix), parsePhysicsSettings
//   PhysicsWorld2D    Box2D world behind handles, in design pixels and degrees; fixed stepping
//                     with an accumulator, at most maxSubSteps (1) steps per frame
//   ColliderShape     box, circle, polygon (any outline, crossing itself or not; split into
//                     convex pieces)
//   decomposeConvex   the polygon splitter on its own
//   ConvexCover       a polygon's pieces kept with their outline points: when some points move,
//                     only the pieces near them are cut again (the world's polygon colliders)
//   DebugDrawList     one frame of debug shapes in pixels
//   setPhysicsLogSink where warnings about bad input go
//
// Frames: world pixels, x right, y up; angles counter-clockwise in degrees. Box2D sees metres
// (pixels / 32) and radians; nothing outside this folder does.
#pragma once

#include "engine/physics2d/convex_cover.h"
#include "engine/physics2d/convex_decomposition.h"
#include "engine/physics2d/debug_draw_list.h"
#include "engine/physics2d/physics_log.h"
#include "engine/physics2d/physics_settings.h"
#include "engine/physics2d/physics_types.h"
#include "engine/physics2d/physics_world.h"
