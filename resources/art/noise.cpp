/*
 * Hashes integer lattice coordinates with a seed and blends the results into noise that repeats
 * over the unit square. Indices are wrapped to the cell count before hashing, so u = 0 and u = 1
 * meet the same lattice values. The noise functions hold no state and can be sampled in any order,
 * whereas each Rng draw advances its state, so adding or reordering draws changes every later
 * number.
 */
#include "noise.hpp"

#include <algorithm>
#include <cmath>

namespace art {

std::uint64_t Rng::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

float Rng::uniform(float lo, float hi) {
  // The top 24 bits fit a float exactly, so t stays below 1 instead of rounding up to it.
  float t = static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24);
  return lo + (hi - lo) * t;
}

// n must be positive, since zero would divide by zero.
int Rng::below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

static std::uint32_t mixBits(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352dU;
  h ^= h >> 15;
  h *= 0x846ca68bU;
  h ^= h >> 16;
  return h;
}

// Unsigned arithmetic makes negative coordinates and overflow well defined.
static std::uint32_t latticeBits(int x, int y, std::uint32_t seed) {
  return mixBits(static_cast<std::uint32_t>(x) * 0x8da6b343U ^ mixBits(static_cast<std::uint32_t>(y) * 0xd8163841U ^ seed));
}

float latticeHash(int x, int y, std::uint32_t seed) {
  return static_cast<float>(latticeBits(x, y, seed) >> 8) / static_cast<float>(1u << 24);
}

// The % operator keeps the sign of i, hence the second step: i = -1 with n = 6 gives -1, then 5.
static int wrapIndex(int i, int n) { return ((i % n) + n) % n; }
// Slope and curvature are zero at 0 and 1, so neighbouring cells join without a crease.
static float smooth(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

float valueNoise(float u, float v, int cellsX, int cellsY, std::uint32_t seed) {
  float x = u * cellsX, y = v * cellsY;
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = smooth(x - ix), fy = smooth(y - iy);
  auto at = [&](int dx, int dy) {
    return latticeHash(wrapIndex(ix + dx, cellsX), wrapIndex(iy + dy, cellsY), seed);
  };
  float top = at(0, 0) + (at(1, 0) - at(0, 0)) * fx;
  float bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * fx;
  return top + (bottom - top) * fy;
}

float fbm(float u, float v, int cellsX, int cellsY, int octaves, std::uint32_t seed, float gain) {
  float sum = 0, weight = 1, total = 0;
  for (int o = 0; o < octaves; ++o) {
    // Doubling keeps the cell counts whole, so each octave still tiles.
    sum += weight * valueNoise(u, v, cellsX << o, cellsY << o, seed + 101u * o);
    total += weight;
    weight *= gain;
  }
  return sum / total;
}

Cells cellular(float u, float v, int cellsX, int cellsY, std::uint32_t seed) {
  float x = u * cellsX, y = v * cellsY;
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  Cells out{1e9f, 1e9f, 0};
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      int cx = wrapIndex(ix + dx, cellsX), cy = wrapIndex(iy + dy, cellsY);
      // The hash takes the wrapped cell but the position the unwrapped one, which keeps distances
      // right across the image border.
      float px = ix + dx + 0.1f + 0.8f * latticeHash(cx, cy, seed);
      float py = iy + dy + 0.1f + 0.8f * latticeHash(cx, cy, seed ^ 0x5bd1e995u);
      float d = std::hypot(px - x, py - y);
      if (d < out.f1) {
        // The old nearest point becomes the second, so f2 - f1 falls to 0 where two cells meet.
        out.f2 = out.f1;
        out.f1 = d;
        out.id = latticeBits(cx, cy, seed ^ 0x1234567u);
      } else if (d < out.f2) {
        out.f2 = d;
      }
    }
  }
  return out;
}

float edgeNoise(float u, int cells, int octaves, std::uint32_t seed) {
  float sum = 0, weight = 1, total = 0;
  for (int o = 0; o < octaves; ++o) {
    int n = cells << o;
    float x = u * n;
    int i = static_cast<int>(std::floor(x));
    float f = smooth(x - i);
    float a = latticeHash(wrapIndex(i, n), 7, seed + 31u * o), b = latticeHash(wrapIndex(i + 1, n), 7, seed + 31u * o);
    sum += weight * (a + (b - a) * f);
    total += weight;
    weight *= 0.5f;
  }
  return sum / total;
}

}  // namespace art
