// When the window reloads its page after the web process ended, and when it stops.
#include "web_process_crashes.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorlane {
namespace {

using namespace std::chrono_literals;
using Action = WebProcessCrashes::Action;

TEST(WebProcessCrashes, ReloadsUntilTheThirdEndingWithinAMinuteThenStaysStopped) {
  struct Case {
    const char* what;
    std::vector<std::chrono::seconds> endings;  // times from the start
    std::vector<Action> actions;
  };
  // In the spread-out row the ending at 70s finds the one at 0s already 70 seconds old, leaving
  // two in the window; at 105s the one at 40s has dropped out, and at 140s the one at 70s. In the
  // row after it, an age of exactly 60 seconds no longer counts, while 59 still does.
  const std::vector<Case> cases = {
      {"one ending", {10s}, {Action::Reload}},
      {"three within a minute", {0s, 20s, 59s}, {Action::Reload, Action::Reload, Action::GiveUp}},
      {"spread out, never three in one minute", {0s, 40s, 70s, 105s, 140s},
       {Action::Reload, Action::Reload, Action::Reload, Action::Reload, Action::Reload}},
      {"the first ages out exactly a minute on", {0s, 30s, 60s}, {Action::Reload, Action::Reload, Action::Reload}},
      {"after giving up, later endings do not restart", {0s, 1s, 2s, 600s},
       {Action::Reload, Action::Reload, Action::GiveUp, Action::GiveUp}},
  };
  for (const Case& c : cases) {
    // A new object for each row, since it remembers earlier endings and the decision to give up.
    WebProcessCrashes crashes;
    // Times are made up and passed in, so a ten-minute row runs without waiting.
    const auto start = WebProcessCrashes::Clock::time_point{} + 1h;
    std::vector<Action> actions;
    for (auto at : c.endings) actions.push_back(crashes.on_ended(start + at));
    EXPECT_EQ(actions, c.actions) << c.what;
  }
}

// A count of one is left out of the title, while two or more is spelled out.
TEST(WebProcessCrashes, TitlesAndTheMessagePageSayWhatHappened) {
  EXPECT_EQ(title_after_reload("Kirrow2d(Vorlane2d)", 1), "Kirrow2d(Vorlane2d) (page restarted: its process ended)");
  EXPECT_EQ(title_after_reload("T", 2), "T (page restarted: its process ended 2 times)");
  EXPECT_EQ(title_after_giving_up("T"), "T (page stopped)");
  const std::string page = give_up_page("A<b>", 3, "crashed & <gone>");
  EXPECT_NE(page.find("<title>A&lt;b&gt;</title>"), std::string::npos);
  EXPECT_NE(page.find("ended 3 times within a minute (last: crashed &amp; &lt;gone&gt;)"), std::string::npos);
  // The raw text must be absent as well, because an escaped copy elsewhere would not rule it out.
  EXPECT_EQ(page.find("<gone>"), std::string::npos);
}

}  // namespace
}  // namespace vorlane
