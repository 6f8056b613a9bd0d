// The tests' one way to listen to the log: ScopedLogSink sends every message to a sink of the
// test's for as long as it lives and then gives the previous sink back; LogCapture keeps every
// message with its level and answers the usual questions about them.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"

class ScopedLogSink {
 public:
  explicit ScopedLogSink(vl::LogSink sink) : previous_(vl::setLogSink(std::move(sink))) {}
  ~ScopedLogSink() { vl::setLogSink(std::move(previous_)); }
  ScopedLogSink(const ScopedLogSink&) = delete;
  ScopedLogSink& operator=(const ScopedLogSink&) = delete;

 private:
  vl::LogSink previous_;
};

struct LogCapture {
  struct Line {
    vl::LogLevel level;
    std::string text;
  };
  std::vector<Line> lines;

  size_t count(vl::LogLevel level, std::string_view prefix) const {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const Line& l) { return l.level == level && l.text.starts_with(prefix); });
  }
  size_t count(vl::LogLevel level) const {
    return std::count_if(lines.begin(), lines.end(), [&](const Line& l) { return l.level == level; });
  }
  /// True when some message, of any level, contains `part`.
  bool mentions(std::string_view part) const {
    return std::any_of(lines.begin(), lines.end(), [&](const Line& l) { return l.text.find(part) != std::string::npos; });
  }

 private:
  ScopedLogSink sink_{[this](vl::LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); }};
};
