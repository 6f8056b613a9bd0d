// log.h — the engine's logger and the process console under it.
//
// Two kinds of messages:
//   - components' warnings and errors (warn, error) always get through, whatever the debug mode:
//     a bad value must be seen; their information lines (log) obey the debug mode, so a strip
//     refreshed every drag frame writes no console line per frame under ERROR;
//   - the engine's own messages (engineLog, engineWarn, engineError) obey the debug mode set at
//     start-up (DebugMode::ERROR lets only errors through).
// Each engine has a Logger (EngineContext::logger()) with its own debug mode and, if set, its own
// sink: components reach it through their node (Component::log and the others), the director,
// the game and the asset database hold it. A logger without a sink writes to the process
// console: the browser console on the page, standard error natively. Code outside any engine
// (builders, free helpers, a component outside a running scene) writes to that console directly
// through the free functions below, unfiltered. Tests swap in a capturing console sink, or give
// one engine's logger a sink of its own.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace vl {

enum class LogLevel { Log, Warn, Error };

/// Values match the page-facing DebugMode enumeration (NONE 0, VERBOSE 1 … ERROR 4, then the
/// _FOR_WEB_PAGE variants 5 … 7, which filter as INFO, WARN and ERROR do).
enum class DebugMode { NONE = 0, VERBOSE = 1, INFO = 2, WARN = 3, ERROR = 4, INFO_FOR_WEB_PAGE = 5, WARN_FOR_WEB_PAGE = 6, ERROR_FOR_WEB_PAGE = 7 };

using LogSink = std::function<void(LogLevel, std::string_view)>;

/// Replaces the process console's sink (empty: the platform's console); returns the previous one
/// so a test can restore it.
LogSink setLogSink(LogSink sink);
/// Writes one line to the process console.
void writeLog(LogLevel level, std::string_view text);

namespace detail {
template <class... Args>
std::string concat(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  return out.str();
}
}  // namespace detail

/// One engine's logger. Arguments are streamed one after another.
class Logger {
 public:
  /// Replaces this logger's sink (empty: the process console); returns the previous one.
  LogSink setSink(LogSink sink);
  void setDebugMode(DebugMode mode) { mode_ = mode; }
  DebugMode debugMode() const { return mode_; }

  /// Whether the debug mode lets information lines through (checked before a line is put together).
  bool informationShown() const;
  /// Component messages: information obeys the debug mode, warnings and errors always get through.
  template <class... Args> void log(const Args&... args) const {
    if (informationShown()) write(LogLevel::Log, detail::concat(args...));
  }
  template <class... Args> void warn(const Args&... args) const { write(LogLevel::Warn, detail::concat(args...)); }
  template <class... Args> void error(const Args&... args) const { write(LogLevel::Error, detail::concat(args...)); }
  /// Engine messages: filtered by the debug mode.
  template <class... Args> void engineLog(const Args&... args) const { writeEngine(LogLevel::Log, detail::concat(args...)); }
  template <class... Args> void engineWarn(const Args&... args) const { writeEngine(LogLevel::Warn, detail::concat(args...)); }
  template <class... Args> void engineError(const Args&... args) const { writeEngine(LogLevel::Error, detail::concat(args...)); }

  void write(LogLevel level, std::string_view text) const;
  void writeEngine(LogLevel level, std::string_view text) const;

 private:
  LogSink sink_;
  DebugMode mode_ = DebugMode::INFO;
};

/// The process console as a logger (no sink of its own, DebugMode::INFO): what code outside any
/// engine writes through.
const Logger& consoleLogger();

/// Messages of code outside any engine, to the process console, unfiltered.
template <class... Args> void log(const Args&... args) { consoleLogger().log(args...); }
template <class... Args> void warn(const Args&... args) { consoleLogger().warn(args...); }
template <class... Args> void error(const Args&... args) { consoleLogger().error(args...); }
template <class... Args> void engineLog(const Args&... args) { consoleLogger().engineLog(args...); }
template <class... Args> void engineWarn(const Args&... args) { consoleLogger().engineWarn(args...); }
template <class... Args> void engineError(const Args&... args) { consoleLogger().engineError(args...); }

}  // namespace vl
