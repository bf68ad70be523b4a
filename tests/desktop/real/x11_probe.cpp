// Reads back what the X11 backend did, for run_x11_check.sh:
//   x11_probe input-rects WINDOW   input rectangles of the window and of its frame
//   x11_probe catch-clicks         a window under everything that prints each
//                                  click it gets as "X Y" (root coordinates)
//   x11_probe window TITLE         the managed window of that title, or nothing
//   x11_probe stacking             titles of the managed windows, bottom first
//   x11_probe watch-opacity WINDOW SECONDS   how often the window's opacity
//                                  property changed meanwhile
//   x11_probe tray-icon CLASS      "X Y": the centre of the icon of that window
//                                  class in the notification area (trayer)
//   x11_probe frame WINDOW         "X Y WIDTH HEIGHT": the window with the
//                                  frame the window manager put around it
//   x11_probe popups               mapped windows that no window manager
//                                  frames (menus), one a line
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "desktop/platform/x11/x11_desktop.h"

namespace {

std::vector<Window> client_list(Display* dpy, const char* property) {
  std::vector<Window> out;
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, property, False), 0, 4096, False,
                         XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
      data && format == 32) {
    const auto* ids = reinterpret_cast<const unsigned long*>(data);
    out.assign(ids, ids + n);
  }
  if (data) XFree(data);
  return out;
}

std::string title_of(Display* dpy, Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(dpy, "UTF8_STRING", False), &type, &format, &n, &after,
                         &data) == Success &&
      data)
    title.assign(reinterpret_cast<const char*>(data), n);
  if (data) XFree(data);
  return title;
}

int catch_clicks(Display* dpy) {
  const int screen = DefaultScreen(dpy);
  const Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, DisplayWidth(dpy, screen),
                                       DisplayHeight(dpy, screen), 0, 0, 0x202020);
  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  XSetWMNormalHints(dpy, w, &hints);
  XStoreName(dpy, w, "click-catcher");
  XSelectInput(dpy, w, ButtonPressMask);
  XMapWindow(dpy, w);
  XFlush(dpy);
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    XEvent e;
    XNextEvent(dpy, &e);
    if (e.type == ButtonPress) {
      std::printf("%d %d\n", e.xbutton.x_root, e.xbutton.y_root);
      std::fflush(stdout);
    }
  }
}

std::string class_of(Display* dpy, Window w) {
  XClassHint hint{};
  std::string out;
  if (XGetClassHint(dpy, w, &hint)) {
    if (hint.res_class) out = hint.res_class;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
  }
  return out;
}

bool find_tray_icon(Display* dpy, Window w, const std::string& cls, bool in_tray) {
  in_tray = in_tray || class_of(dpy, w) == "trayer";
  XWindowAttributes a{};
  if (in_tray && class_of(dpy, w) == cls && XGetWindowAttributes(dpy, w, &a) && a.width > 1) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), a.width / 2, a.height / 2, &x, &y, &child);
    std::printf("%d %d\n", x, y);
    return true;
  }
  Window root = 0, parent = 0, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy, w, &root, &parent, &kids, &n)) return false;
  bool found = false;
  for (unsigned i = 0; i < n && !found; ++i) found = find_tray_icon(dpy, kids[i], cls, in_tray);
  if (kids) XFree(kids);
  return found;
}

int watch_opacity(Display* dpy, Window w, double seconds) {
  const Atom opacity = XInternAtom(dpy, "_NET_WM_WINDOW_OPACITY", False);
  XSelectInput(dpy, w, PropertyChangeMask);
  XSync(dpy, False);
  int changes = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    while (XPending(dpy) > 0) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == PropertyNotify && e.xproperty.atom == opacity) ++changes;
    }
    struct timespec pause {
      0, 5'000'000
    };
    nanosleep(&pause, nullptr);
  }
  std::printf("%d\n", changes);
  return 0;
}

// The root's child that holds the window: its frame, or itself when unframed.
Window frame_of(Display* dpy, Window w) {
  for (;;) {
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &kids, &n)) return w;
    if (kids) XFree(kids);
    if (!parent || parent == root) return w;
    w = parent;
  }
}

int print_frame(Display* dpy, Window w) {
  const Window frame = frame_of(dpy, w);
  XWindowAttributes a{};
  if (!XGetWindowAttributes(dpy, frame, &a)) return 1;
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(dpy, frame, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
  std::printf("%d %d %d %d\n", x - a.border_width, y - a.border_width, a.width + 2 * a.border_width,
              a.height + 2 * a.border_width);
  return 0;
}

void print_popups(Display* dpy) {
  Window root = 0, parent = 0, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &kids, &n)) return;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(dpy, kids[i], &a) && a.override_redirect && a.map_state == IsViewable &&
        a.width > 1 && a.height > 1)
      std::printf("%lu\n", kids[i]);
  }
  if (kids) XFree(kids);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string cmd = argc > 1 ? argv[1] : "";
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 2;
  if (cmd == "input-rects" && argc == 3) {
    Window w = std::strtoul(argv[2], nullptr, 0);
    for (;;) {
      const zolva::X11InputShape s = zolva::x11_input_shape(dpy, w);
      std::printf("%d ", s.input_rectangles);
      Window root = 0, parent = 0, *kids = nullptr;
      unsigned n = 0;
      if (!XQueryTree(dpy, w, &root, &parent, &kids, &n)) break;
      if (kids) XFree(kids);
      if (!parent || parent == root) break;
      w = parent;
    }
    std::printf("\n");
    return 0;
  }
  if (cmd == "catch-clicks" && argc == 2) return catch_clicks(dpy);
  if (cmd == "window" && argc == 3) {
    for (const Window w : client_list(dpy, "_NET_CLIENT_LIST"))
      if (title_of(dpy, w) == argv[2]) std::printf("%lu\n", w);
    return 0;
  }
  if (cmd == "stacking" && argc == 2) {
    for (const Window w : client_list(dpy, "_NET_CLIENT_LIST_STACKING"))
      std::printf("%s\n", title_of(dpy, w).c_str());
    return 0;
  }
  if (cmd == "tray-icon" && argc == 3)
    return find_tray_icon(dpy, DefaultRootWindow(dpy), argv[2], false) ? 0 : 1;
  if (cmd == "watch-opacity" && argc == 4)
    return watch_opacity(dpy, std::strtoul(argv[2], nullptr, 0), std::atof(argv[3]));
  if (cmd == "frame" && argc == 3) return print_frame(dpy, std::strtoul(argv[2], nullptr, 0));
  if (cmd == "popups" && argc == 2) {
    print_popups(dpy);
    return 0;
  }
  std::fprintf(stderr,
               "usage: x11_probe input-rects WINDOW | catch-clicks | window TITLE | stacking | "
               "watch-opacity WINDOW SECONDS | tray-icon CLASS | frame WINDOW | popups\n");
  return 2;
}
