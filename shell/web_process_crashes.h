// What the window does when the page's web process ends under it: reload the page (the app
// starts again from its menu) and say so in the title, unless the process has ended
// `give_up_after` times within `window`; then it stops reloading and shows a message page
// instead. Plain C++, free of any toolkit type: the GTK host feeds it the endings and does what it
// answers.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace vorlane {

class WebProcessCrashes {
 public:
  using Clock = std::chrono::steady_clock;

  enum class Action { Reload, GiveUp };

  WebProcessCrashes() = default;
  WebProcessCrashes(std::size_t give_up_after, std::chrono::milliseconds window)
      : give_up_after_(give_up_after), window_(window) {}

  /// Records an ending at `now` and says what to do. Once it has said GiveUp it keeps saying so.
  Action on_ended(Clock::time_point now);

  /// Endings within the window before the last one recorded, that one included.
  std::size_t recent() const { return recent_.size(); }
  bool gave_up() const { return gave_up_; }

 private:
  std::size_t give_up_after_ = 3;
  std::chrono::milliseconds window_ = std::chrono::minutes(1);
  std::deque<Clock::time_point> recent_;
  bool gave_up_ = false;
};

/// The window title while the page is reloaded after `recent` endings: the normal title with a
/// short note.
std::string title_after_reload(std::string_view title, std::size_t recent);
/// The window title once reloading has stopped.
std::string title_after_giving_up(std::string_view title);
/// The page shown once reloading has stopped; `reason` says how the process ended last
/// ("crashed", "ran out of memory", ...) and is escaped for HTML.
std::string give_up_page(std::string_view title, std::size_t endings, std::string_view reason);

}  // namespace vorlane
