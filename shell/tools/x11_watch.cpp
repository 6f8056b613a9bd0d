// vorlane-x11-watch <title> <x> <y> <r> <g> <b> [<tolerance> [<timeout-ms>]]: waits for the
// top-level X11 window titled <title> to show the colour (r, g, b) at its content pixel (x, y),
// looking every millisecond, and prints two lines, each a wall-clock time in milliseconds since
// the epoch: "window <ms>" when the window is first seen, "colour <ms>" when the pixel matches
// (each channel within <tolerance>, default 2). Used by the desktop start-up benchmark, which
// compares these times with the moment it started the app. Exit status: 0 when the colour was
// seen, 1 on timeout (default 20000 ms), 2 on bad arguments or no display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "x11_window_title.h"

namespace {

double now_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

// The window may vanish or change while it is looked at: such errors are not fatal here.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

// The first mapped top-level window with this title, or 0.
Window find_window(Display* display, const std::string& title) {
  Window root_return, parent_return;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root_return, &parent_return, &children, &count) == 0) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
        window_title(display, children[i]) == title) {
      found = children[i];
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The screen colour at the window's content pixel (x, y); false when it cannot be read.
bool pixel(Display* display, Window window, int x, int y, int rgb[3]) {
  Window child;
  int root_x = 0, root_y = 0;
  Window root = DefaultRootWindow(display);
  if (!XTranslateCoordinates(display, window, root, x, y, &root_x, &root_y, &child)) return false;
  XImage* image = XGetImage(display, root, root_x, root_y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  unsigned long value = XGetPixel(image, 0, 0);
  rgb[0] = static_cast<int>((value & image->red_mask) >> __builtin_ctzl(image->red_mask));
  rgb[1] = static_cast<int>((value & image->green_mask) >> __builtin_ctzl(image->green_mask));
  rgb[2] = static_cast<int>((value & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
  XDestroyImage(image);
  return true;
}

bool parse_int(const char* text, int& out) {
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0') return false;
  out = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int x = 0, y = 0, want[3] = {0, 0, 0}, tolerance = 2, timeout = 20000;
  bool ok = argc >= 7 && argc <= 9 && parse_int(argv[2], x) && parse_int(argv[3], y) &&
            parse_int(argv[4], want[0]) && parse_int(argv[5], want[1]) && parse_int(argv[6], want[2]) &&
            (argc < 8 || parse_int(argv[7], tolerance)) && (argc < 9 || parse_int(argv[8], timeout));
  if (!ok) {
    std::fprintf(stderr, "usage: vorlane-x11-watch <title> <x> <y> <r> <g> <b> [<tolerance> [<timeout-ms>]]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "vorlane-x11-watch: cannot open display\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  const double end = now_ms() + timeout;
  Window window = 0;
  while (now_ms() < end) {
    if (window == 0) {
      window = find_window(display, argv[1]);
      if (window != 0) std::printf("window %.1f\n", now_ms());
    }
    int rgb[3];
    if (window != 0 && pixel(display, window, x, y, rgb) && std::abs(rgb[0] - want[0]) <= tolerance &&
        std::abs(rgb[1] - want[1]) <= tolerance && std::abs(rgb[2] - want[2]) <= tolerance) {
      std::printf("colour %.1f\n", now_ms());
      XCloseDisplay(display);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::fprintf(stderr, "vorlane-x11-watch: no window \"%s\" showing (%d, %d, %d) at (%d, %d) within %d ms\n",
               argv[1], want[0], want[1], want[2], x, y, timeout);
  XCloseDisplay(display);
  return 1;
}
