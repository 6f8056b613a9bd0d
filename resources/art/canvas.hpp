// An RGBA image in floating point with straight (non-premultiplied) alpha, the surface every
// painter draws on. Coordinates are image pixels, x to the right, y DOWN from the top row, the
// centre of pixel (i, j) at (i + 0.5, j + 0.5).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // each 0..1
};

/// Colour from 0..255 channels.
constexpr Rgba rgb255(int r, int g, int b, int a = 255) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

Rgba mix(Rgba x, Rgba y, float t);
Rgba scaled(Rgba c, float brightness);  // rgb times brightness, alpha kept
Rgba withAlpha(Rgba c, float a);

class Canvas {
 public:
  Canvas(int width, int height, Rgba fill = {});

  int width() const { return width_; }
  int height() const { return height_; }
  Rgba& at(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  const Rgba& at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

  /// Paints colour c over pixel (x, y) with the given coverage (0..1), "source over".
  /// Pixels outside the image are ignored.
  void blend(int x, int y, Rgba c, float coverage);

  /// 8-bit RGBA (or RGB when dropAlpha) rows, top row first. `levels` quantises each colour
  /// channel to that many steps (256 keeps full precision); fewer steps in smooth areas make the
  /// PNG much smaller without visible banding on textured art.
  std::vector<std::uint8_t> bytes(bool dropAlpha, int levels = 256) const;

  /// Gives fully transparent pixels next to visible ones the average colour of their visible
  /// neighbours (alpha stays 0), `passes` pixels deep, so linear filtering does not pull a dark
  /// fringe in from the invisible colour around a shape.
  void bleedEdges(int passes);

 private:
  int width_;
  int height_;
  std::vector<Rgba> pixels_;
};

/// Writes the canvas as PNG; false (with a message on stderr) when the file cannot be written.
bool writePng(const Canvas& canvas, const std::string& path, bool dropAlpha, int levels);

}  // namespace art
