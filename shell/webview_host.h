// The desktop web-view host: creates the context's windows, each with one web view that shows the
// embedded page through the app's URI scheme, and runs the event loop on the calling thread.
// Linux: GTK 3 + WebKitGTK 4.1 (webview_host_gtk.cpp).
#pragma once

#include <optional>
#include <string>

#include "app_context.h"

namespace vorlane {

/// Runs until the last window is closed, then returns nullopt. Returns a description of the
/// problem when the host cannot start (no display, no window in the context).
std::optional<std::string> run_webview_host(AppContext context);

}  // namespace vorlane
