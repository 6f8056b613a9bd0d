// Deterministic randomness and periodic noise. Every noise function here repeats exactly over
// [0, 1) in both coordinates (coordinates are fractions of the image size), so textures built
// from it tile without seams. Nothing depends on the standard library's distributions, whose
// output differs between implementations.
#pragma once

#include <cstdint>

namespace art {

/// Small fixed-seed generator (splitmix64).
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  float uniform(float lo = 0, float hi = 1);
  int below(int n);  // 0 .. n-1

 private:
  std::uint64_t state_;
};

/// Hash of a lattice point to 0..1.
float latticeHash(int x, int y, std::uint32_t seed);

/// Value noise, 0..1, with `cells` lattice cells across the unit square (periodic).
float valueNoise(float u, float v, int cellsX, int cellsY, std::uint32_t seed);

/// Fractal sum of `octaves` value-noise layers, each twice as fine and `gain` as strong, 0..1.
float fbm(float u, float v, int cellsX, int cellsY, int octaves, std::uint32_t seed, float gain = 0.5f);

/// Cellular noise on a periodic jittered grid: distances (in cell units) to the nearest and the
/// second-nearest feature point, and an id of the nearest cell.
struct Cells {
  float f1 = 0, f2 = 0;
  std::uint32_t id = 0;
};
Cells cellular(float u, float v, int cellsX, int cellsY, std::uint32_t seed);

/// Periodic 1D noise over [0, 1), 0..1, for ragged edges of strips.
float edgeNoise(float u, int cells, int octaves, std::uint32_t seed);

}  // namespace art
