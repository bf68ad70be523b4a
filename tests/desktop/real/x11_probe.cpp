// Reads back what the X11 backend did, for run_x11_check.sh:
//   x11_probe input-rects WINDOW   input rectangles of the window and of its frame
//   x11_probe catch-clicks         a window under everything that prints each
//                                  click it gets as "X Y" (root coordinates)
//   x11_probe window TITLE         the managed window of that title, or nothing
//   x11_probe created TITLE        exit 0 once a top-level window of that title
//                                  exists, managed or not
//   x11_probe stacking             titles of the managed windows, bottom first
//   x11_probe watch-opacity WINDOW how often the window's opacity property
//                                  changed: prints "ready" once it watches,
//                                  the count when it gets SIGTERM
//   x11_probe tray-icon CLASS      "X Y": the centre of the icon of that window
//                                  class in the notification area (trayer)
//   x11_probe frame WINDOW         "X Y WIDTH HEIGHT": the window with the
//                                  frame the window manager put around it
//   x11_probe menus                mapped windows that no window manager
//                                  frames (menus), tooltips left out, one a line
//   x11_probe wm-ready             exit 0 once a window manager runs
//   x11_probe tray-ready           exit 0 once a notification area runs
//   x11_probe key-grabbed KEY      exit 0 when another client holds the
//                                  Ctrl+Alt+KEY grab (a global hotkey)
//   x11_probe on-top WINDOW        exit 0 when no other window is over it: the
//                                  screen shows it at its centre and at four
//                                  points a quarter in from its corners (a
//                                  dock may hold a corner)
//   x11_probe colours WINDOW       "COUNT RRGGBB": how many colours the screen
//                                  shows in the window's area, and the commonest
//   x11_probe screen-dump          the screen as an xwd dump on stdout
//
// The screen is read as it shows, in one request on the root window: xwd
// reads windows that have a colormap of their own (every Wine window has)
// one by one, and takes a window lying wholly inside another such window
// from the lower one, where the X server leaves the covered part undefined
// (black on Xvfb): drawn windows came out black.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktop/platform/x11/x11_desktop.h"

namespace {

// A property of 32-bit ids (windows or atoms) of the window.
std::vector<Window> client_list_of(Display* dpy, Window w, const char* property, Atom kind) {
  std::vector<Window> out;
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, w, XInternAtom(dpy, property, False), 0, 4096, False, kind, &type, &format, &n,
                         &after, &data) == Success &&
      data && format == 32) {
    const auto* ids = reinterpret_cast<const unsigned long*>(data);
    out.assign(ids, ids + n);
  }
  if (data) XFree(data);
  return out;
}

std::vector<Window> client_list(Display* dpy, const char* property) {
  return client_list_of(dpy, DefaultRootWindow(dpy), property, XA_WINDOW);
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

volatile sig_atomic_t stop_watching = 0;

int watch_opacity(Display* dpy, Window w) {
  struct sigaction on_term {};
  on_term.sa_handler = [](int) { stop_watching = 1; };
  sigaction(SIGTERM, &on_term, nullptr);
  const Atom opacity = XInternAtom(dpy, "_NET_WM_WINDOW_OPACITY", False);
  XSelectInput(dpy, w, PropertyChangeMask);
  XSync(dpy, False);
  std::printf("ready\n");
  std::fflush(stdout);
  int changes = 0;
  while (!stop_watching) {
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
  // What arrived before the signal still counts.
  XSync(dpy, False);
  while (XPending(dpy) > 0) {
    XEvent e;
    XNextEvent(dpy, &e);
    if (e.type == PropertyNotify && e.xproperty.atom == opacity) ++changes;
  }
  std::printf("%d\n", changes);
  return 0;
}

bool wm_ready(Display* dpy) {
  const std::vector<Window> check = client_list(dpy, "_NET_SUPPORTING_WM_CHECK");
  XWindowAttributes a{};
  return !check.empty() && XGetWindowAttributes(dpy, check.front(), &a);
}

bool tray_ready(Display* dpy) {
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(dpy));
  return XGetSelectionOwner(dpy, XInternAtom(dpy, name.c_str(), False)) != None;
}

int grab_error = 0;

// A grab of the same key and modifiers by another client fails with BadAccess.
bool key_grabbed(Display* dpy, const char* key) {
  const KeySym sym = XStringToKeysym(key);
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
  if (!code) return false;
  const Window root = DefaultRootWindow(dpy);
  XSync(dpy, False);
  grab_error = 0;
  XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent* e) {
    grab_error = e->error_code;
    return 0;
  });
  XGrabKey(dpy, code, ControlMask | Mod1Mask, root, False, GrabModeAsync, GrabModeAsync);
  XSync(dpy, False);
  const bool held = grab_error == BadAccess;
  if (!grab_error) XUngrabKey(dpy, code, ControlMask | Mod1Mask, root);
  XSync(dpy, False);
  XSetErrorHandler(before);
  return held;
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

// Qt's menus come as override-redirect windows of any type (a tray menu says
// "normal"); its tooltips say so.
bool is_menu(Display* dpy, Window w) {
  for (const Window t : client_list_of(dpy, w, "_NET_WM_WINDOW_TYPE", XA_ATOM))
    if (t == XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_TOOLTIP", False) ||
        t == XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_NOTIFICATION", False) ||
        t == XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DND", False))
      return false;
  return true;
}

void print_menus(Display* dpy) {
  Window root = 0, parent = 0, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &kids, &n)) return;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(dpy, kids[i], &a) && a.override_redirect && a.map_state == IsViewable &&
        a.width > 1 && a.height > 1 && is_menu(dpy, kids[i]))
      std::printf("%lu\n", kids[i]);
  }
  if (kids) XFree(kids);
}

// The window's place on the root, without its border.
bool area_of(Display* dpy, Window w, int& x, int& y, int& width, int& height) {
  XWindowAttributes a{};
  Window child = 0;
  if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable) return false;
  if (!XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &x, &y, &child)) return false;
  width = a.width;
  height = a.height;
  return width > 0 && height > 0;
}

// The innermost mapped window the screen shows at a point of the root.
Window shown_at(Display* dpy, int x, int y) {
  Window at = DefaultRootWindow(dpy), child = 0;
  int cx = 0, cy = 0;
  while (XTranslateCoordinates(dpy, DefaultRootWindow(dpy), at, x, y, &cx, &cy, &child) && child) at = child;
  return at;
}

bool on_top(Display* dpy, Window w) {
  int x = 0, y = 0, width = 0, height = 0;
  if (!area_of(dpy, w, x, y, width, height)) return false;
  const int left = x + width / 4, right = x + width - 1 - width / 4;
  const int top = y + height / 4, bottom = y + height - 1 - height / 4;
  const int points[][2] = {
      {left, top}, {right, top}, {left, bottom}, {right, bottom}, {x + width / 2, y + height / 2}};
  return std::all_of(std::begin(points), std::end(points),
                     [&](const int* p) { return shown_at(dpy, p[0], p[1]) == w; });
}

// 0xRRGGBB of a true-colour pixel.
std::uint32_t rgb_of(const XImage* image, unsigned long pixel) {
  const auto channel = [pixel](unsigned long mask) -> std::uint32_t {
    if (!mask) return 0;
    int shift = 0;
    while (!(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    return static_cast<std::uint32_t>(((pixel >> shift) & mask) * 255 / mask);
  };
  return channel(image->red_mask) << 16 | channel(image->green_mask) << 8 | channel(image->blue_mask);
}

int print_colours(Display* dpy, Window w) {
  int x = 0, y = 0, width = 0, height = 0;
  if (!area_of(dpy, w, x, y, width, height)) return 1;
  // Within the screen: a request beyond it fails.
  const int screen = DefaultScreen(dpy);
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + width, DisplayWidth(dpy, screen));
  const int y1 = std::min(y + height, DisplayHeight(dpy, screen));
  if (x1 <= x0 || y1 <= y0) return 1;
  XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x0, y0, static_cast<unsigned>(x1 - x0),
                            static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
  if (!image) return 1;
  std::unordered_map<std::uint32_t, long> counts;
  for (int j = 0; j < y1 - y0; ++j)
    for (int i = 0; i < x1 - x0; ++i) ++counts[rgb_of(image, XGetPixel(image, i, j))];
  XDestroyImage(image);
  const auto commonest = std::max_element(counts.begin(), counts.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
  std::printf("%zu %06x\n", counts.size(), commonest->first);
  return 0;
}

void put_u32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

// The format of X11/XWDFile.h (version 7, the pixels as the server sent
// them), which scripts/xwd_to_png.py reads.
int screen_dump(Display* dpy) {
  const int screen = DefaultScreen(dpy);
  const unsigned width = static_cast<unsigned>(DisplayWidth(dpy, screen));
  const unsigned height = static_cast<unsigned>(DisplayHeight(dpy, screen));
  XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image) return 1;
  static constexpr char name[] = "screen";
  std::string out;
  const std::uint32_t fields[] = {100 + sizeof name,
                                  7,
                                  ZPixmap,
                                  static_cast<std::uint32_t>(image->depth),
                                  width,
                                  height,
                                  0,
                                  static_cast<std::uint32_t>(image->byte_order),
                                  static_cast<std::uint32_t>(image->bitmap_unit),
                                  static_cast<std::uint32_t>(image->bitmap_bit_order),
                                  static_cast<std::uint32_t>(image->bitmap_pad),
                                  static_cast<std::uint32_t>(image->bits_per_pixel),
                                  static_cast<std::uint32_t>(image->bytes_per_line),
                                  TrueColor,
                                  static_cast<std::uint32_t>(image->red_mask),
                                  static_cast<std::uint32_t>(image->green_mask),
                                  static_cast<std::uint32_t>(image->blue_mask),
                                  8,
                                  0,
                                  0,
                                  width,
                                  height,
                                  0,
                                  0,
                                  0};
  for (const std::uint32_t f : fields) put_u32(out, f);
  out.append(name, sizeof name);
  out.append(image->data, static_cast<std::size_t>(image->bytes_per_line) * height);
  XDestroyImage(image);
  return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}

}  // namespace

static int run(Display* dpy, int argc, char** argv) {
  const std::string cmd = argc > 1 ? argv[1] : "";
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
  if (cmd == "created" && argc == 3) {  // mapped or not, managed or not
    Window root_back = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    bool found = false;
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &root_back, &parent, &kids, &n)) {
      for (unsigned i = 0; i < n; ++i) found = found || title_of(dpy, kids[i]) == argv[2];
      XFree(kids);
    }
    return found ? 0 : 1;
  }
  if (cmd == "stacking" && argc == 2) {
    for (const Window w : client_list(dpy, "_NET_CLIENT_LIST_STACKING"))
      std::printf("%s\n", title_of(dpy, w).c_str());
    return 0;
  }
  if (cmd == "tray-icon" && argc == 3)
    return find_tray_icon(dpy, DefaultRootWindow(dpy), argv[2], false) ? 0 : 1;
  if (cmd == "watch-opacity" && argc == 3) return watch_opacity(dpy, std::strtoul(argv[2], nullptr, 0));
  if (cmd == "wm-ready" && argc == 2) return wm_ready(dpy) ? 0 : 1;
  if (cmd == "tray-ready" && argc == 2) return tray_ready(dpy) ? 0 : 1;
  if (cmd == "key-grabbed" && argc == 3) return key_grabbed(dpy, argv[2]) ? 0 : 1;
  if (cmd == "frame" && argc == 3) return print_frame(dpy, std::strtoul(argv[2], nullptr, 0));
  if (cmd == "menus" && argc == 2) {
    print_menus(dpy);
    return 0;
  }
  if (cmd == "on-top" && argc == 3) return on_top(dpy, std::strtoul(argv[2], nullptr, 0)) ? 0 : 1;
  if (cmd == "colours" && argc == 3) return print_colours(dpy, std::strtoul(argv[2], nullptr, 0));
  if (cmd == "screen-dump" && argc == 2) return screen_dump(dpy);
  std::fprintf(
      stderr,
      "usage: x11_probe input-rects WINDOW | catch-clicks | window TITLE | created TITLE | stacking | "
      "watch-opacity WINDOW | tray-icon CLASS | frame WINDOW | menus | wm-ready | tray-ready | "
      "key-grabbed KEY | on-top WINDOW | colours WINDOW | screen-dump\n");
  return 2;
}

int main(int argc, char** argv) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 2;
  const int status = run(dpy, argc, argv);
  // Closed, so that a sanitized build finds no leak and keeps its answer.
  XCloseDisplay(dpy);
  return status;
}
