// vorlane-fields-doc: writes the field reference (docs/fields.md) from the class registry of the
// product's engine, or checks that a committed copy is what the registry says now.
//
//   vorlane-fields-doc                   the reference on standard output
//   vorlane-fields-doc --write FILE      writes it to FILE
//   vorlane-fields-doc --check FILE      exit 1, with how to regenerate, when FILE differs
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "demo/register_demo.h"
#include "engine/app/engine.h"
#include "engine/core/field_reference.h"
#include "geometry/components/register_geometry.h"
#include "terrain/register_terrain.h"

namespace {

constexpr std::string_view kRegenerate = "cmake --build build/native --target fields_doc";

std::string generated() {
  vl::Engine engine({vl::registerGeometryComponents, vl::registerTerrainComponents, vl::registerDemoComponents});
  return vl::fieldReference(engine.classes(), kRegenerate);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string doc = generated();
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode.empty()) {
    std::cout << doc;
    return 0;
  }
  if (argc != 3 || (mode != "--write" && mode != "--check")) {
    std::cerr << "usage: vorlane-fields-doc [--write FILE | --check FILE]\n";
    return 2;
  }
  const std::string path = argv[2];
  if (mode == "--write") {
    std::ofstream out(path, std::ios::binary);
    out << doc;
    if (!out) {
      std::cerr << "vorlane-fields-doc: cannot write " << path << "\n";
      return 1;
    }
    return 0;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream committed;
  committed << in.rdbuf();
  if (!in || committed.str() != doc) {
    std::cerr << path << " is not what the class registry says now (a property, its meaning, unit or range\n"
              << "changed). Regenerate it with `" << kRegenerate << "` and commit it.\n";
    return 1;
  }
  return 0;
}
