/*
 * An in-memory desktop steered through its public fields. Click-through and hotkey registration
 * calls are logged as text, while hotkey presses and key states are read from what the test has
 * set. Sounds are guarded by a mutex and a condition variable, so they can be played on one thread
 * and held, released or awaited from another.
 */
#include "desktop/platform/fake/fake_desktop.h"

#include <chrono>
#include <sstream>

namespace zolva {

bool FakeDesktop::set_click_through(NativeWindowId win, bool enable, double alpha) {
  std::ostringstream s;
  s << "click_through " << win << (enable ? " on " : " off ") << alpha;
  calls.push_back(s.str());
  return click_through_works;
}

bool FakeDesktop::register_hotkey(int id, int mods, int vk) {
  // Logged before the outcome is decided, so failing attempts appear in calls too.
  calls.push_back("register " + std::to_string(id) + " " + std::to_string(mods) + " " + std::to_string(vk));
  return !failing_hotkey_ids.contains(id);
}

void FakeDesktop::unregister_hotkey(int id) { calls.push_back("unregister " + std::to_string(id)); }

std::vector<int> FakeDesktop::drain_hotkeys() {
  std::vector<int> ids(queued_hotkeys.begin(), queued_hotkeys.end());
  queued_hotkeys.clear();
  return ids;
}

std::optional<KeyStates> FakeDesktop::key_states(const std::array<int, 3>& vks) {
  if (!keys_readable) return std::nullopt;
  KeyStates k{ctrl, alt, shift, {}};
  for (int i = 0; i < 3; ++i) k.key[i] = vks_down.contains(vks[i]);
  return k;
}

bool FakeDesktop::play_wav(const std::string& image) {
  std::unique_lock lock(mu_);
  cv_.wait(lock, [this] { return !held_; });
  played_.push_back(image);
  // Wakes wait_played, which waits on the same condition variable as held players.
  cv_.notify_all();
  return true;
}

SessionEnd FakeDesktop::session_end(std::string_view type, void* message) {
  // The pointer is read as a SessionEnd only when the type matches and it is not null.
  return type == FAKE_SESSION_END_EVENT && message ? *static_cast<const SessionEnd*>(message)
                                                   : SessionEnd::none;
}

std::vector<std::string> FakeDesktop::played() const {
  std::lock_guard lock(mu_);
  return played_;
}

void FakeDesktop::hold_sounds() {
  std::lock_guard lock(mu_);
  held_ = true;
}

void FakeDesktop::release_sounds() {
  std::lock_guard lock(mu_);
  held_ = false;
  cv_.notify_all();
}

bool FakeDesktop::wait_played(std::size_t n) const {
  std::unique_lock lock(mu_);
  // Gives false when ten seconds pass with fewer than n sounds.
  return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return played_.size() >= n; });
}

}  // namespace zolva
