// vorlane/geometry.h — terrain strips for 2D games: a curve through a few points becomes a
// textured band, its end caps or the fill of a closed ring, and a collider split into convex
// polygons a physics engine takes as they are.
//
//   std::vector<vorlane::Point> hills{{0, 0}, {200, 80}, {420, 20}, {640, 120}};
//
//   vorlane::StripOptions look;                // Hanging band, 64 units thick, 16 steps
//   vorlane::Strip strip = vorlane::buildStrip(hills, look);
//   if (strip.status != vorlane::Status::Ok) std::puts(strip.message.c_str());
//   // strip.band.positions / uvs / indices → your vertex buffer; strip.curve → the line itself
//
//   vorlane::ColliderOptions solid;
//   vorlane::Collider ground = vorlane::buildCollider(hills, solid);
//   for (const vorlane::Polygon& piece : ground.split.pieces) { /* one polygon shape each */ }
//
// What it does
//   sampleCurve   a uniform Catmull-Rom spline through the control points (open or closed).
//   buildStrip    the curve extruded into a band in one of three modes (hanging straight down,
//                 on the right of the direction of travel, centred on the curve), with joints
//                 mitred and sharp bends repaired so the band does not fold; texture coordinates
//                 tiling the plane or following the length; optional cap quads on both ends.
//   fillRing      the inside of a closed curve, triangulated, with tiling texture coordinates.
//   buildCollider the solid band's outline (coarser on bends too tight for it) and its split.
//   splitConvex   any closed outline, even one crossing itself, as convex pieces of at most
//                 8 corners that Box2D's b2PolygonShape keeps whole, together covering it once.
//
// Units and frames: whatever the caller uses (pixels, metres), y up, coordinates within
// ±coordinateLimit(). Nothing is scaled: a thickness of 64 is 64 of your units. The convex
// pieces keep corners 0.16 units apart; Box2D keeps such corners apart while one unit is at
// least 1/64 m in the world you hand them to (pixels at 32 per metre are, millimetres are not).
//
// Errors: no call throws. Bad input (NaN, too few points, a thickness ≤ 0, a texture size of 0,
// a curve that would give more than maxCurvePoints() points) is answered with a Status and a
// message, and the result holds nothing; repairs made to a usable outline are listed in words.
//
// What it does not do: no drawing, no textures or files, no physics bodies (the example
// examples/box2d_pieces shows feeding the pieces to Box2D), no threads, no global state; every
// call is a pure function of its arguments and safe to call from any thread.
//
// Link `vorlane::geometry` (shared) or `vorlane::geometry_static` after
// find_package(vorlane-geometry), or `pkg-config --cflags --libs vorlane-geometry`.
#pragma once

#include "vorlane/collider.h"
#include "vorlane/geometry_types.h"
#include "vorlane/strip.h"
