/*
 * Implements the desktop backend on an X connection of its own, with ALSA for sound. Click-through
 * is an empty input shape on the client window and its frame, remembered per window so that it can
 * be applied again after a reparenting. Hotkeys are key grabs on the root window; their presses
 * arrive on this connection and are matched to ids when drained. When the display cannot be
 * opened, dpy_ stays null and the X operations decline, while sound does not depend on it.
 */
#include "desktop/platform/x11/x11_desktop.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <alsa/asoundlib.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "desktop/overlay_alpha.h"
#include "desktop/platform/native_desktop.h"
#include "desktop/wav_volume.h"

namespace zolva {

namespace {

// BadAccess from XGrabKey (another client holds the combination) arrives
// asynchronously; the handler notes it for the XSync that follows.
bool g_grab_failed = false;
int note_grab_error(Display*, XErrorEvent* e) {
  if (e->error_code == BadAccess || e->error_code == BadValue || e->error_code == BadWindow)
    g_grab_failed = true;
  return 0;
}

// Any X error from our own connection (e.g. a window that went away) must
// not end the program as Xlib's default handler would.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

KeySym keysym_of_vk(int vk) {
  // Letters use the lower-case keysyms, so 'O' gives XK_o; Shift is carried in the modifier mask
  // instead.
  if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
  if (vk >= '0' && vk <= '9') return XK_0 + (vk - '0');
  if (vk >= 112 && vk <= 123) return XK_F1 + (vk - 112);
  // Keysyms of the Latin-1 range equal their character codes.
  if (vk > 0 && vk < 0x100) return static_cast<KeySym>(vk);
  // Characters beyond Latin-1 use X's Unicode keysyms, 0x1000000 plus the code point: U+3042 gives
  // 0x1003042.
  if (vk >= 0x100) return 0x1000000 + static_cast<KeySym>(vk);
  return NoSymbol;
}

unsigned x_mods(int mods) {
  unsigned m = 0;
  if (mods & MOD_ALT_BIT) m |= Mod1Mask;
  if (mods & MOD_CONTROL_BIT) m |= ControlMask;
  if (mods & MOD_SHIFT_BIT) m |= ShiftMask;
  return m;
}

// Num Lock and Scroll Lock have no fixed modifier bit, so the server's modifier map is searched
// for their key. The result is 0 when the keyboard lacks the key or it is bound to no modifier.
unsigned modifier_mask_of(Display* dpy, KeySym sym) {
  const KeyCode code = XKeysymToKeycode(dpy, sym);
  if (!code) return 0;
  XModifierKeymap* map = XGetModifierMapping(dpy);
  unsigned mask = 0;
  // The map has eight rows of max_keypermod keycodes, one row per modifier bit: a match in row 4
  // gives 1 << 4 = 16, which is Mod2Mask.
  for (int mod = 0; mod < 8 && map; ++mod)
    for (int k = 0; k < map->max_keypermod; ++k)
      if (map->modifiermap[mod * map->max_keypermod + k] == code) mask = 1u << mod;
  if (map) XFreeModifiermap(map);
  return mask;
}

bool key_down(Display* dpy, const char keys[32], KeySym sym) {
  const KeyCode code = XKeysymToKeycode(dpy, sym);
  // The key map holds one bit per keycode: code 38 is bit 6 of byte 4. A keysym without a keycode
  // counts as up.
  return code && (keys[code / 8] & (1 << (code % 8)));
}

// The window whose parent is the root: the window manager's frame when
// there is one, as the window below the frame must get the clicks.
Window top_level_of(Display* dpy, Window w) {
  // The tree can change between queries, so the climb is bounded; a failed query returns the last
  // window reached.
  for (int depth = 0; depth < 64; ++depth) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return w;
    if (children) XFree(children);
    if (parent == 0 || parent == root) return w;
    w = parent;
  }
  return w;
}

}  // namespace

X11Desktop::X11Desktop(const char* display_name) {
  dpy_ = XOpenDisplay(display_name);
  if (!dpy_) return;
  // Xlib keeps one error handler for the whole process, not one per connection.
  XSetErrorHandler(ignore_x_error);
  root_ = DefaultRootWindow(dpy_);
  // Held keys repeat as presses only, without releases in between.
  XkbSetDetectableAutoRepeat(dpy_, True, nullptr);
  // A grab matches the exact modifier state, lock keys included, so register_hotkey needs these
  // masks to work with any lock turned on.
  lock_masks_[0] = LockMask;
  lock_masks_[1] = modifier_mask_of(dpy_, XK_Num_Lock);
  lock_masks_[2] = modifier_mask_of(dpy_, XK_Scroll_Lock);
}

X11Desktop::~X11Desktop() {
  if (dpy_) XCloseDisplay(dpy_);
}

bool X11Desktop::accepts_toolkit_platform(std::string_view name) const { return dpy_ && name == "xcb"; }

bool X11Desktop::set_click_through(NativeWindowId id, bool enable, double alpha) {
  if (!dpy_ || !id) return false;
  int ev = 0, err = 0;
  if (!XShapeQueryExtension(dpy_, &ev, &err)) return false;
  const Window client = static_cast<Window>(id);
  if (enable) {
    // Kept with its opacity so that take_native_event can apply both again when the window gets a
    // new frame.
    click_through_[client] = alpha;
  } else {
    click_through_.erase(client);
  }
  apply_click_through(client, enable, alpha);
  return true;
}

void X11Desktop::apply_click_through(unsigned long client, bool enable, double alpha) {
  const Window top = top_level_of(dpy_, client);
  const Atom opacity = XInternAtom(dpy_, "_NET_WM_WINDOW_OPACITY", False);
  // Without a frame, top equals client: the shape is set twice to the same effect and the opacity
  // property is left to the toolkit.
  for (const Window w : {static_cast<Window>(client), top}) {
    if (enable) {
      // An empty input region: the pointer falls through to what lies below.
      // Set on the client also when it already is, so that the window
      // manager hears of it and keeps the frame's input region in step.
      XShapeCombineRectangles(dpy_, w, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    } else {
      // A mask of None removes the input shape, so the whole window takes clicks again.
      XShapeCombineMask(dpy_, w, ShapeInput, 0, 0, None, ShapeSet);
    }
    if (w != client) {
      // Compositors read the opacity from the frame; the toolkit sets it on
      // its own window only.
      if (enable) {
        // Xlib takes 32-bit property data as unsigned long, even where that type has 64 bits. The
        // byte is spread over the full range: 0.82 gives 209, and 0xffffffff * 209 / 255 =
        // 3520188881.
        const unsigned long value =
            static_cast<unsigned long>(static_cast<double>(0xffffffffu) * opacity_byte(alpha) / 255.0);
        XChangeProperty(dpy_, w, opacity, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
      } else {
        XDeleteProperty(dpy_, w, opacity);
      }
    }
  }
  // Sends the requests at once and waits until the server has handled them, as they would
  // otherwise stay in Xlib's buffer.
  XSync(dpy_, False);
}

bool X11Desktop::take_native_event(std::string_view type, void* message) {
  if (!dpy_ || !message || click_through_.empty() || type != "xcb_generic_event_t") return false;
  const auto* e = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks events sent by another client; masking it lets those match too.
  if ((e->response_type & 0x7f) != XCB_REPARENT_NOTIFY) return false;
  const auto* r = static_cast<const xcb_reparent_notify_event_t*>(message);
  const auto it = click_through_.find(r->window);
  // The top-level above the client has changed, so shape and opacity must be set on the new one.
  if (it != click_through_.end()) apply_click_through(it->first, true, it->second);
  return false;  // the toolkit follows the reparenting too
}

bool X11Desktop::register_hotkey(int id, int mods, int vk) {
  if (!dpy_) return false;
  const KeySym sym = keysym_of_vk(vk);
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy_, sym);
  if (!code) return false;
  const Grab g{code, x_mods(mods)};
  auto old = grabs_.find(id);
  // An id holds one grab at a time. Its old grab is released first and does not come back if the
  // new registration fails.
  if (old != grabs_.end()) {
    ungrab(old->second);
    grabs_.erase(old);
  }
  // As on Windows, one combination serves one id.
  for (const auto& [other, grab] : grabs_)
    if (grab.keycode == g.keycode && grab.mods == g.mods) return false;
  g_grab_failed = false;
  XErrorHandler previous = XSetErrorHandler(note_grab_error);
  // The eight variants are the subsets of the three lock masks: variant 5, binary 101, adds Caps
  // Lock and Scroll Lock. A mask of 0 merely repeats a combination.
  for (unsigned variant = 0; variant < 8; ++variant) {
    unsigned m = g.mods;
    for (int b = 0; b < 3; ++b)
      if (variant & (1u << b)) m |= lock_masks_[b];
    XGrabKey(dpy_, g.keycode, m, root_, False, GrabModeAsync, GrabModeAsync);
  }
  // Grab errors arrive by this point at the latest, so the sync must come before the previous
  // handler is restored and the flag is read.
  XSync(dpy_, False);
  XSetErrorHandler(previous);
  if (g_grab_failed) {
    // Some variants may have been granted before one failed, so all eight are released.
    ungrab(g);
    return false;
  }
  grabs_[id] = g;
  return true;
}

// Walks the same eight variants as register_hotkey; both loops must stay in step, or some grabs
// would remain.
void X11Desktop::ungrab(const Grab& g) {
  for (unsigned variant = 0; variant < 8; ++variant) {
    unsigned m = g.mods;
    for (int b = 0; b < 3; ++b)
      if (variant & (1u << b)) m |= lock_masks_[b];
    XUngrabKey(dpy_, g.keycode, m, root_);
  }
  XSync(dpy_, False);
}

void X11Desktop::unregister_hotkey(int id) {
  auto it = grabs_.find(id);
  if (it == grabs_.end()) return;
  ungrab(it->second);
  grabs_.erase(it);
}

std::vector<int> X11Desktop::drain_hotkeys() {
  std::vector<int> ids;
  if (!dpy_) return ids;
  const unsigned relevant = ControlMask | ShiftMask | Mod1Mask;
  // XPending does not block, and XNextEvent is called only when an event is there, so the drain
  // returns once the queue is empty.
  while (XPending(dpy_) > 0) {
    XEvent e;
    XNextEvent(dpy_, &e);
    if (e.type != KeyPress) continue;
    // Lock bits are masked out of the event's state, so Ctrl+Alt+O still finds its id while Num
    // Lock is on.
    for (const auto& [id, g] : grabs_)
      if (g.keycode == e.xkey.keycode && g.mods == (e.xkey.state & relevant)) ids.push_back(id);
  }
  return ids;
}

std::optional<KeyStates> X11Desktop::key_states(const std::array<int, 3>& vks) {
  if (!dpy_) return std::nullopt;
  char keys[32] = {};
  // Asks the server for the whole keyboard, so the answer does not depend on which window has the
  // focus.
  XQueryKeymap(dpy_, keys);
  KeyStates k;
  k.ctrl = key_down(dpy_, keys, XK_Control_L) || key_down(dpy_, keys, XK_Control_R);
  k.alt = key_down(dpy_, keys, XK_Alt_L) || key_down(dpy_, keys, XK_Alt_R);
  k.shift = key_down(dpy_, keys, XK_Shift_L) || key_down(dpy_, keys, XK_Shift_R);
  for (int i = 0; i < 3; ++i) {
    const KeySym sym = keysym_of_vk(vks[i]);
    k.key[i] = sym != NoSymbol && key_down(dpy_, keys, sym);
  }
  return k;
}

namespace {
// Replaces ALSA's default handler, which prints errors to stderr.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

bool X11Desktop::play_wav(const std::string& image) {
  const std::optional<WavPcm> pcm = parse_wav_pcm(image);
  if (!pcm || pcm->frames.empty()) return false;
  // A width outside 1 to 4 bytes leaves the format unknown, which snd_pcm_set_params refuses.
  snd_pcm_format_t format = SND_PCM_FORMAT_UNKNOWN;
  switch (pcm->sample_width) {
    case 1:
      format = SND_PCM_FORMAT_U8;
      break;
    case 2:
      format = SND_PCM_FORMAT_S16_LE;
      break;
    case 3:
      format = SND_PCM_FORMAT_S24_3LE;
      break;
    case 4:
      format = SND_PCM_FORMAT_S32_LE;
      break;
  }
  static std::once_flag quiet;
  std::call_once(quiet, [] { snd_lib_error_set_handler(quiet_alsa); });
  // Non-blocking, with every wait bounded: a device that stops taking
  // samples or never finishes draining ends this playback, not all later ones.
  snd_pcm_t* out = nullptr;
  if (snd_pcm_open(&out, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
  // The last two arguments allow resampling in software and ask for a latency of 200000
  // microseconds, 0.2 seconds.
  bool ok = snd_pcm_set_params(out, format, SND_PCM_ACCESS_RW_INTERLEAVED,
                               static_cast<unsigned>(pcm->channels), pcm->frame_rate, 1, 200000) >= 0;
  const std::size_t frame_bytes = static_cast<std::size_t>(pcm->channels) * pcm->sample_width;
  const char* at = pcm->frames.data();
  snd_pcm_uframes_t left = pcm->frames.size() / frame_bytes;
  // One deadline covers writing and draining, the sound's length plus a second: 96000 frames at
  // 48000 Hz allow 1000 + 2000 = 3000 ms.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(1000 + 1000ull * left / pcm->frame_rate);
  const auto late = [&] { return std::chrono::steady_clock::now() > deadline; };
  while (ok && left > 0) {
    snd_pcm_sframes_t n = snd_pcm_writei(out, at, left);
    // The device buffer is full: wait up to 50 ms for room, then try again until the deadline.
    if (n == -EAGAIN) {
      if (late())
        ok = false;
      else
        snd_pcm_wait(out, 50);
      continue;
    }
    // Recovers from an underrun or a suspend. Success returns 0, so at and left stay put and the
    // same samples are written again.
    if (n < 0) n = snd_pcm_recover(out, static_cast<int>(n), 1);
    if (n < 0) {
      ok = false;
      break;
    }
    at += static_cast<std::size_t>(n) * frame_bytes;
    left -= static_cast<snd_pcm_uframes_t>(n);
  }
  bool drained = false;
  if (ok) {
    // In non-blocking mode this returns -EAGAIN while samples still play, so the loop polls the
    // state until the device leaves DRAINING or time runs out.
    int r = snd_pcm_drain(out);
    while (r == -EAGAIN && snd_pcm_state(out) == SND_PCM_STATE_DRAINING && !late())
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    drained = r >= 0 || snd_pcm_state(out) != SND_PCM_STATE_DRAINING;
    ok = drained;
  }
  // Discards samples still pending after a failure or a missed deadline.
  if (!drained) snd_pcm_drop(out);
  snd_pcm_close(out);
  return ok;
}

// Reports the input shape the server holds for a window. The empty region that set_click_through
// sets shows as 0 rectangles; without the shape extension the count keeps its initial value.
X11InputShape x11_input_shape(Display* dpy, unsigned long window) {
  X11InputShape r;
  int ev = 0, err = 0;
  r.shape_extension = XShapeQueryExtension(dpy, &ev, &err);
  if (!r.shape_extension) return r;
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(dpy, window, ShapeInput, &count, &ordering);
  if (rects) XFree(rects);
  r.input_rectangles = count;
  return r;
}

std::shared_ptr<DesktopPlatform> make_native_desktop_platform() { return std::make_shared<X11Desktop>(); }

}  // namespace zolva
