// Closing the window over unsaved studio edits asks first. The window's close request is held
// while the page is asked (cc.studio.closeRequested(), webapp/src/studio/leave_guard.js): with
// nothing unsaved it closes at once; otherwise the page puts up its question (save, close without
// saving, cancel) and the window closes only on the user's "close". A page that does not answer
// within a moment (its web process hung) does not keep the window open: a native dialog offers to
// close anyway or to wait. A page that cannot be asked at all (its process gone, no studio, no
// scripts) closes at once, as there is nothing it could still save.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace vorlane {

/// Asks `view`'s page before `window` closes. The guard lives as long as the window.
void guard_window_close(GtkWindow* window, WebKitWebView* view);

}  // namespace vorlane
