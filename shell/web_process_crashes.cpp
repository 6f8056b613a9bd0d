/*
 * Keeps a sliding window of ending times to choose between reloading and giving up, and builds the
 * title and page texts that tell the user which it was.
 */
#include "web_process_crashes.h"

namespace vorlane {

// Times must not go backwards, since only the front is checked for age. An ending exactly window_
// old is dropped: with the defaults, endings at 0, 30 and 59 s give up, but at 0, 30 and 60 s
// still reload.
WebProcessCrashes::Action WebProcessCrashes::on_ended(Clock::time_point now) {
  while (!recent_.empty() && now - recent_.front() >= window_) recent_.pop_front();
  recent_.push_back(now);
  // Only ever set, so later pruning cannot bring reloading back.
  if (recent_.size() >= give_up_after_) gave_up_ = true;
  return gave_up_ ? Action::GiveUp : Action::Reload;
}

std::string title_after_reload(std::string_view title, std::size_t recent) {
  // The count appears from two endings up.
  std::string note = recent > 1 ? " (page restarted: its process ended " + std::to_string(recent) + " times)"
                                : " (page restarted: its process ended)";
  return std::string(title) + note;
}

std::string title_after_giving_up(std::string_view title) {
  return std::string(title) + " (page stopped)";
}

namespace {

// One pass over the input, so an added ampersand is not escaped again: < becomes &lt;, not
// &amp;lt;.
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string give_up_page(std::string_view title, std::size_t endings, std::string_view reason) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + escaped(title) +
         "</title><style>html,body{margin:0;height:100%;background:#5a1e1e;color:#fff;"
         "font:22px sans-serif}main{display:flex;flex-direction:column;justify-content:center;"
         "align-items:center;height:100%;text-align:center}p{max-width:900px}</style></head><body><main>"
         "<h1>The page stopped working</h1><p>Its web process ended " +
         std::to_string(endings) + " times within a minute (last: " + escaped(reason) +
         "), so it is not restarted again.</p><p>Close this window and start the application "
         "again.</p></main></body></html>";
}

}  // namespace vorlane
