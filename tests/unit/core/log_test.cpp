// What a logger lets through under each debug mode: the engine's own messages obey it entirely;
// components' warnings and errors always get through (bad input must be seen), their information
// lines obey it like the engine's.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/support/log_capture.h"

namespace vl {
namespace {

TEST(Log, EachDebugModeLetsThroughWhatItShould) {
  struct Case {
    DebugMode mode;
    bool componentLog, engineLog, engineWarn, engineError;
  };
  const Case cases[] = {
      {DebugMode::NONE, false, false, false, false},
      {DebugMode::VERBOSE, true, true, true, true},
      {DebugMode::INFO, true, true, true, true},
      {DebugMode::WARN, false, false, true, true},
      {DebugMode::ERROR, false, false, false, true},
      {DebugMode::ERROR_FOR_WEB_PAGE, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Logger logger;
    logger.setDebugMode(c.mode);
    LogCapture log;  // a logger without a sink of its own writes to the console
    logger.log("component log ", 1);
    logger.warn("component warn");
    logger.error("component error");
    logger.engineLog("engine log");
    logger.engineWarn("engine warn");
    logger.engineError("engine error");
    EXPECT_EQ(log.count(LogLevel::Log, "component log 1"), c.componentLog ? 1u : 0u);
    EXPECT_EQ(log.count(LogLevel::Warn, "component warn"), 1u);
    EXPECT_EQ(log.count(LogLevel::Error, "component error"), 1u);
    EXPECT_EQ(log.count(LogLevel::Log, "engine log"), c.engineLog ? 1u : 0u);
    EXPECT_EQ(log.count(LogLevel::Warn, "engine warn"), c.engineWarn ? 1u : 0u);
    EXPECT_EQ(log.count(LogLevel::Error, "engine error"), c.engineError ? 1u : 0u);
  }
}

}  // namespace
}  // namespace vl
