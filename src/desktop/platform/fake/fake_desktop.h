#pragma once
// A desktop for tests: records every call, fails where told to, reports
// queued hotkey presses and settable key states, and keeps the sounds.
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "desktop/desktop_platform.h"

namespace zolva {

inline constexpr const char* FAKE_SESSION_END_EVENT = "fake_session_end";

class FakeDesktop : public DesktopPlatform {
 public:
  // What the program asked for, e.g. "click_through 42 on 0.82",
  // "register 40961 3 79", "unregister 40962".
  std::vector<std::string> calls;

  bool click_through_works = true;
  bool hotkeys_exist = true;
  std::set<int> failing_hotkey_ids;
  std::deque<int> queued_hotkeys;  // taken by the next drain
  bool keys_readable = true;
  bool ctrl = false, alt = false, shift = false;
  std::set<int> vks_down;
  bool sound_exists = true;

  bool accepts_toolkit_platform(std::string_view) const override { return true; }
  bool set_click_through(NativeWindowId win, bool enable, double alpha) override;
  bool hotkeys_available() const override { return hotkeys_exist; }
  bool register_hotkey(int id, int mods, int vk) override;
  void unregister_hotkey(int id) override;
  std::vector<int> drain_hotkeys() override;
  std::optional<KeyStates> key_states(const std::array<int, 3>& vks) override;
  bool sound_available() const override { return sound_exists; }
  bool play_wav(const std::string& image) override;
  // A native event of the type FAKE_SESSION_END_EVENT whose message points
  // to a SessionEnd: what a test hands the toolkit's native filters.
  SessionEnd session_end(std::string_view type, void* message) override;

  // Sounds: played images in order. While held, play_wav waits for release.
  std::vector<std::string> played() const;
  void hold_sounds();
  void release_sounds();
  // Waits (bounded) until `n` sounds have finished.
  bool wait_played(std::size_t n) const;

 private:
  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  std::vector<std::string> played_;
  bool held_ = false;
};

}  // namespace zolva
