// CheckButton: taps, cancels, the callback, property binding and its per-frame synchronisation.
#include <gtest/gtest.h>

#include "demo/check_button.h"
#include "demo/hex_colour.h"
#include "demo/register_demo.h"
#include "engine/app/engine.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "tests/support/log_capture.h"

using namespace vl;

namespace {

/// Something with a boolean to mirror: a stored field, a computed property and a number.
struct SwitchTarget : Component {
  VL_COMPONENT("TestSwitchTarget")
 public:
  // Backs both registered names, "_flag" directly and "flag" through the accessor, so a test can
  // write it here and watch either binding.
  bool _flag = false;
  // Registered like the flag but not boolean, which gives the bind tests a property that exists
  // and must still be refused.
  double _count = 3;
  bool flag() const { return _flag; }
  void setFlag(bool v) { _flag = v; }
};

const Color kOn = hexColour(CheckButton::kCaptionOnColour);
const Color kOff = hexColour(CheckButton::kCaptionOffColour);
const Color kPlate = hexColour(CheckButton::kPlateColour);

// Runs one button with a sprite, a caption and a bindable neighbour in a small scene. Touches are
// emitted straight on the button's node, so no pointer position or hit test is involved.
class CheckButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names registered here are the keys the binding tests pass to bindProperty.
    engine.classes()
        .define<SwitchTarget>()
        .field("_flag", &SwitchTarget::_flag)
        .field("_count", &SwitchTarget::_count)
        .accessor("flag", &SwitchTarget::flag, &SwitchTarget::setFlag);

    auto scene = Node::create("scene");
    auto buttonNode = Node::create("button");
    auto caption = Node::create("Label");
    // The button is expected to replace these two colours when it is enabled; the idle-look test
    // checks for the replacements.
    buttonNode->addComponent<Sprite>()->setColor({9, 9, 9, 255});
    caption->addComponent<Label>()->setColor({1, 2, 3, 255});
    buttonNode->addChild(caption);
    button = buttonNode->addComponent<CheckButton>();
    // Set before the scene runs, so the button already has its caption when it is enabled.
    button->node_desc = caption;
    target = buttonNode->addComponent<SwitchTarget>();
    scene->addChild(buttonNode);
    engine.director().runSceneImmediate(scene);
    plate = buttonNode->getComponent<Sprite>();
    label = caption->getComponent<Label>();
    // Reads the state inside the callback, so each entry shows what a listener sees at that
    // moment, not the state after the whole touch.
    button->bindFunction([this](CheckButton& b) { seen.push_back(b.onoff()); });
  }

  void press() { button->node()->emit(NodeEvent::TouchStart, {}); }
  void release() { button->node()->emit(NodeEvent::TouchEnd, {}); }
  void cancel() { button->node()->emit(NodeEvent::TouchCancel, {}); }
  // The comma operator runs left to right, so the press always comes before the release.
  void tap() { press(), release(); }

  CheckButton* button = nullptr;
  SwitchTarget* target = nullptr;
  Sprite* plate = nullptr;
  Label* label = nullptr;
  std::vector<bool> seen;  // state each callback saw
  // Declared last and therefore destroyed first: the callback captures the fixture, and the
  // members it uses outlive the engine.
  Engine engine{ComponentTable{registerDemoComponents}};
};

}  // namespace

TEST_F(CheckButtonTest, EnableShowsTheIdleLook) {
  EXPECT_EQ(plate->color(), kPlate);
  EXPECT_EQ(label->color(), kOn);  // unbound: always the on caption colour
  EXPECT_FALSE(button->onoff());
}

TEST_F(CheckButtonTest, PressShrinksAndGreysThenReleaseFlipsAndCallsBackOnceWithTheNewState) {
  press();
  EXPECT_EQ(button->node()->scale(), (Vec3{0.98f, 0.98f, 1}));
  EXPECT_EQ(plate->color(), CheckButton::kPressedColour);
  EXPECT_TRUE(seen.empty());

  release();
  EXPECT_TRUE(button->onoff());
  EXPECT_EQ(button->node()->scale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(plate->color(), kPlate);
  // One entry, holding true, proves both that the callback ran once and that the flip came before
  // it.
  EXPECT_EQ(seen, std::vector<bool>{true});
}

TEST_F(CheckButtonTest, CancelRestoresTheLookWithoutFlippingOrCalling) {
  press();
  cancel();
  EXPECT_FALSE(button->onoff());
  EXPECT_EQ(button->node()->scale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(plate->color(), kPlate);
  EXPECT_TRUE(seen.empty());
}

TEST_F(CheckButtonTest, TwoTapsReturnToOffAndCallTwice) {
  tap();
  tap();
  EXPECT_FALSE(button->onoff());
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(CheckButtonTest, DisabledButtonIgnoresTouches) {
  button->setEnabled(false);
  tap();
  EXPECT_FALSE(button->onoff());
  EXPECT_TRUE(seen.empty());
}

TEST_F(CheckButtonTest, BindFunctionWithAnEmptyFunctionKeepsThePreviousCallback) {
  LogCapture log;
  // An empty function is refused with a warning and does not clear the binding, so the tap below
  // still reaches the callback from SetUp.
  button->bindFunction({});
  EXPECT_EQ(log.count(LogLevel::Warn, "CheckButton bindFunction"), 1u);
  tap();
  EXPECT_EQ(seen, std::vector<bool>{true});
}

TEST_F(CheckButtonTest, BindErrorsAreReportedAndLeaveTheButtonUnbound) {
  struct Case {
    const char* name;
    bool withTarget;
    const char* key;
    const char* message;
  };
  // Each row is a separate reason for refusal; a null target and an empty key share one message.
  const Case cases[] = {
      {"no target", false, "flag", "CheckButton bind error: target or propertyKey is null"},
      {"empty key", true, "", "CheckButton bind error: target or propertyKey is null"},
      {"unknown property", true, "missing", "CheckButton bind error: target has no property missing"},
      {"number property", true, "_count", "CheckButton bind error: target property _count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    // The same button serves every row, so a binding wrongly left by one row would also show up in
    // the next.
    button->bindProperty(c.withTarget ? target : nullptr, c.key);
    EXPECT_EQ(log.count(LogLevel::Error, c.message), 1u);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    // Unbound: a tap writes nothing and a change of the target is not adopted.
    target->_flag = true;
    // A bound button would adopt the true flag during this frame; staying off shows that nothing
    // was bound.
    engine.director().tick(1 / 60.f);
    EXPECT_FALSE(button->onoff());
    target->_flag = false;
  }
}

TEST_F(CheckButtonTest, BoundPropertyIsWrittenOnTapAndAdoptedWithinOneFrameWithoutCallback) {
  for (const char* key : {"flag", "_flag"}) {  // a computed property and a stored field
    SCOPED_TRACE(key);
    target->_flag = false;
    // From the second pass on, the button is still bound by the previous key, so this frame
    // settles it on the cleared flag before rebinding.
    engine.director().tick(1 / 60.f);
    seen.clear();
    LogCapture log;
    button->bindProperty(target, key);
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
    // Once bound, the caption colour follows the state; an unbound button keeps the on colour even
    // while off.
    EXPECT_EQ(label->color(), button->onoff() ? kOn : kOff);

    tap();
    EXPECT_EQ(target->_flag, button->onoff());
    EXPECT_EQ(label->color(), button->onoff() ? kOn : kOff);
    ASSERT_EQ(seen.size(), 1u);

    // Changed elsewhere: the caption follows on the next frame and no callback runs.
    const bool elsewhere = !target->_flag;
    // In the first pass the tap turns button and flag on, so this writes false and the next frame
    // must turn the button off.
    target->_flag = elsewhere;
    engine.director().tick(1 / 60.f);
    EXPECT_EQ(button->onoff(), elsewhere);
    EXPECT_EQ(label->color(), elsewhere ? kOn : kOff);
    EXPECT_EQ(seen.size(), 1u);
  }
}

TEST_F(CheckButtonTest, FailedBindKeepsTheEarlierBinding) {
  button->bindProperty(target, "flag");
  LogCapture log;
  // The number property is refused, and the refusal must leave the binding to "flag" in place.
  button->bindProperty(target, "_count");
  tap();
  EXPECT_TRUE(target->_flag);  // still mirrored into "flag"
}

TEST_F(CheckButtonTest, CallbackThatDestroysTheSceneDoesNotCrash) {
  // The scene goes away while the release is still being handled, so the button must not be
  // touched after its callback returns. The fixture's node pointers are no longer usable either,
  // so the test asks only the director.
  button->bindFunction([this](CheckButton&) { engine.director().reset(); });
  tap();
  EXPECT_EQ(engine.director().getScene(), nullptr);
}

TEST(HexColour, ParsesSixAndEightDigitsAndFallsBackToWhite) {
  // Six digits get full alpha: 09, 2B and 00 become 9, 43 and 0, with 255 added.
  EXPECT_EQ(hexColour("#092B00"), (Color{9, 43, 0, 255}));
  // The leading # is optional, lower case is accepted, and the last pair is alpha: 80 becomes 128.
  EXPECT_EQ(hexColour("f4ffb880"), (Color{244, 255, 184, 128}));
  for (const char* bad : {"", "#12", "#GG0000", "#1234567"}) EXPECT_EQ(hexColour(bad), Color::white()) << bad;
}
