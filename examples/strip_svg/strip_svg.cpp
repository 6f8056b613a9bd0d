// strip_svg: a strip of ground through five points, its collider outline and the convex
// pieces of that outline, written as one SVG picture (to the file named on the command line, or
// to standard output). Prints one line of counts to standard error.
//
//   c++ -std=c++17 strip_svg.cpp $(pkg-config --cflags --libs vorlane-geometry) -o strip_svg
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <vorlane/geometry.h>

namespace {

// SVG's y runs down; the library's runs up. The picture flips the drawing once, in its group.
std::string pointsText(const std::vector<vorlane::Point>& points) {
  std::ostringstream out;
  for (std::size_t i = 0; i < points.size(); ++i) out << (i ? " " : "") << points[i].x << ',' << points[i].y;
  return out.str();
}

std::string pathText(const std::vector<vorlane::Point>& points) {
  std::ostringstream out;
  for (std::size_t i = 0; i < points.size(); ++i) out << (i ? " L" : "M") << points[i].x << ' ' << points[i].y;
  out << " Z";
  return out.str();
}

void writeTriangles(std::ostream& svg, const vorlane::Mesh& mesh, const char* fill) {
  svg << "  <g fill=\"" << fill << "\" stroke=\"none\">\n";
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const std::vector<vorlane::Point> triangle{mesh.positions[mesh.indices[i]], mesh.positions[mesh.indices[i + 1]],
                                               mesh.positions[mesh.indices[i + 2]]};
    svg << "    <polygon points=\"" << pointsText(triangle) << "\"/>\n";
  }
  svg << "  </g>\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<vorlane::Point> hills{{0, 0}, {160, 90}, {340, 30}, {520, 140}, {700, 60}};

  vorlane::StripOptions look;
  look.thickness = 80;
  look.capWidth = 40;
  look.mode = vorlane::BandMode::Tangent;
  const vorlane::Strip strip = vorlane::buildStrip(hills, look);

  vorlane::ColliderOptions solid;  // the same band as the picture's, solid
  solid.mode = look.mode;
  solid.thickness = look.thickness;
  const vorlane::Collider collider = vorlane::buildCollider(hills, solid);

  for (const auto* status : {&strip.status, &collider.status}) {
    if (*status != vorlane::Status::Ok) {
      std::cerr << "strip_svg: " << vorlane::describe(*status) << ": " << strip.message << collider.message << '\n';
      return 1;
    }
  }

  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-60 -220 820 360\" width=\"820\" height=\"360\">\n"
      << " <g transform=\"scale(1,-1)\">\n";
  writeTriangles(svg, strip.band, "#8b6b3d");
  if (strip.headCap) writeTriangles(svg, *strip.headCap, "#5b8c3a");
  if (strip.tailCap) writeTriangles(svg, *strip.tailCap, "#5b8c3a");
  svg << "  <g fill=\"none\" stroke=\"#1e5fa8\" stroke-width=\"0.8\">\n";
  for (const vorlane::Polygon& piece : collider.split.pieces) svg << "   <path d=\"" << pathText(piece) << "\"/>\n";
  svg << "  </g>\n"
      << "  <path id=\"collider\" fill=\"none\" stroke=\"#c0392b\" stroke-width=\"2\" d=\""
      << pathText(collider.outline) << "\"/>\n"
      << "  <polyline id=\"curve\" fill=\"none\" stroke=\"#222\" stroke-width=\"2\" points=\""
      << pointsText(strip.curve) << "\"/>\n"
      << " </g>\n</svg>\n";

  if (argc > 1) {
    std::ofstream file(argv[1]);
    file << svg.str();
    if (!file) {
      std::cerr << "strip_svg: cannot write " << argv[1] << '\n';
      return 1;
    }
  } else {
    std::cout << svg.str();
  }
  std::cerr << "curve " << strip.curve.size() << " points, band " << strip.band.indices.size() / 3
            << " triangles, collider " << collider.outline.size() << " points in " << collider.split.pieces.size()
            << " convex pieces\n";
  return 0;
}
