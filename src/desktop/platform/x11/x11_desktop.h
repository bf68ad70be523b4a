#pragma once
// Linux desktop on an X11 display (XWayland included) with ALSA sound.
#include <map>
#include <mutex>
#include <utility>

#include "desktop/desktop_platform.h"

typedef struct _XDisplay Display;

namespace zolva {

class X11Desktop : public DesktopPlatform {
 public:
  // `display_name` empty: $DISPLAY. Without a display, click-through and
  // hotkeys are unavailable; sound still works.
  explicit X11Desktop(const char* display_name = nullptr);
  ~X11Desktop() override;
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  bool accepts_toolkit_platform(std::string_view name) const override;
  bool set_click_through(NativeWindowId win, bool enable, double alpha) override;
  bool hotkeys_available() const override { return dpy_ != nullptr; }
  bool register_hotkey(int id, int mods, int vk) override;
  void unregister_hotkey(int id) override;
  std::vector<int> drain_hotkeys() override;
  std::optional<KeyStates> key_states(const std::array<int, 3>& vks) override;
  bool sound_available() const override { return true; }
  bool play_wav(const std::string& image) override;
  // A window manager frames a window after it is mapped, and frames it anew
  // after every hide and show: the empty input region goes on each new frame.
  bool take_native_event(std::string_view type, void* message) override;

 private:
  struct Grab {
    unsigned keycode;
    unsigned mods;
  };
  unsigned lock_masks_[3] = {};  // Caps Lock, Num Lock, Scroll Lock
  Display* dpy_ = nullptr;
  std::map<int, Grab> grabs_;
  unsigned long root_ = 0;
  std::map<unsigned long, double> click_through_;  // client window -> opacity
  void ungrab(const Grab& g);
  void apply_click_through(unsigned long client, bool enable, double alpha);
};

// Checks the X window system's view of a window; used by the tests.
struct X11InputShape {
  bool shape_extension = false;
  int input_rectangles = -1;
};
X11InputShape x11_input_shape(Display* dpy, unsigned long window);

}  // namespace zolva
