// The desktop web-view host: creates the context's windows, each with one web view that shows the
// embedded page through the app's URI scheme, and runs the event loop on the calling thread.
// Linux: GTK 3 + WebKitGTK 4.1 (webview_host_gtk.cpp).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app_context.h"

namespace vorlane {

/// What the host reports while it starts, for measuring the start (vorlane-startup-trace); the
/// app passes none. Every call comes on the UI thread as the thing happens.
struct HostTrace {
  /// A step of the start: "gtk" (toolkit up), "view" (web view made), "load" (page asked for),
  /// "window" (main window made), "shown", "web-process" (WebKit starts the page's process),
  /// "committed" and "loaded" (the page's load events).
  std::function<void(std::string_view step)> step;
  /// One answer of the app's scheme: its URI and the time the handler took, ms.
  std::function<void(std::string_view uri, double handler_ms)> scheme_answer;
  /// Evaluated in the page every 10 ms once it has loaded, until it gives a string, which goes to
  /// page_result; how the tool reads the page's own timeline.
  std::string page_probe;
  std::function<void(std::string_view result)> page_result;
};

/// The scene store of the window's page: its folder (none: saving is refused) and the document the
/// app was started with (--scene FILE), already checked.
struct HostScenes {
  std::optional<std::filesystem::path> folder;
  std::optional<std::string> launch;
};

/// Runs until the last window is closed, then returns nullopt. Returns a description of the
/// problem when the host cannot start (no display, no window in the context).
std::optional<std::string> run_webview_host(AppContext context, const HostTrace* trace = nullptr,
                                            HostScenes scenes = {});

}  // namespace vorlane
