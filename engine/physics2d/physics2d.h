// physics2d.h — the engine's 2D physics: one include for the components.
//
//   PhysicsSettings   the "physics" section of the settings document (gravity, sleep, fixed step,
//                     collision groups and matrix), parsePhysicsSettings
//   PhysicsWorld2D    Box2D world behind handles, in design pixels and degrees; fixed stepping
//                     with an accumulator, at most maxSubSteps (1) steps per frame
//                     (physics_world.h names the files it is split into)
//   ColliderShape     box, circle, polygon (any outline, crossing itself or not; split into
//                     convex pieces by the pipeline below)
//   DebugDrawList     one frame of debug shapes in pixels
//   setLogSink        where a world's warnings about bad input go (physics_log.h)
//
// A polygon collider's outline reaches Box2D through four files, each usable and tested alone:
//
//   outline ──▶ outline_union ──▶ convex_pieces ──▶ pieces        (convex_decomposition runs both)
//                                                     └──▶ convex_cover follows them as points move
//
//   outline_union.h         unionOfOutline: an outline that crosses or touches itself as the simple
//                           polygons (with holes) it covers under the non-zero rule; Clipper on
//                           integer units; long outlines cut into slabs
//   convex_pieces.h         convexPieces: one simple polygon cut into convex pieces of 3 to 8
//                           corners that Box2D keeps whole (earcut triangles, slivers flipped,
//                           neighbours merged), and fitsBox2D, the test every piece passes
//   convex_decomposition.h  decomposeConvex, the splitter on its own: cleans the outline (drops
//                           non-finite points, welds close ones, reports each repair), skips
//                           Clipper for a short outline that does not touch itself, then runs the
//                           two above
//   convex_cover.h          ConvexCover: a polygon's pieces kept with the outline points they
//                           stand on; when some points move, only the pieces near them are bent or
//                           cut again (the world's polygon colliders, on every drag)
//   plane_ring.h            the double-precision rings and polygons passed between them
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
