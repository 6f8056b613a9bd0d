#include "engine/core/log.h"

#include <cstdio>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's console, one function per level (EM_JS keeps JavaScript out of the C++ grammar).
EM_JS(void, vl_console_log, (const char* text), { console.log(UTF8ToString(text)); });
EM_JS(void, vl_console_warn, (const char* text), { console.warn(UTF8ToString(text)); });
EM_JS(void, vl_console_error, (const char* text), { console.error(UTF8ToString(text)); });
#endif

namespace vl {
namespace {

void defaultSink(LogLevel level, std::string_view text) {
#ifdef __EMSCRIPTEN__
  std::string s(text);
  switch (level) {
    case LogLevel::Log: vl_console_log(s.c_str()); break;
    case LogLevel::Warn: vl_console_warn(s.c_str()); break;
    case LogLevel::Error: vl_console_error(s.c_str()); break;
  }
#else
  const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warn ? "warning: " : "";
  std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
#endif
}

// The process console's sink: the one place a test can listen to code outside any engine and to
// every engine whose logger has no sink of its own.
LogSink& consoleSink() {
  static LogSink s = defaultSink;
  return s;
}

bool passes(LogLevel level, DebugMode m) {
  switch (m) {
    case DebugMode::NONE: return false;
    case DebugMode::VERBOSE:
    case DebugMode::INFO:
    case DebugMode::INFO_FOR_WEB_PAGE: return true;
    case DebugMode::WARN:
    case DebugMode::WARN_FOR_WEB_PAGE: return level != LogLevel::Log;
    case DebugMode::ERROR:
    case DebugMode::ERROR_FOR_WEB_PAGE: return level == LogLevel::Error;
  }
  return true;
}

}  // namespace

LogSink setLogSink(LogSink s) {
  LogSink previous = std::move(consoleSink());
  consoleSink() = s ? std::move(s) : LogSink(defaultSink);
  return previous;
}

void writeLog(LogLevel level, std::string_view text) { consoleSink()(level, text); }

LogSink Logger::setSink(LogSink sink) { return std::exchange(sink_, std::move(sink)); }

bool Logger::informationShown() const { return passes(LogLevel::Log, mode_); }

void Logger::write(LogLevel level, std::string_view text) const {
  if (sink_) sink_(level, text);
  else writeLog(level, text);
}

void Logger::writeEngine(LogLevel level, std::string_view text) const {
  if (passes(level, mode_)) write(level, text);
}

const Logger& consoleLogger() {
  static const Logger console;
  return console;
}

}  // namespace vl
