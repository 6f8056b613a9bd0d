// vorlane-art: paints every image of the app's texture catalogue and writes catalogue.json.
//
//   vorlane-art <out-dir> [name...]
//
// Images go to <out-dir>/<first two hex digits of the uuid>/<uuid>.png (the bundle's
// assets/main/native/ layout), the catalogue to <out-dir>/catalogue.json. With names, only those
// images are painted (the catalogue is still written whole). Run by hand; the output is committed
// under resources/textures/.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "catalogue.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <out-dir> [frame-name...]\n", argv[0]);
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path outDir = argv[1];
  std::set<std::string> only(argv + 2, argv + argc);

  const auto table = art::frameTable();
  int failures = 0;
  for (const art::FrameEntry& entry : table) {
    if (!only.empty() && !only.count(entry.name)) continue;
    art::Canvas canvas = entry.paint();
    if (canvas.width() != entry.width || canvas.height() != entry.height) {
      std::fprintf(stderr, "vorlane-art: %s painted %dx%d, catalogue says %dx%d\n", entry.name.c_str(),
                   canvas.width(), canvas.height(), entry.width, entry.height);
      ++failures;
      continue;
    }
    fs::path file = outDir / entry.uuid.substr(0, 2) / (entry.uuid + ".png");
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (!art::writePng(canvas, file.string(), entry.opaque, entry.levels)) {
      ++failures;
      continue;
    }
    std::printf("%-40s %7ju bytes  %s\n", entry.name.c_str(), static_cast<std::uintmax_t>(fs::file_size(file, error)),
                file.string().c_str());
  }

  std::ofstream catalogue(outDir / "catalogue.json", std::ios::binary);
  catalogue << art::catalogueJson(table);
  if (!catalogue) {
    std::fprintf(stderr, "vorlane-art: cannot write %s\n", (outDir / "catalogue.json").string().c_str());
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
