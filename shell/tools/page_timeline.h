// The page timeline both start-up tools print: a probe script that answers null until the page
// has marked its first frame, then the page's marks as JSON text ({"origin":
// performance.timeOrigin, "marks": [[name, ms since origin], ...]}), and the wall-clock stamp
// (ms since the epoch) that leads every printed line, so a benchmark can set the lines against
// the moment it started the process.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace vorlane {

inline std::string page_timeline_probe(std::string_view first_frame_mark) {
  return "(() => {\n  if (performance.getEntriesByName('" + std::string(first_frame_mark) +
         "').length === 0) return null;\n"
         "  return JSON.stringify({ origin: performance.timeOrigin,\n"
         "    marks: performance.getEntriesByType('mark').map((m) => [m.name, m.startTime]) });\n"
         "})()";
}

inline double epoch_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

}  // namespace vorlane
