// Process entry of the desktop app: `vorlane [--scene FILE]` (command_line.h); any other argument
// is ignored.
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "run.h"

int main(int argc, char** argv) {
  std::vector<std::string> problems;
  const vorlane::LaunchOptions options =
      vorlane::parse_command_line(std::vector<std::string>(argv + 1, argv + argc), problems);
  for (const std::string& problem : problems) std::fprintf(stderr, "vorlane: %s\n", problem.c_str());
  return vorlane::run(nullptr, options);
}
