// UsefulTools::hasLayer / ensureLayer on the engine's layer table.
#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "geometry/builders/useful_tools.h"
#include "tests/support/log_capture.h"

using namespace vl;

namespace {

// Checks that ensureLayer turns a name into a one-bit mask, reusing a registered layer or taking
// the lowest free index from 0 to 19, and that hasLayer agrees afterwards. Each test starts with
// OBJECTS at 14, and a LogCapture tells a new registration, which warns, from a repeated one,
// which only logs.
constexpr std::string_view kAddedTail = " ,如果在编辑器中,你需要关闭 项目设置 窗口后重新打开才能正常显示";

class LayerToolsTest : public ::testing::Test {
 protected:
  // The project's settings: of the indices 0..19 only 14 is taken.
  void SetUp() override { layers.addLayer("OBJECTS", 14); }

  LayerTable layers;
};

}  // namespace

TEST_F(LayerToolsTest, FirstNewLayerLandsAtIndexZeroAndIsFoundAgainByName) {
  EXPECT_FALSE(UsefulTools::hasLayer(layers, "PERSISIT"));
  {
    LogCapture log;
    EXPECT_EQ(UsefulTools::ensureLayer(layers, "PERSISIT"), 1);
    // Asserted rather than expected, because lines[0] below would read past the end of an empty
    // vector.
    ASSERT_EQ(log.count(LogLevel::Warn), 1u);
    EXPECT_TRUE(log.lines[0].text.ends_with(kAddedTail));
    EXPECT_NE(log.lines[0].text.find("PERSISIT"), std::string::npos);
  }
  EXPECT_EQ(layers.layerToName(0), "PERSISIT");
  // nameToLayer answers 0 for it, as for an unknown name: the index-0 rule finds it.
  EXPECT_TRUE(UsefulTools::hasLayer(layers, "PERSISIT"));
  EXPECT_FALSE(UsefulTools::hasLayer(layers, "NOT_THERE"));
  LogCapture again;
  EXPECT_EQ(UsefulTools::ensureLayer(layers, "PERSISIT"), 1);
  EXPECT_EQ(again.count(LogLevel::Warn), 0u);
  EXPECT_EQ(again.count(LogLevel::Log, "PERSISIT"), 1u);
}

TEST_F(LayerToolsTest, LayersFillFreeIndicesInOrderSkippingTakenOnes) {
  EXPECT_EQ(UsefulTools::ensureLayer(layers, "OBJECTS"), 1 << 14);  // existing
  LogCapture log;
  const std::string names[] = {"L0", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10", "L11", "L12", "L13"};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(UsefulTools::ensureLayer(layers, names[i]), int64_t{1} << i);
  // Index 14 holds OBJECTS, so the fifteenth new name goes from bit 13 to bit 15, mask 32768.
  EXPECT_EQ(UsefulTools::ensureLayer(layers, "after14"), int64_t{1} << 15);
  EXPECT_EQ(UsefulTools::ensureLayer(layers, "DEFAULT"), int64_t{1} << 30);  // built-in, found by name
}

TEST_F(LayerToolsTest, FullTableGivesMinusOneAndRegistersNothing) {
  // The names a to t, without o, take every index that OBJECTS leaves free.
  for (int i = 0; i < 20; ++i)
    if (i != 14) layers.addLayer(std::string(1, char('a' + i)), i);
  LogCapture log;
  EXPECT_EQ(UsefulTools::ensureLayer(layers, "ONE_TOO_MANY"), -1);
  EXPECT_EQ(log.count(LogLevel::Warn), 1u);
  EXPECT_FALSE(UsefulTools::hasLayer(layers, "ONE_TOO_MANY"));
  // As a 32-bit mask, -1 has every bit set, so it selects all layers rather than none.
  EXPECT_EQ(static_cast<uint32_t>(UsefulTools::ensureLayer(layers, "ONE_TOO_MANY")), 0xffffffffu);
}
