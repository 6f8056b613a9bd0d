// vorlane-startup-trace: the desktop app, started the same way, that also prints the steps of its
// start on standard output, one line each, led by the wall-clock time in milliseconds since the
// epoch (so a benchmark can set them against the moment it started the process):
//
//   <ms> step main | context | gtk | window | view | load | shown | web-process | committed | loaded
//   <ms> scheme <handler ms> <uri>          one answer of the app's scheme
//   <ms> page <json>                        the page's timeline once the engine has drawn its first
//                                           frame: {"origin": performance.timeOrigin (epoch ms),
//                                           "marks": [[name, ms since origin], ...]}
//
// It is the app's own code path (run()); only the printing is added. Closing the window ends it.
// Its command line is the app's (--scene FILE), and --page-probe SCRIPT puts another probe in
// place of the timeline's: evaluated in the page every 10 ms until it gives a string, which is
// printed as the "page" line (tests drive the window's page with it).
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "run.h"
#include "page_timeline.h"

namespace {

using vorlane::epoch_ms;

void print_line(std::string_view what) {
  std::printf("%.1f %.*s\n", epoch_ms(), static_cast<int>(what.size()), what.data());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  print_line("step main");
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string probe = vorlane::page_timeline_probe("vorlane:first-frame");
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == "--page-probe") {
      probe = arguments[i + 1];
      arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 2);
      break;
    }
  }
  std::vector<std::string> problems;
  const vorlane::LaunchOptions options = vorlane::parse_command_line(arguments, problems);
  for (const std::string& problem : problems) std::fprintf(stderr, "vorlane: %s\n", problem.c_str());
  vorlane::HostTrace trace;
  trace.step = [](std::string_view step) { print_line("step " + std::string(step)); };
  trace.scheme_answer = [](std::string_view uri, double handler_ms) {
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.2f", handler_ms);
    print_line("scheme " + std::string(ms) + " " + std::string(uri));
  };
  trace.page_probe = probe;
  trace.page_result = [](std::string_view json) { print_line("page " + std::string(json)); };
  return vorlane::run(&trace, options);
}
