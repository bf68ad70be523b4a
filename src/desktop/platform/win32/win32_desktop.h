#pragma once
// Windows desktop through user32 and winmm. Knows no widget toolkit, so its
// tests build and run without one.
#include <deque>

#include "desktop/desktop_platform.h"

namespace zolva {

class Win32Desktop : public DesktopPlatform {
 public:
  // Plays a WAV image from memory, synchronously; PlaySound by default.
  using PlayFn = bool (*)(const std::string& image);
  explicit Win32Desktop(PlayFn play = nullptr);

  bool accepts_toolkit_platform(std::string_view name) const override;
  bool set_click_through(NativeWindowId win, bool enable, double alpha) override;
  std::optional<NativeWindowState> window_state(NativeWindowId win) override;
  bool hotkeys_available() const override { return true; }
  bool register_hotkey(int id, int mods, int vk) override;
  void unregister_hotkey(int id) override;
  std::vector<int> drain_hotkeys() override;
  std::optional<KeyStates> key_states(const std::array<int, 3>& vks) override;
  bool take_native_event(std::string_view type, void* message) override;
  SessionEnd session_end(std::string_view type, void* message) override;
  bool sound_available() const override { return true; }
  bool play_wav(const std::string& image) override;

  static bool play_sound_memory(const std::string& image);

 private:
  PlayFn play_;
  std::deque<int> taken_;  // hotkey ids the toolkit's loop handed over
};

}  // namespace zolva
