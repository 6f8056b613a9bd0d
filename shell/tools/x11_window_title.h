// x11_window_title.h — the WM_NAME of an X11 window, for the test and benchmark tools that find
// the app's window by its title.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

/// The window's title, empty when it has none (or vanished meanwhile).
inline std::string window_title(Display* display, Window window) {
  XTextProperty property;
  if (XGetWMName(display, window, &property) == 0 || property.value == nullptr) return {};
  std::string title(reinterpret_cast<const char*>(property.value), property.nitems);
  XFree(property.value);
  return title;
}
