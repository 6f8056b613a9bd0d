// vorlane-x11-close <title>: asks every top-level X11 window titled <title> to close, the way a
// window manager does when the user clicks the close button (a WM_DELETE_WINDOW client message),
// so the toolkit sees a regular close request. Used by the desktop test, which runs without a
// window manager. Exit status: 0 when at least one window was asked, 1 when none matched.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "x11_window_title.h"

namespace {

// Windows come and go while the tree is walked (the app's own short-lived windows among them):
// a window that vanished between listing and asking is skipped, not a reason to stop.
int ignore_vanished_windows(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadMatch) return 0;
  char text[256];
  XGetErrorText(error->display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "vorlane-x11-close: X error: %s\n", text);
  return 0;
}

int close_matching(Display* display, Window parent, const std::string& title, Atom protocols,
                   Atom delete_window) {
  Window root_return, parent_return;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, parent, &root_return, &parent_return, &children, &count) == 0) return 0;
  int closed = 0;
  for (unsigned int i = 0; i < count; ++i) {
    if (window_title(display, children[i]) == title) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = children[i];
      event.xclient.message_type = protocols;
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(delete_window);
      event.xclient.data.l[1] = CurrentTime;
      XSendEvent(display, children[i], False, NoEventMask, &event);
      ++closed;
    }
    closed += close_matching(display, children[i], title, protocols, delete_window);
  }
  if (children != nullptr) XFree(children);
  return closed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlane-x11-close <window title>\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "vorlane-x11-close: cannot open display\n");
    return 2;
  }
  XSetErrorHandler(ignore_vanished_windows);
  Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  int closed = close_matching(display, DefaultRootWindow(display), argv[1], protocols, delete_window);
  XFlush(display);
  XCloseDisplay(display);
  std::printf("%d\n", closed);
  return closed > 0 ? 0 : 1;
}
