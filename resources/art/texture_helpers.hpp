// Helpers shared by the painters: smooth steps, toroidal placement, shaded pebbles.
#pragma once

#include <vector>

#include "canvas.hpp"
#include "noise.hpp"
#include "shapes.hpp"

namespace art {

float smoothstep(float edge0, float edge1, float x);
float clamp01(float x);

/// Runs `shade(u, v)` for every pixel (u, v = pixel centre as fractions of the size) and stores
/// the result opaque.
template <typename Fn>
void fillPixels(Canvas& canvas, Fn shade) {
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      float u = (x + 0.5f) / canvas.width(), v = (y + 0.5f) / canvas.height();
      canvas.at(x, y) = shade(u, v, x, y);
    }
  }
}

/// Random points at least `spacing(r_i + r_j)` apart on the torus of the canvas size.
struct Blob {
  Vec2 centre;
  float rx, ry;
};
std::vector<Blob> scatterBlobs(Rng& rng, int count, float width, float height, float minRadius, float maxRadius,
                               float squash, float spacing);

/// A round stone lit from the top left: soft drop shadow, then a body shaded like a dome with a
/// darker rim. Wraps across both edges when `wrap` is set.
void paintPebble(Canvas& canvas, const Blob& blob, Rgba colour, float shadowStrength, bool wrap, std::uint32_t seed);

}  // namespace art
