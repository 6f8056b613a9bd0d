/*
 * Places ellipses on a wrapping rectangle by trial and rejection, and paints one ellipse at a time
 * as a shaded stone. The random choices come from the caller's generator, so its state and the
 * arguments fix the layout. Painting lays the shadow down before the body, which then covers the
 * part beneath it.
 */
#include "texture_helpers.hpp"

#include <algorithm>
#include <cmath>

namespace art {

float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

float smoothstep(float edge0, float edge1, float x) {
  // The edges must differ, as their gap is the divisor. With edges 0.7 and 1.0, x = 0.85 gives t =
  // 0.5.
  float t = clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

std::vector<Blob> scatterBlobs(Rng& rng, int count, float width, float height, float minRadius, float maxRadius,
                               float squash, float spacing) {
  std::vector<Blob> out;
  // Forty tries per requested blob bound the loop, so a crowded area yields fewer than count.
  for (int attempt = 0; attempt < count * 40 && static_cast<int>(out.size()) < count; ++attempt) {
    // Bias towards small stones: a few big ones, many small.
    float t = rng.uniform();
    float r = minRadius + (maxRadius - minRadius) * t * t;
    Blob b{{rng.uniform(0, width), rng.uniform(0, height)}, r * rng.uniform(1.0f, 1.0f + squash), r};
    bool clear = true;
    for (const Blob& o : out) {
      float dx = std::abs(o.centre.x - b.centre.x), dy = std::abs(o.centre.y - b.centre.y);
      // Takes the shorter way round: at width 100, x = 5 and x = 95 are 10 apart, not 90.
      dx = std::min(dx, width - dx), dy = std::min(dy, height - dy);
      // The longer half-axis stands for the whole ellipse, so the test holds whichever way the two
      // lie.
      if (std::hypot(dx, dy) < spacing * (std::max(o.rx, o.ry) + std::max(b.rx, b.ry))) {
        clear = false;
        break;
      }
    }
    if (clear) out.push_back(b);
  }
  return out;
}

void paintPebble(Canvas& canvas, const Blob& blob, Rgba colour, float shadowStrength, bool wrap, std::uint32_t seed) {
  const Vec2 c = blob.centre;
  const float rx = blob.rx, ry = blob.ry;
  Bounds box{c.x - rx, c.y - ry, c.x + rx, c.y + ry};
  Vec2 shadowAt = c + Vec2{rx * 0.18f + 1.0f, ry * 0.25f + 1.5f};
  paintSoft(
      canvas, box.grown(3), [=](Vec2 p) { return ellipseDistance(p, shadowAt, rx, ry); },
      rgb255(10, 6, 4, static_cast<int>(255 * shadowStrength)), 2.5f + rx * 0.15f, wrap, wrap);
  const float inv = 1.0f / std::sqrt(0.35f * 0.35f + 0.5f * 0.5f + 0.8f * 0.8f);
  paint(
      canvas, box,
      [=](Vec2 p) { return ellipseDistance(p, c, rx, ry); },
      [=](Vec2 p) {
        float nx = (p.x - c.x) / rx, ny = (p.y - c.y) / ry;
        // Outside the ellipse the difference is negative; the clamp keeps the square root defined
        // there.
        float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
        float light = (-0.35f * nx - 0.5f * ny + 0.8f * nz) * inv;  // from the top left, towards the viewer
        float grain = 0.92f + 0.16f * valueNoise(p.x / 64.0f, p.y / 64.0f, 8, 8, seed);
        // Flattened dome: most of the stone is lit evenly, the rim darkens where it meets the ground.
        float rim = smoothstep(0.7f, 1.0f, std::sqrt(nx * nx + ny * ny));
        // At the centre light is about 0.795 and rim is 0, giving roughly 0.6 + 0.4 = 1.0 before
        // grain.
        float b = (0.6f + 0.5f * std::max(light, 0.0f) - 0.22f * rim) * grain;
        return scaled(colour, b);
      },
      wrap, wrap);
}

}  // namespace art
