// Strips that terrains draw along their length: 512 x 32 (the vine 256 x 32), repeating along x
// without a seam. The image's top rows are the outer side of the surface, the bottom rows lie
// on the ground.
#include <algorithm>
#include <array>
#include <cmath>

#include "painters.hpp"
#include "texture_helpers.hpp"

namespace art {

namespace {

constexpr float kPi = 3.14159265f;

/// One leaf with a lit side, a darker side and a centre vein.
void paintLeaf(Canvas& c, Vec2 base, float heading, float length, float width, Rgba colour, bool wrap) {
  std::vector<Vec2> outline = leafShape(base, heading, length, width);
  paint(
      c, boundsOf(outline), [&](Vec2 p) { return polygonDistance(p, outline); },
      [=](Vec2 p) {
        Vec2 local = rotated(p - base, -heading);
        float side = std::tanh(local.y / std::max(width * 0.25f, 0.5f));
        Rgba col = scaled(colour, 0.9f + 0.18f * side);
        float vein = (1 - smoothstep(0.2f, 0.6f, std::abs(local.y))) * smoothstep(0.05f, 0.2f, local.x / length) *
                     (1 - smoothstep(0.75f, 0.9f, local.x / length));
        return mix(col, scaled(colour, 0.6f), vein * 0.7f);
      },
      wrap, false);
}

struct LeafStripStyle {
  Rgba backing;              // colour of the dense middle under the leaves
  std::vector<Rgba> colours;  // leaf palette, darkest first
  int count;
  float minLength, maxLength, roundness;  // roundness = width / length
  std::uint32_t seed;
};

/// A band of overlapping leaves: an opaque backing in the middle rows, leaves poking out above
/// and below so both edges are ragged; rows 0 and 31 stay clear.
Canvas paintLeafStrip(const LeafStripStyle& style) {
  Canvas c(512, 32);
  const float w = 512;
  // Backing between two ragged edges.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 512; ++x) {
      float u = (x + 0.5f) / w;
      float top = 7.0f + 4.0f * edgeNoise(u, 16, 3, style.seed);
      float bottom = 25.0f - 4.0f * edgeNoise(u, 16, 3, style.seed + 9);
      float py = y + 0.5f;
      float coverage = clamp01(std::min(py - top, bottom - py) + 0.5f);
      float shade = 0.8f + 0.3f * fbm(u, py / 32.0f, 32, 2, 2, style.seed + 3);
      if (coverage > 0) c.blend(x, y, scaled(style.backing, shade), coverage);
    }
  }
  Rng rng(style.seed);
  struct Leaf {
    Vec2 base;
    float heading, length, width;
    int colour;
  };
  std::vector<Leaf> leaves;
  for (int attempt = 0; static_cast<int>(leaves.size()) < style.count && attempt < style.count * 20; ++attempt) {
    Leaf leaf;
    leaf.base = {rng.uniform(0, w), rng.uniform(7, 25)};
    leaf.heading = rng.uniform(-kPi, kPi);
    leaf.length = rng.uniform(style.minLength, style.maxLength);
    leaf.width = leaf.length * style.roundness * rng.uniform(0.8f, 1.15f);
    leaf.colour = rng.below(static_cast<int>(style.colours.size()));
    Bounds b = boundsOf(leafShape(leaf.base, leaf.heading, leaf.length, leaf.width));
    if (b.y0 < 1.3f || b.y1 > 30.7f) continue;  // keep the outer rows transparent
    leaves.push_back(leaf);
  }
  // Darker leaves lie behind brighter ones.
  std::stable_sort(leaves.begin(), leaves.end(), [](const Leaf& a, const Leaf& b) { return a.colour < b.colour; });
  for (const Leaf& leaf : leaves) {
    paintLeaf(c, leaf.base, leaf.heading, leaf.length, leaf.width, style.colours[leaf.colour], true);
  }
  return c;
}

}  // namespace

Canvas paintAutumnLeavesStrip() {
  return paintLeafStrip({rgb255(112, 52, 20),
                         {rgb255(120, 48, 18), rgb255(158, 66, 24), rgb255(190, 84, 26), rgb255(208, 112, 34),
                          rgb255(224, 140, 44), rgb255(236, 168, 64)},
                         380, 8, 13, 0.55f, 1001});
}

Canvas paintSummerLeavesStrip() {
  return paintLeafStrip({rgb255(34, 82, 28),
                         {rgb255(36, 92, 30), rgb255(52, 118, 36), rgb255(70, 142, 42), rgb255(96, 166, 52),
                          rgb255(128, 186, 64)},
                         340, 6, 10, 0.7f, 2002});
}

Canvas paintGrassLineStrip() {
  Canvas c(512, 32);
  const float groundTop = 19.0f, groundBottom = 22.5f;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 512; ++x) {
      float u = (x + 0.5f) / 512.0f, py = y + 0.5f;
      // Dark shadow band under the ground line, fading out towards the bottom row.
      float shadow = (1 - smoothstep(groundBottom, 31.5f, py)) * clamp01(py - groundBottom + 0.5f);
      if (shadow > 0) c.blend(x, y, rgb255(44, 34, 28), shadow * 0.9f);
      float top = groundTop + 1.2f * edgeNoise(u, 32, 2, 77);
      float line = clamp01(std::min(py - top, groundBottom - py) + 0.5f);
      float shade = 0.9f + 0.15f * fbm(u, py / 32.0f, 64, 2, 2, 78);
      // Lighter along the top of the line, where the light falls.
      Rgba beige = mix(rgb255(240, 226, 188), rgb255(200, 180, 140), smoothstep(groundTop, groundBottom, py));
      if (line > 0) c.blend(x, y, scaled(beige, shade), line);
    }
  }
  Rng rng(79);
  const std::array<Rgba, 5> greens = {rgb255(48, 110, 36), rgb255(64, 136, 40), rgb255(86, 158, 46),
                                      rgb255(112, 178, 56), rgb255(146, 198, 72)};
  // Tufts: a few blades fanning out from one root on the line. Back blades dark, front light.
  for (int layer = 0; layer < 2; ++layer) {
    for (float x = rng.uniform(0, 8); x < 512; x += rng.uniform(7, 16)) {
      int blades = 3 + rng.below(4);
      for (int i = 0; i < blades; ++i) {
        Vec2 root{x + rng.uniform(-2.5f, 2.5f), groundTop + 1.5f};
        float height = rng.uniform(6, layer == 0 ? 17 : 13);
        float lean = rng.uniform(-0.6f, 0.6f) + (i - blades / 2.0f) * 0.2f;
        Vec2 tip = root + Vec2{std::sin(lean) * height, -std::cos(lean) * height};
        tip.y = std::max(tip.y, 1.5f);
        Vec2 control = root + Vec2{std::sin(lean * 0.4f) * height * 0.5f, -height * 0.6f};
        std::vector<Vec2> blade = quadratic(root, control, tip, 8);
        Rgba colour = greens[layer * 2 + rng.below(3)];
        paint(
            c, boundsOf(blade).grown(2), [blade](Vec2 p) { return taperedStrokeDistance(p, blade, 1.3f, 0.15f); },
            [colour, root, height](Vec2 p) { return scaled(colour, 0.8f + 0.35f * clamp01((root.y - p.y) / height)); },
            true, false);
      }
    }
  }
  return c;
}

Canvas paintDarkLumpyStrip() {
  Canvas c(512, 32);
  Rng rng(88);
  // The top edge is the union of overlapping round lumps over a flat body.
  std::vector<std::pair<Vec2, float>> lumps;
  for (float x = 0; x < 512; x += rng.uniform(5, 11)) {
    float r = rng.uniform(3.5f, 8.5f);
    lumps.push_back({{x, rng.uniform(std::max(11.0f, r + 2.0f), 15.0f)}, r});
  }
  auto distance = [&](Vec2 p) {
    float d = 14.5f - p.y;  // flat body from row 14 down
    for (auto [centre, r] : lumps) {
      for (float shift : {-512.0f, 0.0f, 512.0f}) d = std::min(d, circleDistance(p, centre + Vec2{shift, 0}, r));
    }
    // Roughen the round lumps so they read as rock or soil, not bubbles.
    return d + 2.2f * (fbm(p.x / 512.0f, p.y / 32.0f, 48, 3, 3, 90) - 0.5f);
  };
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 512; ++x) {
      Vec2 p{x + 0.5f, y + 0.5f};
      float d = distance(p);
      float coverage = clamp01(0.5f - d);
      if (coverage <= 0) continue;
      // A faint grey rim along the lumps, then near black.
      float rim = 1 - smoothstep(0.0f, 2.5f, -d);
      float shade = 0.85f + 0.3f * fbm(p.x / 512.0f, p.y / 32.0f, 64, 4, 2, 89);
      Rgba col = mix(scaled(rgb255(24, 24, 28), shade), rgb255(70, 70, 78), rim * 0.7f);
      c.blend(x, y, col, coverage);
    }
  }
  return c;
}

namespace {

// Glyph strokes in em units: x to the right, y up from the baseline, cap height 1.
using Stroke = std::vector<Vec2>;

std::vector<Stroke> glyphStrokes(char ch) {
  auto arcUp = [](float cx, float cy, float rx, float ry, float fromDeg, float toDeg) {
    // Counter-clockwise in a y-up frame.
    Stroke s;
    for (int i = 0; i <= 16; ++i) {
      float a = (fromDeg + (toDeg - fromDeg) * i / 16.0f) * kPi / 180.0f;
      s.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return s;
  };
  auto join = [](Stroke a, const Stroke& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  switch (ch) {
    case '1': return {{{0.12f, 0.78f}, {0.34f, 1.0f}, {0.34f, 0.0f}}, {{0.1f, 0.0f}, {0.58f, 0.0f}}};
    case '2': return {join(arcUp(0.31f, 0.72f, 0.26f, 0.27f, 160, -30), {{0.04f, 0.0f}, {0.6f, 0.0f}})};
    case '3': return {arcUp(0.3f, 0.76f, 0.25f, 0.24f, 150, -90), arcUp(0.3f, 0.27f, 0.28f, 0.27f, 90, -150)};
    case '4': return {{{0.46f, 0.0f}, {0.46f, 1.0f}, {0.02f, 0.3f}, {0.64f, 0.3f}}};
    case 'A': return {{{0.0f, 0.0f}, {0.31f, 1.0f}, {0.62f, 0.0f}}, {{0.12f, 0.36f}, {0.5f, 0.36f}}};
    case 'B':
      return {join(join({{0.36f, 0.53f}, {0.06f, 0.53f}, {0.06f, 1.0f}, {0.32f, 1.0f}}, arcUp(0.32f, 0.765f, 0.24f, 0.235f, 90, -90)),
                   {{0.06f, 0.53f}}),
              join(join({{0.06f, 0.53f}, {0.06f, 0.0f}, {0.36f, 0.0f}}, arcUp(0.36f, 0.265f, 0.26f, 0.265f, -90, 90)), {})};
    case 'C': return {arcUp(0.34f, 0.5f, 0.32f, 0.5f, 45, 315)};
    case 'D':
      return {join(join({{0.06f, 1.0f}, {0.06f, 0.0f}, {0.22f, 0.0f}}, arcUp(0.22f, 0.5f, 0.38f, 0.5f, -90, 90)),
                   {{0.06f, 1.0f}})};
    default: return {};
  }
}

/// Draws `text` slanted (italic) with its baseline at `baseline`, starting at `left`; returns the
/// x after the last glyph.
float drawItalic(Canvas& c, const char* text, float left, float baseline, float size, float slant, Rgba colour) {
  float x = left;
  for (const char* ch = text; *ch; ++ch) {
    for (const Stroke& em : glyphStrokes(*ch)) {
      Stroke px;
      for (Vec2 q : em) px.push_back({x + (q.x + slant * q.y) * size, baseline - q.y * size});
      paint(c, boundsOf(px).grown(3), [px](Vec2 p) { return polylineDistance(p, px) - 1.45f; }, colour);
    }
    x += 0.82f * size;
  }
  return x;
}

}  // namespace

Canvas paintTestStrip() {
  Canvas c(512, 32);
  for (int y = 0; y < 32; ++y) {
    // Red through most of the band, shading to light pink at the lower edge.
    float t = smoothstep(12.0f, 31.0f, y + 0.5f);
    Rgba col = mix(rgb255(212, 34, 40), rgb255(255, 196, 206), t);
    col = scaled(col, 1.0f + 0.08f * (1 - smoothstep(0.0f, 4.0f, y + 0.5f)));  // a lit top edge
    for (int x = 0; x < 512; ++x) c.at(x, y) = col;
  }
  const Rgba ink = rgb255(98, 0, 10);
  const float size = 19, slant = 0.26f, baseline = 25.5f;
  drawItalic(c, "1234", 8, baseline, size, slant, ink);
  // "ABCD" ends a few pixels before the right edge.
  const float width = 4 * 0.82f * size - 0.2f * size;
  drawItalic(c, "ABCD", 512 - 8 - width - slant * size, baseline, size, slant, ink);
  return c;
}

Canvas paintVineStrip() {
  Canvas c(256, 32);
  auto stemY = [](float x) { return 16.0f + 5.0f * std::sin(2 * kPi * x / 128.0f); };
  Stroke stem;
  for (float x = -8; x <= 264; x += 2) stem.push_back({x, stemY(x)});
  Rng rng(99);
  // Leaves first, so the stem covers their stalks.
  const Rgba leafGreens[] = {rgb255(58, 128, 40), rgb255(80, 150, 48), rgb255(104, 170, 56)};
  int side = 1;
  for (float x = 4; x < 250; x += rng.uniform(8, 12), side = -side) {
    float slope = std::atan(5.0f * 2 * kPi / 128.0f * std::cos(2 * kPi * x / 128.0f));
    float heading = slope + side * rng.uniform(0.7f, 1.1f) - 0.2f;  // leaning along the vine
    float len = rng.uniform(8, 11.5f);
    Vec2 base{x, stemY(x)};
    if (boundsOf(leafShape(base, heading, len, len * 0.6f)).y0 < 1.5f ||
        boundsOf(leafShape(base, heading, len, len * 0.6f)).y1 > 30.5f)
      len *= 0.7f;
    paintLeaf(c, base, heading, len, len * 0.6f, leafGreens[rng.below(3)], true);
  }
  paint(c, Bounds{-8, 8, 264, 24}, [&](Vec2 p) { return polylineDistance(p, stem) - 1.6f; },
        [](Vec2 p) { return rgb255(52, 96, 30); }, true, false);
  paint(c, Bounds{-8, 8, 264, 24}, [&](Vec2 p) { return polylineDistance(p + Vec2{0, 0.7f}, stem) - 0.6f; },
        [](Vec2) { return rgb255(96, 150, 52); }, true, false);
  // Pink five-petal flowers along the vine.
  const float flowerX[] = {22, 74, 118, 170, 222};
  for (float fx : flowerX) {
    Vec2 centre{fx + rng.uniform(-3, 3), stemY(fx) + (rng.below(2) ? -1.0f : 1.0f) * rng.uniform(3, 6)};
    float turn = rng.uniform(0, 2 * kPi / 5);
    for (int i = 0; i < 5; ++i) {
      float a = turn + i * 2 * kPi / 5;
      Vec2 petal = centre + Vec2{std::cos(a), std::sin(a)} * 3.0f;
      paint(c, Bounds{petal.x - 3, petal.y - 3, petal.x + 3, petal.y + 3},
            [=](Vec2 p) { return ellipseDistance(p, petal, 2.7f, 2.7f); },
            [=](Vec2 p) { return mix(rgb255(232, 104, 160), rgb255(255, 196, 220), clamp01(1 - length(p - petal) / 2.7f)); },
            true, false);
    }
    paint(c, Bounds{centre.x - 2, centre.y - 2, centre.x + 2, centre.y + 2},
          [=](Vec2 p) { return circleDistance(p, centre, 1.5f); }, rgb255(250, 214, 70), true, false);
  }
  return c;
}

}  // namespace art
