// log.h — the one logger of the engine and the project's components.
//
// Two kinds of messages:
//   - components' warnings and errors (vl::warn, vl::error) always reach the console, whatever the
//     debug mode: a bad value must be seen; their information lines (vl::log) obey the debug mode,
//     so a strip refreshed every drag frame writes no console line per frame under ERROR;
//   - the engine's own messages (vl::engineLog, engineWarn, engineError) obey the debug mode set at
//     start-up (DebugMode::ERROR lets only errors through).
// The sink is the browser console on the page and standard error natively; tests swap in a
// capturing sink to check that the right message was raised.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace vl {

enum class LogLevel { Log, Warn, Error };

/// Values match the page-facing DebugMode enumeration (NONE 0 … ERROR 4, ERROR_FOR_WEB_PAGE 5, INFO 1).
enum class DebugMode { NONE = 0, VERBOSE = 1, INFO = 2, WARN = 3, ERROR = 4, INFO_FOR_WEB_PAGE = 5, WARN_FOR_WEB_PAGE = 6, ERROR_FOR_WEB_PAGE = 7 };

using LogSink = std::function<void(LogLevel, std::string_view)>;

/// Replaces the sink; returns the previous one so a test can restore it.
LogSink setLogSink(LogSink sink);
void setDebugMode(DebugMode mode);
DebugMode debugMode();

void writeLog(LogLevel level, std::string_view text);
/// Whether the debug mode lets information lines through (checked before a line is put together).
bool informationShown();
void writeEngineLog(LogLevel level, std::string_view text);

namespace detail {
template <class... Args>
std::string concat(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  return out.str();
}
}  // namespace detail

/// Component messages; arguments are streamed one after another. Information obeys the debug mode,
/// warnings and errors always reach the console.
template <class... Args> void log(const Args&... args) {
  if (informationShown()) writeLog(LogLevel::Log, detail::concat(args...));
}
template <class... Args> void warn(const Args&... args) { writeLog(LogLevel::Warn, detail::concat(args...)); }
template <class... Args> void error(const Args&... args) { writeLog(LogLevel::Error, detail::concat(args...)); }

/// Engine messages: filtered by the debug mode.
template <class... Args> void engineLog(const Args&... args) { writeEngineLog(LogLevel::Log, detail::concat(args...)); }
template <class... Args> void engineWarn(const Args&... args) { writeEngineLog(LogLevel::Warn, detail::concat(args...)); }
template <class... Args> void engineError(const Args&... args) { writeEngineLog(LogLevel::Error, detail::concat(args...)); }

}  // namespace vl
