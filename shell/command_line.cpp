/*
 * Scans the arguments once from left to right, folding both spellings of --scene into one optional
 * path and noting each misuse as a message instead of failing.
 */
#include "command_line.h"

namespace vorlane {

LaunchOptions parse_command_line(const std::vector<std::string>& arguments, std::vector<std::string>& problems) {
  LaunchOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    std::string file;
    if (arg == "--scene") {
      if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
        problems.push_back("--scene needs a scene file; starting without one");
        continue;
      }
      // The increment consumes the value, so it is never read as an option itself: `--scene
      // --scene=x` opens a file named `--scene=x`.
      file = arguments[++i];
    } else if (arg.starts_with("--scene=")) {
      file = arg.substr(8);
      if (file.empty()) {
        problems.push_back("--scene needs a scene file; starting without one");
        continue;
      }
    } else {
      continue;
    }
    if (options.scene_file) problems.push_back("--scene given more than once; the last one counts");
    options.scene_file = std::filesystem::path(file);
  }
  return options;
}

}  // namespace vorlane
