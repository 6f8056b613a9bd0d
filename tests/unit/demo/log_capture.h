// Captures component and engine messages for the length of a test.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"

// Takes over the log sink on construction, keeps messages in arrival order for the counts, and
// puts the previous sink back on destruction, so nested captures must end in reverse order.
struct LogCapture {
  struct Line {
    vl::LogLevel level;
    std::string text;
  };
  std::vector<Line> lines;
  vl::LogSink previous;

  LogCapture() {
    // The sink holds this object's address, so a copy would not receive messages itself.
    previous = vl::setLogSink([this](vl::LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); });
  }
  ~LogCapture() { vl::setLogSink(previous); }

  size_t count(vl::LogLevel level, std::string_view prefix) const {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const Line& l) { return l.level == level && l.text.starts_with(prefix); });
  }
  size_t count(vl::LogLevel level) const {
    return std::count_if(lines.begin(), lines.end(), [&](const Line& l) { return l.level == level; });
  }
};
