#pragma once
// What the program needs from the desktop beyond the widget toolkit:
// click-through windows, system-wide hotkeys, live key states and playing a
// sound. One backend per platform is chosen at build time; tests use the
// fake. Nothing here knows the toolkit: windows are native ids.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/hotkey_edges.h"

namespace zolva {

using NativeWindowId = std::uintptr_t;

// What the desktop itself says of a top-level window.
struct NativeWindowState {
  bool click_through = false;
  std::optional<int> layered_alpha;  // 0-255 where the window is layered
};

// What a native event says of the desktop session.
enum class SessionEnd {
  none,
  // The session is about to end: what the program holds should be kept now.
  asked,
  // It ends now: the program must have closed when the event's handling
  // returns, since the system may end the process then.
  ending,
};

class DesktopPlatform {
 public:
  virtual ~DesktopPlatform() = default;

  // Whether windows of the toolkit platform `name` ("xcb", "windows", ...)
  // are native windows of this backend.
  virtual bool accepts_toolkit_platform(std::string_view name) const = 0;
  // Click-through and opacity on the top-level window holding `win`; false
  // when the platform offers neither or a step could not be carried out.
  // Leaving keeps the window layered at full opacity.
  virtual bool set_click_through(NativeWindowId win, bool enable, double alpha) = 0;

  // The state of the top-level window holding `win` as the desktop has it,
  // whatever the toolkit did to it since; absent where it cannot be read.
  virtual std::optional<NativeWindowState> window_state(NativeWindowId win) {
    (void)win;
    return std::nullopt;
  }

  // False where no hotkeys exist (no display connection): registration and
  // both polls then do nothing.
  virtual bool hotkeys_available() const = 0;
  virtual bool register_hotkey(int id, int mods, int vk) = 0;
  virtual void unregister_hotkey(int id) = 0;
  // Hotkey ids of the presses reported since the last call; never blocks.
  virtual std::vector<int> drain_hotkeys() = 0;
  // Modifiers and the three main keys (by virtual-key code); absent when
  // the states cannot be read.
  virtual std::optional<KeyStates> key_states(const std::array<int, 3>& vks) = 0;
  // A native event as the toolkit received it; true when it was a hotkey
  // message that this backend took for drain_hotkeys.
  virtual bool take_native_event(std::string_view type, void* message) {
    (void)type;
    (void)message;
    return false;
  }

  // A native event as the toolkit received it, read for the end of the
  // desktop session (Windows: WM_QUERYENDSESSION, WM_ENDSESSION).
  virtual SessionEnd session_end(std::string_view type, void* message) {
    (void)type;
    (void)message;
    return SessionEnd::none;
  }

  virtual bool sound_available() const = 0;
  // Plays a WAV image and returns when it has finished; called from the
  // sound worker thread.
  virtual bool play_wav(const std::string& image) = 0;
};

// The build's backend, or the one a test installed.
std::shared_ptr<DesktopPlatform> create_desktop_platform();
// Tests: every later create_desktop_platform() calls `factory`; an empty
// function goes back to the build's backend.
void set_desktop_platform_factory(std::function<std::shared_ptr<DesktopPlatform>()> factory);

}  // namespace zolva
