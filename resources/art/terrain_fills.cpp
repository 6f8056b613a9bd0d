// The three seamless 512 x 512 ground fills. All noise is periodic over the image and every
// stone is painted wrapped, so the right edge continues into the left and the bottom into the top.
#include <cmath>

#include "painters.hpp"
#include "texture_helpers.hpp"

namespace art {

namespace {

constexpr int kSize = 512;

/// Cell edges as cracks: 1 on a crack's centre line, 0 away from it. `width` in cell units.
float crackLine(const Cells& cells, float width) { return 1.0f - smoothstep(0.0f, width, cells.f2 - cells.f1); }

/// Small periodic offset that bends straight cell edges into natural-looking cracks.
Vec2 warp(float u, float v, float amount, std::uint32_t seed) {
  return {u + amount * (fbm(u, v, 4, 4, 3, seed) - 0.5f), v + amount * (fbm(u, v, 4, 4, 3, seed + 77) - 0.5f)};
}

}  // namespace

Canvas paintRockGround() {
  Canvas c(kSize, kSize);
  const Rgba rock = rgb255(78, 52, 36), crack = rgb255(24, 15, 11);
  fillPixels(c, [&](float u, float v, int, int) {
    float tone = 0.72f + 0.5f * fbm(u, v, 4, 4, 5, 11);
    Vec2 w = warp(u, v, 0.09f, 12);
    Cells plates = cellular(w.x, w.y, 6, 6, 13);
    float plateTone = 0.9f + 0.16f * (static_cast<float>(plates.id % 1000) / 1000.0f);
    // Cracks only where a coarse mask allows, so they wander and break off instead of forming a grid.
    float mask = smoothstep(0.4f, 0.55f, fbm(u, v, 3, 3, 3, 14));
    float line = crackLine(plates, 0.045f) * mask;
    Cells fine = cellular(w.x, w.y, 14, 14, 15);
    float fineLine = crackLine(fine, 0.05f) * smoothstep(0.5f, 0.62f, fbm(u, v, 5, 5, 3, 16)) * 0.7f;
    // A lighter rim along the lit (upper) side of each plate gives the rock some relief.
    float grain = 0.94f + 0.12f * valueNoise(u, v, 128, 128, 17);
    Rgba col = scaled(rock, tone * plateTone * grain);
    col = mix(col, crack, std::max(line, fineLine));
    col.a = 1;
    return col;
  });

  Rng rng(21);
  const Rgba stones[] = {rgb255(122, 94, 72), rgb255(104, 86, 72), rgb255(136, 108, 82), rgb255(96, 72, 54),
                         rgb255(112, 102, 92)};
  std::uint32_t seed = 300;
  for (const Blob& b : scatterBlobs(rng, 55, kSize, kSize, 5, 26, 0.45f, 1.3f)) {
    paintPebble(c, b, stones[rng.below(5)], 0.6f, true, seed++);
  }
  return c;
}

Canvas paintVolcanicGround() {
  Canvas c(kSize, kSize);
  const Rgba rock = rgb255(44, 36, 38);
  const Rgba glow = rgb255(205, 44, 10), hot = rgb255(255, 200, 96);
  fillPixels(c, [&](float u, float v, int, int) {
    float tone = 0.62f + 0.6f * fbm(u, v, 6, 6, 5, 31);
    Vec2 w = warp(u, v, 0.16f, 32);
    Cells plates = cellular(w.x, w.y, 7, 7, 33);
    float facet = 0.8f + 0.35f * (static_cast<float>(plates.id % 997) / 997.0f);
    float edge = plates.f2 - plates.f1;
    // Heat varies along the cracks: some run white-hot and wide, others fade out entirely.
    float heat = smoothstep(0.3f, 0.7f, fbm(u, v, 4, 4, 3, 34));
    float width = 0.008f + 0.03f * heat;
    float core = (1.0f - smoothstep(0.0f, width, edge)) * smoothstep(0.05f, 0.3f, heat);
    float halo = std::exp(-edge / (0.03f + 0.09f * heat)) * heat;
    Cells fine = cellular(w.x, w.y, 17, 17, 35);
    float fineMask = smoothstep(0.45f, 0.65f, fbm(u, v, 5, 5, 3, 36));
    float fineCore = (1.0f - smoothstep(0.0f, 0.04f, fine.f2 - fine.f1)) * fineMask;
    float grain = 0.95f + 0.1f * valueNoise(u, v, 128, 128, 37);
    // Plates darken towards their edges, where the rock is broken.
    Rgba col = scaled(rock, tone * facet * grain * (0.7f + 0.3f * smoothstep(0.0f, 0.25f, edge)));
    col = mix(col, rgb255(18, 12, 12), clamp01(fineCore * 0.85f));
    col = mix(col, glow, clamp01(halo * 0.8f));
    col = mix(col, hot, clamp01(core * 1.3f));
    col.a = 1;
    return col;
  });
  return c;
}

Canvas paintSandGround() {
  Canvas c(kSize, kSize);
  const Rgba sand = rgb255(228, 202, 156), patch = rgb255(176, 98, 64);
  fillPixels(c, [&](float u, float v, int, int) {
    float tone = 0.93f + 0.12f * fbm(u, v, 6, 6, 4, 51);
    float patchiness = fbm(u, v, 4, 4, 5, 52);
    float patchAmount = smoothstep(0.54f, 0.7f, patchiness) * (0.45f + 0.4f * fbm(u, v, 16, 16, 2, 53));
    Rgba col = mix(scaled(sand, tone), scaled(patch, 0.9f + 0.2f * tone - 0.1f), patchAmount);
    col.a = 1;
    return col;
  });

  Rng rng(61);
  // Specks of grit first, then the stones over them.
  for (int i = 0; i < 260; ++i) {
    Vec2 p{rng.uniform(0, kSize), rng.uniform(0, kSize)};
    float r = rng.uniform(0.7f, 1.6f);
    Rgba col = rng.below(2) ? rgb255(150, 118, 84, 200) : rgb255(246, 232, 204, 220);
    paint(c, Bounds{p.x - r, p.y - r, p.x + r, p.y + r}, [=](Vec2 q) { return circleDistance(q, p, r); }, col, true,
          true);
  }
  const Rgba stones[] = {rgb255(196, 184, 166), rgb255(170, 150, 128), rgb255(210, 190, 160), rgb255(160, 120, 96),
                         rgb255(184, 176, 170)};
  std::uint32_t seed = 600;
  for (const Blob& b : scatterBlobs(rng, 80, kSize, kSize, 3.5f, 13, 0.4f, 1.4f)) {
    paintPebble(c, b, stones[rng.below(5)], 0.35f, true, seed++);
  }
  return c;
}

}  // namespace art
