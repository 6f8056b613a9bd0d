// One painter per image of the catalogue. Each returns the finished image at its catalogue size;
// all are deterministic (fixed seeds).
#pragma once

#include "canvas.hpp"

namespace art {

// Seamless 512 x 512 fills (terrain_fills.cpp).
Canvas paintRockGround();      // dark brown rock, pebbles, cracks
Canvas paintVolcanicGround();  // dark rock with glowing cracks
Canvas paintSandGround();      // light sand, pebbles, reddish patches

// Strips, 512 x 32 unless said otherwise; top row = outer side of the surface (terrain_strips.cpp).
Canvas paintAutumnLeavesStrip();
Canvas paintGrassLineStrip();
Canvas paintDarkLumpyStrip();
Canvas paintSummerLeavesStrip();
Canvas paintTestStrip();  // red band with "1234" and "ABCD"
Canvas paintVineStrip();  // 256 x 32

// End caps (caps.cpp).
Canvas paintCapsuleCap();  // 64 x 32
Canvas paintVineSprig();   // 32 x 32

// Markers and plain shapes, white so that a sprite tint colours them (markers.cpp).
Canvas paintArrowMarker();  // 128 x 128
Canvas paintStarMarker();   // 128 x 128
Canvas paintCapsuleBar();   // 82 x 32
Canvas paintWhiteSquare();  // 2 x 2

// The car (car.cpp).
Canvas paintCarBody();  // 256 x 128
Canvas paintTyre();     // 64 x 64

// The driver cartoon (cats.cpp): frame 0..8 of a looping wave, 80 x 80.
Canvas paintWavingCats(int frame);

}  // namespace art
