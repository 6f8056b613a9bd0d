// Settings of one window, free of any toolkit type so a Windows host could read the same value.
// Each field is set to the default a window gets when the configuration leaves it out; an
// `std::optional` that is empty means "not set: the host or the system decides".
#pragma once

#include <optional>
#include <string>

namespace vorlane {

enum class WindowTheme { Light, Dark };

struct WindowConfig {
  std::string label = "main";
  bool create_at_startup = true;
  std::string page = "index.html";  ///< resolved against the embedded asset set
  std::string title = "vorlane";

  // Sizes are logical pixels of the content area (inside the frame).
  int inner_width = 800;
  int inner_height = 600;
  std::optional<int> x, y;  ///< not set: placed by the system
  bool centered = false;
  std::optional<int> min_width, min_height, max_width, max_height;
  bool prevent_overflow = false;

  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool visible = true;
  bool focus = true;
  bool decorations = true;
  bool shadow = true;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<WindowTheme> theme;  ///< not set: follows the system

  bool file_drop_handled_by_shell = true;  ///< a dropped file never navigates the page away
  bool zoom_hotkeys = false;               ///< Ctrl + wheel / plus / minus / 0 leave scale 1
  bool browser_extensions = false;
  bool use_https_scheme = false;  ///< Windows: the custom scheme is plain http
  bool incognito = false;
  std::optional<bool> devtools;  ///< not set: the host's default (off in release builds)
  std::optional<std::string> background_color;  ///< not set
  bool background_throttling = true;            ///< not set: the web view's default
  bool javascript = true;
  std::optional<std::string> user_agent, proxy_url, extra_browser_args, window_class, parent;
};

/// The application's one window: "main", 1280 x 720 content (the design resolution, so the
/// page starts at scale 1), titled "Kirrow2d(Vorlane2d)".
WindowConfig main_window_config();

}  // namespace vorlane
