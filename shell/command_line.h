// The desktop app's command line: `vorlane [--scene FILE]` (or `--scene=FILE`). FILE is a scene
// document that the page opens once its splash is over. Any other argument is ignored, as the app
// always has.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vorlane {

struct LaunchOptions {
  std::optional<std::filesystem::path> scene_file;
};

/// Reads `arguments` (without the program's name). `problems` gets a line for each argument that
/// could not be used (--scene without a file) and for a repeated --scene (the last one counts);
/// the app starts anyway.
LaunchOptions parse_command_line(const std::vector<std::string>& arguments, std::vector<std::string>& problems);

}  // namespace vorlane
