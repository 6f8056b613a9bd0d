// vorlane-windows-icon <out.ico>: writes the app icon as a Windows icon file with six
// PNG-compressed 32-bit images (32, 16, 24, 48, 64, 256 pixels, in that order) for the icon group
// of shell/windows/vorlane.rc. Run by hand; the Linux build does not need the file.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "app_icon.h"

namespace {

void append_png(void* context, void* data, int size) {
  auto* out = static_cast<std::string*>(context);
  out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

void put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlane-windows-icon <out.ico>\n");
    return 2;
  }
  const int sizes[] = {32, 16, 24, 48, 64, 256};
  std::vector<std::string> pngs;
  for (int size : sizes) {
    vorlane::RgbaImage image = vorlane::render_app_icon(size);
    std::string png;
    stbi_write_png_to_func(append_png, &png, size, size, 4, image.pixels.data(), size * 4);
    pngs.push_back(png);
  }
  // ICONDIR, then one ICONDIRENTRY per image, then the images. Width/height 0 means 256.
  std::string out;
  put16(out, 0);
  put16(out, 1);
  put16(out, static_cast<std::uint16_t>(pngs.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(pngs.size());
  for (std::size_t i = 0; i < pngs.size(); ++i) {
    out.push_back(static_cast<char>(sizes[i] == 256 ? 0 : sizes[i]));
    out.push_back(static_cast<char>(sizes[i] == 256 ? 0 : sizes[i]));
    out.push_back(0);  // no palette
    out.push_back(0);
    put16(out, 1);   // colour planes
    put16(out, 32);  // bits per pixel
    put32(out, static_cast<std::uint32_t>(pngs[i].size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(pngs[i].size());
  }
  for (const std::string& png : pngs) out += png;
  std::ofstream file(argv[1], std::ios::binary);
  file << out;
  return file ? 0 : 1;
}
