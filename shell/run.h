// Start-up of the desktop app:
//   1. build the application context on a dedicated thread with an 8 MiB stack (the context is one
//      large value built in a single function; the main thread's stack is not sized for it),
//   2. join that thread and take the context back on the main thread,
//   3. hand the context to the web-view host, whose event loop then owns the main thread.
// Fatal problems are one line on standard error and exit status 101.
#pragma once

#include <cstddef>
#include <string>

#include "app_context.h"
#include "command_line.h"
#include "webview_host.h"

namespace vorlane {

inline constexpr std::size_t kContextThreadStackBytes = 8 * 1024 * 1024;
/// Thread name (Linux allows 15 characters).
inline constexpr const char* kContextThreadName = "generated-ctx";
inline constexpr int kFatalExitStatus = 101;

using ContextFactory = AppContext (*)();

/// Runs `factory` on the context thread and returns its result. Does not return when the thread
/// cannot be created ("unable to create thread with 8MiB stack: ...") or when `factory` throws
/// ("generated application context panicked during creation: ..."); both exit with status 101.
AppContext build_context_on_thread(ContextFactory factory);

/// Writes `message` as one line on standard error and ends the process with status 101.
[[noreturn]] void fatal(const std::string& message);

/// The app's main routine: context, window, event loop. Returns the process status once the
/// window is closed (0); fatal errors end the process with status 101. `trace` (measuring only)
/// hears of the steps of the start, "context" (the context is built) first. A scene file in
/// `options` that the scene store's checks refuse is reported on standard error and left out.
int run(const HostTrace* trace = nullptr, const LaunchOptions& options = {});

}  // namespace vorlane
