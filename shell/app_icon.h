// The application's icon, drawn in code: a rounded dark tile with a sky and a textured terrain
// band over rolling hills. The window gets the 32 x 32 version; the Windows icon group uses the
// same drawing at other sizes.
#pragma once

#include <cstdint>
#include <vector>

namespace vorlane {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  ///< row-major, top row first, 4 bytes per pixel (RGBA)
};

/// The icon at `size` x `size` pixels (size >= 1).
RgbaImage render_app_icon(int size);

}  // namespace vorlane
