#pragma once
// Finds the logged-in character: the game rewrites the profile file
// "<name>.profile" of the character who logs in, so the newest one names it.
#include <filesystem>
#include <optional>
#include <string>

#include "core/clock.h"

namespace zolva {

// Least spacing of two scans of the install folder.
inline constexpr double PROFILE_SCAN_INTERVAL_SEC = 3.0;

// What one poll asks the application to show and do.
struct CharacterPoll {
  // Displays to update; false when the scan was not due and nothing changes.
  bool update_labels = false;
  std::string character_label;  // text of the main window's character label
  std::string tasks_label;      // argument of _refresh_tasks_character_label
  // A character other than the last one was found: the application hands it
  // the unknown magic-eye state, shows status_text, refreshes the task lists
  // and the meter figures, in that order, before updating the labels.
  bool new_character = false;
  std::string name;
  std::string status_text;  // "ログイン検知: {name}"
};

class CharacterDetector {
 public:
  explicit CharacterDetector(MonotonicClock clock = monotonic_seconds);

  CharacterPoll poll_logged_in_character();
  // The character key: the last detected name, or "(unknown)".
  std::string current_character_name() const;

  // The last detected name ("" before the first) and the clock reading from
  // which the next scan is due.
  const std::string& last_profile_name() const { return last_profile_name_; }
  double next_scan_at() const { return next_scan_at_; }
  // Back to the start: no name known, the next poll scans.
  void forget_character();

  std::optional<std::filesystem::path> zolva_install_dir;

 private:
  MonotonicClock clock_;
  std::string last_profile_name_;
  double next_scan_at_ = 0.0;
};

// The install folder a configured text names: "~" at the start means the
// user's home folder; absent unless it is an existing folder; made absolute
// and normal.
std::optional<std::filesystem::path> install_dir_from_setting(const std::string& text);

}  // namespace zolva
